// The search edit above a list: timer, search kinds, keys.

#include "app/framework/forms/grid/SearchEdit.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// The edit searches in the grid, and the grid reads from the database, so they are built in that
// order and taken down in reverse.
class SearchEditTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        tdb->exec("create table TART (CODART varchar(10), DESCR varchar(20))");
        for (const char* c : {"A1", "AB1", "AB2", "B1", "C1"})
            tdb->exec("insert into TART values (?, ?)", {c, QString("Articolo ") + c});
        dbase = tdb->attach();
        grid = std::make_unique<DataGrid>();
        // open() returns an error text, empty on success. A failure here ends SetUp, and the test
        // body is not run.
        ASSERT_EQ(grid->open(*dbase, "select * from TART order by CODART"), "");
        edit = std::make_unique<SearchEdit>();
        edit->setDataSource(grid.get());
        edit->setDataField("CODART");
    }
    void TearDown() override {
        edit.reset();
        grid.reset();
        dbase.reset();
        DbTest::TearDown();
    }
    QString current() const { return grid->currentValue("CODART").toString(); }
    std::unique_ptr<db::Database> dbase;
    std::unique_ptr<DataGrid> grid;
    std::unique_ptr<SearchEdit> edit;
};

TEST_F(SearchEditTest, TypingThenPausingSearchesOnceForTheWholeText) {
    edit->setIntTimeSearch(100);
    QSignalSpy spy(edit.get(), &SearchEdit::searched);
    QTest::keyClicks(edit.get(), "AB");
    // Typing only starts the timer; the search comes later, when wait() below lets events run.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(edit->timerActive());
    ASSERT_TRUE(spy.wait(5000));
    ASSERT_EQ(spy.count(), 1);
    // One signal with "AB" shows that the second key restarted the wait and that "A" was not
    // searched alone.
    EXPECT_EQ(spy.at(0).at(0).toString(), "AB");
    EXPECT_EQ(current(), "AB1");
    EXPECT_FALSE(edit->timerActive());
}

TEST_F(SearchEditTest, KindsOfSearch) {
    // With the timer off, only SearchNow() starts a search, so each result belongs to the call
    // above it.
    edit->setActiveTimer(false);
    // Locate: first row beginning with the text; no match keeps the row.
    edit->setText("B");
    edit->SearchNow();
    EXPECT_EQ(current(), "B1");
    edit->setText("Z");
    edit->SearchNow();
    EXPECT_EQ(current(), "B1");
    // Empty text: back to the first row.
    edit->setText("");
    edit->SearchNow();
    EXPECT_EQ(current(), "A1");

    // Filter: the expression and the rows that begin with the text.
    edit->setUseFilter(true);
    edit->setText("AB");
    edit->SearchNow();
    EXPECT_EQ(edit->filterExpression(), " CODART = 'AB*'");
    EXPECT_EQ(grid->visibleRowCount(), 2);
    edit->setText("");
    edit->SearchNow();
    EXPECT_EQ(edit->filterExpression(), "");
    EXPECT_EQ(grid->visibleRowCount(), 5);

    // Range: keys from the text to the text followed by the last character.
    edit->setUseRange(true);
    edit->setText("A");
    edit->SearchNow();
    EXPECT_EQ(grid->visibleRowCount(), 3);
    edit->setText("");
    edit->SearchNow();
    EXPECT_EQ(grid->visibleRowCount(), 5);

    // Nearest key.
    edit->setUseRange(false);
    EXPECT_FALSE(edit->UseLocate() || edit->UseFilter() || edit->UseRange());
    edit->setText("AC");
    edit->SearchNow();
    EXPECT_EQ(current(), "B1");
}

TEST_F(SearchEditTest, KeysAndSwitches) {
    edit->setActiveTimer(false);
    edit->setUseFilter(true);
    edit->setText("C");
    // Return searches at once, even with the timer off.
    QTest::keyClick(edit.get(), Qt::Key_Return);
    EXPECT_EQ(grid->visibleRowCount(), 1);
    // Esc empties the text, shows all the rows again and goes back to the first.
    QTest::keyClick(edit.get(), Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(grid->visibleRowCount(), 5);
    EXPECT_EQ(current(), "A1");

    // Esc with the list closed does nothing.
    grid->close();
    edit->setText("X");
    QTest::keyClick(edit.get(), Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "X");

    SearchEdit s;
    EXPECT_TRUE(s.ActiveTimer());
    EXPECT_TRUE(s.UseLocate());
    EXPECT_EQ(s.IntTimeSearch(), 1000);
    s.setUseRange(true);
    EXPECT_FALSE(s.UseLocate());
    EXPECT_FALSE(s.UseFilter());
    // Switches the timer off; the text set below would otherwise be a reason to search, but the
    // grid was closed above.
    s.setAutoSearch(true);
    EXPECT_FALSE(s.ActiveTimer());
    QSignalSpy spy(&s, &SearchEdit::searched);
    s.setDataSource(grid.get());
    s.setText("A");
    EXPECT_EQ(spy.count(), 0); // list closed: no search
}

TEST_F(SearchEditTest, EmptyRangeOnAnEmptyListOpensItAgain) {
    tdb->exec("delete from TART");
    ASSERT_EQ(grid->refresh(), "");
    ASSERT_EQ(grid->model()->rowCount(), 0);
    // Added behind the grid's back: it still holds no rows until the empty range makes it run its
    // query again.
    tdb->exec("insert into TART values ('N1', 'Nuovo')");
    edit->setActiveTimer(false);
    edit->setUseRange(true);
    edit->setText("");
    edit->SearchNow();
    EXPECT_EQ(grid->model()->rowCount(), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
