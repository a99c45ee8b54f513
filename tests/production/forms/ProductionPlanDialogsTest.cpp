// The order confirmation keeps the cadence, the cycle time in seconds and in minutes in step as
// they are typed, and keeps the cadence of the article on the line: inserted the first time,
// updated the next, nothing for a cadence of 0. The deposit dialog's direct form asks no scrap.
#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "production/OrderConfirmation.h"
#include "production/forms/OrderConfirmDialog.h"
#include "production/forms/PlanDepositDialog.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Opens the two dialogs of the production plan directly, without the main window, types into their
// fields and checks the other fields, the returned entry and the stored cadence. The dialogs are
// shown without blocking, so the test clicks on them in sequence and reads the result afterwards.
// The cadence tests depend on their order, since the second confirmation starts from the value the
// first one stored.
QString text(QWidget* form, const char* name) {
    return part<QLineEdit>(form, name)->text();
}

class ProductionPlanDialogs : public DataModuleTest {
protected:
    // Residual and quantity to produce are both 100, so the dialog proposes 100 and accepts it
    // unchanged.
    PendingOrderLine order(const char* article) {
        PendingOrderLine o;
        o.tipo = QStringLiteral("OC");
        o.article = QLatin1String(article);
        o.residual = o.toProduce = Decimal(100);
        return o;
    }
    // Empty when no cadence is kept for the article on L1, which is different from a stored 0.
    std::optional<Decimal> stored(const char* article) {
        return GetArticleCadence(*dm, QLatin1String(article), QStringLiteral("L1"));
    }
};

TEST_F(ProductionPlanDialogs, TheCycleTimesFollowTheCadenceAndTheCadenceIsKept) {
    {
        OrderConfirmDialog d(QStringLiteral("L1"), order("A100"));
        d.show();
        EXPECT_EQ(text(&d, "quantityEdit"), QStringLiteral("100"));
        EXPECT_EQ(text(&d, "cadenceEdit"), QStringLiteral("0"));
        // Cadence is pieces per hour, so 30 seconds a piece give 3600 / 30 = 120 and 30 / 60 = 0.5
        // minutes.
        retype(&d, "secondsEdit", QStringLiteral("30"));
        EXPECT_EQ(text(&d, "minutesEdit"), QStringLiteral("0.500000"));
        EXPECT_EQ(text(&d, "cadenceEdit"), QStringLiteral("120"));
        // Typing any of the three rewrites the other two: 2 minutes are 120 seconds, and 60 / 2 =
        // 30 pieces an hour.
        retype(&d, "minutesEdit", QStringLiteral("2"));
        EXPECT_EQ(text(&d, "secondsEdit"), QStringLiteral("120.000000"));
        EXPECT_EQ(text(&d, "cadenceEdit"), QStringLiteral("30"));
        // The last value typed before confirming, and so the one found in the database below.
        retype(&d, "cadenceEdit", QStringLiteral("120"));
        EXPECT_EQ(text(&d, "secondsEdit"), QStringLiteral("30.000000"));
        click(&d, "confirmButton");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.entry().quantity, Decimal(100));
    }
    EXPECT_EQ(stored("A100"), Decimal(120));
    {
        // Proposed at the next confirmation; 7 seconds give 514.2857 (the fifth decimal dropped).
        OrderConfirmDialog d(QStringLiteral("L1"), order("A100"));
        d.show();
        EXPECT_EQ(text(&d, "cadenceEdit"), QStringLiteral("120"));
        // 3600 / 7 is 514.28571..., cut to four decimals, while 7 / 60 is 0.1166666..., rounded to
        // six.
        retype(&d, "secondsEdit", QStringLiteral("7"));
        EXPECT_EQ(text(&d, "cadenceEdit"), QStringLiteral("514.2857"));
        EXPECT_EQ(text(&d, "minutesEdit"), QStringLiteral("0.116667"));
        click(&d, "confirmButton");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(stored("A100"), Decimal::parse(QStringLiteral("514.2857")));
    {
        // A cadence of 0 keeps nothing.
        OrderConfirmDialog d(QStringLiteral("L1"), order("B200"));
        d.show();
        click(&d, "confirmButton");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(d.entry().cadence.isZero());
    }
    EXPECT_EQ(stored("B200"), std::nullopt);
    // The capital is left out of the fragment so that it matches both "Cadenza" and "cadenza": a
    // cadence of 0 is accepted without a word about it.
    EXPECT_TRUE(Messages::shownTexts().filter(QStringLiteral("adenz")).isEmpty());
}

TEST_F(ProductionPlanDialogs, TheDirectDepositAsksNoScrapAndKeepsTheResidualAsLimit) {
    PlanDepositDialog d({QStringLiteral("ORDINE CLIENTE"), QStringLiteral("12"), QDate(2026, 3, 1),
                         QStringLiteral("A100"), QStringLiteral("STAFFA")},
                        Decimal(30), true);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Scarico produzione diretto"));
    EXPECT_FALSE(part<QLineEdit>(&d, "scrapEdit")->isEnabled());
    EXPECT_EQ(text(&d, "quantityEdit"), QStringLiteral("30"));
    // One above the residual of 30, the smallest whole quantity that is refused. The dialog stays
    // open and puts 30 back, so the second click confirms without retyping.
    retype(&d, "quantityEdit", QStringLiteral("31"));
    click(&d, "confirmButton");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Valore qta non corretto :Qta da Versare>Qta Residua"));
    // Back to the residual, which is taken.
    EXPECT_EQ(text(&d, "quantityEdit"), QStringLiteral("30"));
    click(&d, "confirmButton");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.entry().quantity, Decimal(30));
    // The scrap field is disabled in this form, so the entry carries a scrap of zero.
    EXPECT_TRUE(d.entry().scrap.isZero());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
