// The change of one movement turned down: a quantity that does not read, or a No to the
// question, leaves the movement and the stock of its warehouse as they were.
#include "warehouse/forms/MovementChangeDialog.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "warehouse/StockPosting.h"

#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class MovementChangeDialogTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('VITE', 'VITE M6')"));
        // The adjustment of +10 in GF-CMP, as "Movimento di rettifica in:" posts it.
        ASSERT_EQ(PostStockAdjustmentQty(*dm, QStringLiteral("VITE"), QStringLiteral("GF-CMP"),
                                         QStringLiteral("I"), Decimal(10)),
                  QString());
        const auto rows =
            dm->ReadRows(QStringLiteral("select DM_TRANSAZIONE, DM_SEQUENZA, DM_SEQ_CAUSALE from FMOVI"));
        ASSERT_EQ(rows.size(), 1u);
        key = {static_cast<int>(rows[0].integer(QStringLiteral("DM_TRANSAZIONE"))),
               static_cast<int>(rows[0].integer(QStringLiteral("DM_SEQUENZA"))),
               static_cast<int>(rows[0].integer(QStringLiteral("DM_SEQ_CAUSALE")))};
        before = state();
        ASSERT_EQ(before, (QStringList{QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("10")}));
        Messages::clear();
    }
    void TearDown() override {
        Clock::reset();
        DataModuleTest::TearDown();
    }
    // The movement's quantity and document number, and the stock of its warehouse.
    QStringList state() const {
        const auto m = dm->ReadRows(QStringLiteral("select DM_QTA, DM_NUM_DOC from FMOVI"));
        const auto s = dm->ReadRows(QStringLiteral(
            "select SA_QTA_GIAC from SALDIMAG where SA_CODICE_ART = 'VITE' and SA_CODICE_MAG = 'GF-CMP'"));
        if (m.size() != 1 || s.size() != 1)
            return {QStringLiteral("rows: %1 %2").arg(m.size()).arg(s.size())};
        return {m[0].decimal(QStringLiteral("DM_QTA")).normalized().toString(),
                m[0].text(QStringLiteral("DM_NUM_DOC")).trimmed(),
                s[0].decimal(QStringLiteral("SA_QTA_GIAC")).normalized().toString()};
    }
    void edit() {
        MovementChangeDialog d;
        (void)d.EditMovement(key.transaction, key.sequence, key.causalStep);
    }
    MovementKey key;
    QStringList before;
};

TEST_F(MovementChangeDialogTest, AQuantityThatDoesNotReadIsToldAndChangesNothing) {
    // "1.000,5": with a point the comma is no decimal separator; a quantity keeps 4 decimals.
    for (const char* typed : {"dieci", "", "1.000,5", "10.00001", "1e1"}) {
        bool refused = false;
        whenModal<MovementChangeDialog>([&](MovementChangeDialog* d) {
            Messages::clear(); // what the dialog said while it was made
            auto* qty = part<QLineEdit>(d, "quantityEdit");
            EXPECT_EQ(Decimal::parse(qty->text()), Decimal(10));
            part<QLineEdit>(d, "numberEdit")->setText(QStringLiteral("B99"));
            part<QLineEdit>(d, "numberEdit")->setFocus();
            qty->setText(QLatin1String(typed));
            d->accept();
            ASSERT_EQ(Messages::shown().size(), 1u) << typed;
            EXPECT_EQ(Messages::shown().front().kind, Messages::Kind::Warning);
            EXPECT_EQ(Messages::lastText(),
                      QStringLiteral("Errore in Conversione valore:") + QLatin1String(typed));
            // The dialog stays, on the quantity, until the operator leaves it.
            EXPECT_TRUE(d->isVisible()) << typed;
            EXPECT_EQ(d->focusWidget(), qty) << typed;
            refused = true;
            d->reject();
        });
        edit();
        EXPECT_TRUE(refused) << typed;
        EXPECT_EQ(state(), before) << typed;
    }
}

TEST_F(MovementChangeDialogTest, ANoToTheChangeQuestionLeavesTheMovementAndItsStock) {
    whenModal<MovementChangeDialog>([](MovementChangeDialog* d) {
        Messages::clear(); // what the dialog said while it was made
        part<QLineEdit>(d, "numberEdit")->setText(QStringLiteral("B99"));
        part<QLineEdit>(d, "quantityEdit")->setText(QStringLiteral("7"));
        Messages::setNextAnswer(Messages::Answer::No);
        d->accept();
    });
    edit();
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown().front().kind, Messages::Kind::Question);
    EXPECT_TRUE(Messages::lastText().contains(QStringLiteral("La quantita' del movimento verra' cambiata.")));
    EXPECT_EQ(state(), before);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
