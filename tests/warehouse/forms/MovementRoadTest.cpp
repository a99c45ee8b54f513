// The movements of an article as an operator reaches them: Magazzino > Movimenti > Per
// Articolo > Tutti i movimenti, the article picked, the list with the balance of the main
// warehouse, a movement changed from 10 to 7 and another deleted, each with its stock.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupForm.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "warehouse/StockPosting.h"
#include "warehouse/forms/MovementChangeDialog.h"
#include "warehouse/forms/MovementView.h"

#include "support/FormDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class MovementRoad : public ProgramWindowTest {
protected:
    // The clock is fixed before the main window is made, so the window and the movements posted
    // later share the same day.
    void beforeWindow() override { Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 0))); }
    void SetUp() override {
        // A fatal failure in the base SetUp leaves that function only. This wrapper stops here as
        // well, before the database is used.
        ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('VITE', 'VITE M6')"));
        // Three adjustments as the warehouse posts them: +10 and +5 in GF-CMP, +4 in SEDE2.
        for (const auto& [warehouse, qty] :
             {std::pair{"GF-CMP", 10}, std::pair{"GF-CMP", 5}, std::pair{"SEDE2", 4}})
            ASSERT_EQ(PostStockAdjustmentQty(*dm, QStringLiteral("VITE"), QLatin1String(warehouse),
                                             QStringLiteral("I"), Decimal(qty)),
                      QString());
        Messages::clear();
    }
    // Only registers what to do with the next lookup; it must be called before the command that
    // opens it, because that command blocks while the lookup is open.
    static void pickFirstArticle() {
        whenModal<LookupForm>([](LookupForm* z) {
            auto* grid = z->findChild<DataGrid*>(QStringLiteral("grid"));
            ASSERT_GE(grid->model()->rowCountLoaded(), 1);
            grid->setCurrentRow(0);
            z->findChild<QAction*>(QStringLiteral("selectAction"))->trigger();
        });
    }
    QString stock(const char* warehouse) const {
        const auto rows =
            dm->ReadRows(QStringLiteral("select sa_qta_giac from SALDIMAG where sa_codice_art = 'VITE' "
                                        "and sa_codice_mag = ?"),
                         {QLatin1String(warehouse)});
        // An empty string means that the warehouse has no stock row, which differs from "0", a row
        // with nothing in stock. normalized() drops trailing zeros, so a stored 12.0000 compares
        // as "12".
        return rows.empty() ? QString()
                            : rows[0].decimal(QStringLiteral("SA_QTA_GIAC")).normalized().toString();
    }
};

QStringList balances(DataGrid* grid) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCountLoaded(); ++r) {
        const db::Row& row = grid->model()->row(r);
        // A null balance is written as "-", so that a movement without a balance cannot be taken
        // for a balance of zero.
        out << (row.isNull(QStringLiteral("DM_QTA_SCALARE"))
                    ? QStringLiteral("-")
                    : row.decimal(QStringLiteral("DM_QTA_SCALARE")).normalized().toString());
    }
    return out;
}

TEST_F(MovementRoad, AMovementIsChangedAndAnotherDeletedWithTheirStock) {
    QAction* item = w->menuItem(QStringLiteral("Tutti2"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    bool seen = false;
    // The article lookup opens before the list, so its handler is registered first; everything
    // runs at the trigger further down.
    pickFirstArticle();
    whenModal<MovementView>([&seen](MovementView* v) {
        // No inventory yet: period mode, the other choice disabled.
        EXPECT_FALSE(part<QRadioButton>(v, "inventoryRadio")->isEnabled());
        part<QPushButton>(v, "showButton")->click();
        DataGrid* grid = v->grid();
        ASSERT_EQ(grid->model()->rowCountLoaded(), 3);
        // The balance runs over the main warehouse alone: 10, then 10 + 5 = 15. The movement of
        // SEDE2 is listed but has no balance.
        EXPECT_EQ(balances(grid),
                  (QStringList{QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("-")}));
        // The first movement from 10 to 7, confirmed.
        grid->setCurrentRow(0);
        // Registered before "modifyButton" is clicked, since the click returns only when the
        // change dialog has closed.
        whenModal<MovementChangeDialog>([](MovementChangeDialog* d) {
            auto* qty = part<QLineEdit>(d, "quantityEdit");
            EXPECT_EQ(Decimal::parse(qty->text()), Decimal(10));
            // Typed with a comma, which is read as the decimal separator when there is no point,
            // so the new quantity is 7.
            qty->setText(QStringLiteral("7,0"));
            Messages::setNextAnswer(Messages::Answer::Yes);
            d->accept();
        });
        part<QPushButton>(v, "modifyButton")->click();
        // The change moves every later balance of the warehouse as well: 7, then 7 + 5 = 12.
        EXPECT_EQ(balances(grid),
                  (QStringList{QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("-")}));
        // The movement of SEDE2 (4) deleted.
        grid->setCurrentRow(2);
        Messages::setNextAnswer(Messages::Answer::Yes);
        part<QPushButton>(v, "deleteButton")->click();
        EXPECT_EQ(grid->model()->rowCountLoaded(), 2);
        seen = true;
        v->reject();
    });
    // The next pick is cancelled: the command ends.
    whenModal<LookupForm>([](LookupForm* z) { z->reject(); });
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(stock("GF-CMP"), QStringLiteral("12"));
    // The deletion takes the 4 back out of the stock, but the stock row of the warehouse stays, at
    // zero.
    EXPECT_EQ(stock("SEDE2"), QStringLiteral("0"));
    // Three were posted and one was deleted. The change rewrote its movement in place and did not
    // add a correcting one.
    EXPECT_EQ(dm->ReadRows(QStringLiteral("select 1 from FMOVI")).size(), 2u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
