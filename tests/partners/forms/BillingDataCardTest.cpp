/*
 * Opens the billing data card for customer C1 and checks what its buttons and fields leave in the
 * database. The card needs an existing billing row: without one the call returns false and reports
 * an error. With one, the handler given to whenModal works the card while the call is blocked, and
 * the row is then read back.
 */
#include "partners/forms/BillingDataCard.h"

#include "app/util/Messages.h"
#include "partners/BillingMonths.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class BillingDataCardTest : public test::DataModuleTest {};

TEST_F(BillingDataCardTest, CustomerWithoutRowIsRefused) {
    EXPECT_FALSE(ShowDatiFatturazione(QStringLiteral("C1")));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("FFANFM: Errore interno 0001"));
}

TEST_F(BillingDataCardTest, ModifyChangesMonthsAndLetterButNotTheCurrencies) {
    tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL')"));
    // Creates the default row that the card edits; the S, EU and 5 checked at the end are values
    // the handler never touches.
    ASSERT_TRUE(InsertDefaultInFanmf(*dm, QStringLiteral("C1")));
    whenModal<BillingDataCard>([](BillingDataCard* card) {
        EXPECT_EQ(part<QLineEdit>(card, "nameEdit")->text(), QStringLiteral("ROSSI SRL"));
        EXPECT_FALSE(part<QCheckBox>(card, "monthAg")->isEnabled());
        EXPECT_FALSE(part<QPushButton>(card, "confirmButton")->isEnabled());
        QTest::mouseClick(part<QPushButton>(card, "modifyButton"), Qt::LeftButton);
        // Modify opens the card for editing, yet the second currency stays locked.
        EXPECT_FALSE(part<QLineEdit>(card, "currency2Edit")->isEnabled());
        part<QCheckBox>(card, "monthAg")->setChecked(false);
        part<QCheckBox>(card, "letterBox")->setChecked(true);
        part<QDateEdit>(card, "letterEndEdit")->setDate(QDate(2026, 12, 31));
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
    });
    EXPECT_TRUE(ShowDatiFatturazione(QStringLiteral("C1")));
    const auto row = ReadFanmf(*dm, QStringLiteral("C1"));
    ASSERT_TRUE(row);
    // Clearing a month stores N, while an untouched one keeps S.
    EXPECT_EQ(row->A_AG, QStringLiteral("N"));
    EXPECT_EQ(row->A_SE, QStringLiteral("S"));
    EXPECT_EQ(row->A_LETT_INTENTO, 1);
    EXPECT_EQ(row->A_D_FINE_L_INTENTO.date(), QDate(2026, 12, 31));
    // Trimmed so that padding in the stored value does not matter.
    EXPECT_EQ(row->A_VAL2.trimmed(), QStringLiteral("EU"));
    EXPECT_EQ(row->A_EDVIRG, 5);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
