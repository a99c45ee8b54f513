// The cost history of one article, typed in the grid: one row per day.

#include "articles/forms/CostHistoryGrid.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Later than both stored days of A1, so the first new row can take today without a clash.
const QDate Today(2026, 6, 15);

class CostHistoryGridTest : public DataModuleTest {
protected:
    // The later day is inserted first, so the order seen in the grid cannot come from the order of
    // insertion. B2 shares a day with A1 to show that another article's costs stay out.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(Today, QTime(9, 30)));
        tdb->exec("insert into FARTSTOPC (CODART, DATA_VAR, PZ_STD) values ('A1', '2026-06-10', 4)");
        tdb->exec("insert into FARTSTOPC (CODART, DATA_VAR, PZ_STD) values ('A1', '2026-06-01', 3)");
        tdb->exec("insert into FARTSTOPC (CODART, DATA_VAR, PZ_STD) values ('B2', '2026-06-01', 9)");
    }
    // The form is destroyed while the database is still there; the base class takes its part down
    // last.
    void TearDown() override {
        if (frm) {
            frm->hide();
            frm.reset();
        }
        Clock::reset();
        DataModuleTest::TearDown();
    }
    // The fixture owns the form, so the reference holds until TearDown or another call. Messages
    // are cleared last, leaving only those caused by the test's own steps.
    CostHistoryGrid& open() {
        frm = std::make_unique<CostHistoryGrid>("A1", "VITE M6");
        frm->setMode(EditorMode::Browse);
        showActive(frm.get());
        Messages::clear();
        return *frm;
    }
    GridEditRow* row() const { return part<GridEditRow>(frm.get(), "masterEditRow"); }
    // Reads the table rather than the grid, so a row still being typed does not count. Normalizing
    // drops trailing zeros: a price kept as 4.00 reads 4.
    QStringList stored() const {
        QStringList out;
        for (const auto& r :
             tdb->query("select DATA_VAR, PZ_STD from FARTSTOPC where CODART = 'A1' order by DATA_VAR"))
            out << r.date("DATA_VAR").toString("dd/MM") + "=" + r.decimal("PZ_STD").normalized().toString();
        return out;
    }
    std::unique_ptr<CostHistoryGrid> frm;
};

TEST_F(CostHistoryGridTest, ASecondRowOfTheDayStartsIn1900AndCannotTakeTodaysDate) {
    CostHistoryGrid& f = open();
    EXPECT_EQ(f.objectName(), "FFARSTOPC");
    EXPECT_EQ(part<DataGrid>(&f, "masterGrid")->caption(), "STORICO COSTI/PZ.DI VENDITA PER: VITE M6 (A1) ");
    ASSERT_EQ(f.mainQuery().recordCount(), 2);
    EXPECT_EQ(f.mainQuery().rows()[0].date("DATA_VAR"), QDate(2026, 6, 1));

    press(&f, Qt::Key_F8);
    ASSERT_TRUE(editing(f));
    EXPECT_EQ(f.mainQuery().date("DATA_VAR"), Today);
    typeInto(row(), "PZ_STD", "5");
    press(&f, Qt::Key_F9);
    ASSERT_FALSE(editing(f)) << Messages::lastText().toStdString();

    press(&f, Qt::Key_F8);
    ASSERT_TRUE(editing(f));
    // Today was used by the row just saved, so the proposal falls back to 1 January 1900. Typing
    // today over it must be refused.
    EXPECT_EQ(f.mainQuery().date("DATA_VAR"), QDate(1900, 1, 1));
    typeInto(row(), "DATA_VAR", "15/06/2026");
    press(&f, Qt::Key_F9);
    EXPECT_TRUE(editing(f));
    EXPECT_EQ(Messages::lastText(), "Attenzione ! Storico articolo per data 15/06/2026 gia' esistente");
    // With a row still open the window refuses to close. F10 drops that row, and only the first 15
    // June entry is left.
    f.reject();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Messages::lastText(), "Prima di uscire confernare o annullare l'operazione in corso");
    press(&f, Qt::Key_F10);
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(stored(), (QStringList{"01/06=3", "10/06=4", "15/06=5"}));
}

TEST_F(CostHistoryGridTest, ChangingTheAmountsOfARowKeepsItsDayAndIsWritten) {
    CostHistoryGrid& f = open();
    // Rows run by date, so row 1 is 10 June, whose price goes from 4 to 7.
    part<DataGrid>(&f, "masterGrid")->setCurrentRow(1);
    press(&f, Qt::Key_F9);
    ASSERT_TRUE(editing(f));
    // The day is part of the key and stays as it is: the row's own day is no duplicate.
    typeInto(row(), "PZ_STD", "7");
    press(&f, Qt::Key_F9);
    ASSERT_FALSE(editing(f)) << Messages::lastText().toStdString();
    EXPECT_EQ(stored(), (QStringList{"01/06=3", "10/06=7"}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
