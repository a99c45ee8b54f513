// The internal-movement input: each field checked in turn (a date outside 1900-2099 too), the
// refusal naming it and the focus on it; a complete input kept.
#include "warehouse/forms/InternalMovementDialog.h"

#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include "support/FormDriver.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

TEST(InternalMovementDialogTest, EachFieldIsCheckedBeforeTheInputIsKept) {
    // The dialog starts from the clock's date, so a fixed clock makes the expected date the same
    // on any day.
    Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
    struct Case {
        const char* article;
        const char* customer;
        const char* quantity;
        const char* refusal; // empty: kept
        const char* focus;
        // Cases that give no date take this one, which is also the fixed day.
        QDate date = QDate(2024, 5, 6);
    };
    // In each refused case the other fields hold acceptable values, so the refusal can come only
    // from the field under test. A comma is the decimal sign in "-2,5", while "1.234,5", with both
    // signs, does not convert.
    const Case cases[] = {
        {"  ", "C001", "5", "Attenzione ! Codice Articolo richiesto", "articleEdit"},
        {"VITE", "", "5", "Attenzione ! Codice Cliente richiesto", "customerEdit"},
        {"VITE", "C001", "cinque", "Errore conversione qta ", "quantityEdit"},
        {"VITE", "C001", "0,0", "Qta a 0.0", "quantityEdit"},
        // The movement keeps 4 decimals: a smaller quantity is refused, never stored as 0.
        {"VITE", "C001", "0.0000001", "Qta Movim.: al massimo 4 decimali", "quantityEdit"},
        {"VITE", "C001", "1.234,5", "Errore conversione qta ", "quantityEdit"},
        // A year typed wrong.
        {"VITE", "C001", "5", "Data movimento errata !", "dateEdit", QDate(9999, 12, 31)},
        {"VITE", "C001", "5", "Data movimento errata !", "dateEdit", QDate(2100, 1, 1)},
        {"VITE", "C001", "-2,5", "", ""},
    };
    for (const Case& c : cases) {
        // Clears the previous case's text, which could otherwise satisfy the check on the last
        // message.
        Messages::clear();
        InternalMovementDialog d;
        d.show();
        EXPECT_EQ(part<QDateEdit>(&d, "dateEdit")->date(), QDate(2024, 5, 6));
        EXPECT_TRUE(part<QLineEdit>(&d, "quantityEdit")->text().isEmpty());
        part<QLineEdit>(&d, "articleEdit")->setText(QLatin1String(c.article));
        part<QLineEdit>(&d, "customerEdit")->setText(QLatin1String(c.customer));
        part<QLineEdit>(&d, "quantityEdit")->setText(QLatin1String(c.quantity));
        part<QDateEdit>(&d, "dateEdit")->setDate(c.date);
        d.accept();
        if (*c.refusal) {
            EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.refusal)) << c.quantity;
            // A result of 0 is QDialog::Rejected, so the refused input was not accepted.
            EXPECT_EQ(d.result(), 0);
            // Asks the dialog for its own focus child, which does not need the window to be the
            // active one.
            EXPECT_EQ(d.focusWidget(), part<QWidget>(&d, c.focus)) << c.refusal;
        } else {
            EXPECT_TRUE(Messages::shownTexts().isEmpty());
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.article(), QStringLiteral("VITE"));
            EXPECT_EQ(d.customer(), QStringLiteral("C001"));
            // The typed "-2,5" is read as -2.5: a negative quantity is kept, and only zero is
            // refused.
            EXPECT_EQ(d.quantity(), Decimal::fromString(QStringLiteral("-2.5")));
            EXPECT_EQ(d.date(), QDate(2024, 5, 6));
        }
    }
    // The fixed time is shared state, so it is released for the tests that run afterwards in the
    // same process.
    Clock::reset();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
