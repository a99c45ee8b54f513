/*
 * Opens the list of payment terms from the main menu and adds a term through its card, checking
 * the instalment preview and the stored row. The forms nest: the menu action opens the list,
 * Insert opens a card, and confirming that card opens another. Each whenModal callback is
 * therefore registered before the step that opens its form, inside the callback of the form below
 * it. The preview depends on shared state, namely the fixed clock and the company currency, which
 * the test sets and TearDown restores.
 */
#include "partners/forms/PaymentTermList.h"

#include "app/data/CurrencyService.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "partners/forms/PartnersCommands.h"
#include "partners/forms/PaymentTermCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class PaymentTermListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        DittaRec() = TFDITTRecord();
        // The preview counts from the current date. Fixing it at 15/01/2005 gives due dates that
        // can be written down in the test.
        Clock::setFixed(QDateTime(QDate(2005, 1, 15), QTime(10, 0)));
    }
    void TearDown() override {
        // The window goes before the base class tears down the data module, so it never outlives
        // the data it was opened on. The check covers a test that ended before creating one.
        if (w) w->forceClose();
        w.reset();
        // The currency values and the clock are global; left as they are, they would leak into the
        // tests that run next.
        CompanyCurrency() = CompanyCurrencyValues();
        Clock::reset();
        DataModuleTest::TearDown();
    }
    std::unique_ptr<MainWindow> w;
};

void type(QWidget* form, const char* name, const char* text) {
    auto* e = part<QLineEdit>(form, name);
    e->clear();
    QTest::keyClicks(e, QString::fromLatin1(text));
}

// Sets the choice directly, with no key events; choosing by letter is not under test here.
void choose(QWidget* form, const char* name, const char* text) {
    auto* c = part<QComboBox>(form, name);
    c->setCurrentText(QString::fromLatin1(text));
}

TEST_F(PaymentTermListTest, MainMenuOpensTheListAndAddsATerm) {
    w = std::make_unique<MainWindow>();
    w->show();
    QCoreApplication::processEvents();
    w->FinishStartUp();
    QCoreApplication::processEvents();
    // Registered once the window has finished starting up and before the menu item is looked up,
    // which must be enabled by then.
    RegisterPartnersCommands(w->commands(), w.get());
    // The firm's currency as start-up would read it from the firm's data: totals in cents.
    CompanyCurrencyValues& c = CompanyCurrency();
    c.ValutaDitta = QStringLiteral("EU");
    c.TotalDecimals = 2;
    c.CurrencyInitialised = true;
    QAction* menuItem = w->menuItem(QStringLiteral("Tipipagamento1"));
    ASSERT_TRUE(menuItem->isEnabled());

    QStringList preview;
    // The preview texts are collected in an outer variable because the list is closed before they
    // are compared.
    whenModal<PaymentTermList>([&preview](PaymentTermList* list) {
        EXPECT_EQ(list->objectName(), QStringLiteral("TFFPAGA"));
        EXPECT_FALSE(part<QPushButton>(list, "selectButton")->isVisible());
        EXPECT_NE(list->findChild<GridControlButton*>(QStringLiteral("gridButton")),
                  nullptr); // "Griglia", export
        // The first card: a term in three instalments; confirmed, it is committed.
        whenModal<PaymentTermCard>([](PaymentTermCard* card) {
            EXPECT_EQ(card->mode(), PaymentTermCardMode::New);
            // The first check stops an empty code.
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
            EXPECT_EQ(Messages::lastText(), QStringLiteral("Codice pagamento mancante !"));
            EXPECT_TRUE(card->isVisible());
            type(card, "codeEdit", "r3");
            type(card, "descriptionEdit", "rimessa 30 60 90");
            choose(card, "firstTypeCombo", "R");
            choose(card, "laterTypeCombo", "R");
            type(card, "instalmentsEdit", "3");
            const char* days[] = {"days1Edit", "days2Edit", "days3Edit"};
            const char* percents[] = {"percent1Edit", "percent2Edit", "percent3Edit"};
            const char* values[] = {"33.33", "33.33", "33.34"};
            // Each instalment gets 30 days, not 30, 60 and 90: the days count from the previous
            // due date, as the monthly steps in the preview show. The percentages add up to 100,
            // with the odd hundredth on the last.
            for (int i = 0; i < 3; ++i) {
                type(card, days[i], "30");
                type(card, percents[i], values[i]);
            }
            EXPECT_EQ(part<QLabel>(card, "firstTypeLabel")->text(), QStringLiteral("RATEALE DATA FATTURA"));
            // The second card of the sequence is left with "&Annulla".
            whenModal<PaymentTermCard>([](PaymentTermCard* again) {
                QTest::mouseClick(part<QPushButton>(again, "cancelButton"), Qt::LeftButton);
            });
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        });
        // Returns only after both cards are closed, so the preview read next already reflects the
        // committed term.
        QTest::keyClick(list, Qt::Key_Insert);
        auto* grid = part<QTableWidget>(list, "previewGrid");
        // Every column of the preview in sight, the amount too.
        EXPECT_LE(grid->columnViewportPosition(3) + grid->columnWidth(3), grid->viewport()->width());
        for (int r = 0; r < grid->rowCount(); ++r) {
            // item() gives null for a cell that was never filled, so the preview must set all four
            // cells of a row, even the blank second one that shows up as "||" below.
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << grid->item(r, c)->text();
            preview << cells.join(u'|');
        }
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    menuItem->trigger();

    // From 15/01/2005 the due dates fall one month apart. The amounts add up to exactly 1220.00:
    // the first two share 33.33 per cent yet differ by a cent, and the last, at 33.34 per cent, is
    // the largest.
    EXPECT_EQ(preview,
              (QStringList{QStringLiteral("1||15/02/2005|406.62"), QStringLiteral("2||15/03/2005|406.63"),
                           QStringLiteral("3||15/04/2005|406.75")}));
    const auto rows =
        tdb->query(QStringLiteral("select C_PAGAMENTO, D_PAGAMENTO, N_RATE, CN_PAGAMENTO, RI_BA from FPAGA"));
    // One row only: the cancelled second card has stored nothing.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("C_PAGAMENTO")).trimmed(), QStringLiteral("R3"));
    EXPECT_EQ(rows[0].text(QStringLiteral("D_PAGAMENTO")).trimmed(), QStringLiteral("RIMESSA 30 60 90"));
    EXPECT_EQ(rows[0].integer(QStringLiteral("N_RATE")), 3);
    // Neither this number nor RI_BA below was entered in the test; both come from the card's own
    // handling of a new term.
    EXPECT_EQ(rows[0].integer(QStringLiteral("CN_PAGAMENTO")), 1);
    EXPECT_EQ(rows[0].text(QStringLiteral("RI_BA")).trimmed(), QStringLiteral("N"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
