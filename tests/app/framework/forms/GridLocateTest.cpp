// Typing on a list finds the row wherever it is in the list, in any kind of column, or says that
// no row shows what was typed; a failure of the database while searching or sorting is shown.

#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

constexpr int Rows = 3000;

class GridLocateTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        tdb->exec(
            "create table TLOC (ID integer not null primary key, CODE varchar(10), AMOUNT numeric(18,4), "
            "DAT date, STAMP timestamp, Q integer)");
        tdb->exec(QStringLiteral("execute block as declare i int = 1; begin while (i <= %1) do begin "
                                 "insert into TLOC values (:i, lpad(:i, 6, '0'), :i * 1.37, "
                                 "dateadd(:i day to date '2020-01-01'), "
                                 "dateadd(:i minute to timestamp '2020-01-01 08:00:00'), :i - 2500); "
                                 "i = i + 1; end end")
                      .arg(Rows));
        // Held with more decimals than shown: it shows "777,777.78".
        tdb->exec("update TLOC set AMOUNT = 777777.775 where ID = 2999");
        dbase = tdb->attach();
        grid = std::make_unique<DataGrid>();
        grid->model()->setChunkSize(100);
        grid->setColumns({{"ID", "Riga", 50},
                          {"CODE", "Codice", 80},
                          {"AMOUNT", "Importo", 90, ColFormat::Amount},
                          {"DAT", "Data", 80},
                          {"STAMP", "Registrata", 120},
                          {"Q", "Quoziente", 80}});
        grid->setIncrementalSearch(true);
        grid->show();
        Messages::clear();
    }
    void TearDown() override {
        grid.reset();
        dbase.reset();
        DbTest::TearDown();
    }
    // Types `keys` on `column`, from the list's first row and no search.
    void type(int column, const QString& keys) {
        QTest::keyClick(grid->view(), Qt::Key_Escape);
        grid->first();
        grid->setFocusedColumn(column);
        QTest::keyClicks(grid->view(), keys);
    }
    QString searchLine() const { return grid->findChild<QLabel*>(QStringLiteral("searchLabel"))->text(); }
    std::unique_ptr<db::Database> dbase;
    std::unique_ptr<DataGrid> grid;
};

TEST_F(GridLocateTest, TypingFindsTheRowPastTheRowsReadInAnyColumnOrSaysItIsNotThere) {
    ASSERT_EQ(grid->open(*dbase, "select ID, CODE, AMOUNT, DAT, STAMP, Q from TLOC"), QString());
    QueryTableModel* model = grid->model();
    ASSERT_FALSE(model->allFetched());
    const struct {
        int column;
        const char* typed;
        int row;
    } found[] = {
        {0, "2750", 2750},       {1, "002750", 2750},
        {2, "3767.5", 2750},    // 3,767.50, its commas left out
        {2, "3,767.5", 2750},   // or typed as shown
        {2, "777777.78", 2999}, // as shown, rounded from 777,777.775
        {3, "11/07", 192},      // the list's first 11 July, in 2020
        {3, "11/07/2027", 2748}, {4, "02/01/2020 21:30", 2250},
        {5, "-1", 501}, // -1999, the first number shown beginning with "-1"
    };
    for (const auto& c : found) {
        SCOPED_TRACE(c.typed);
        type(c.column, QString::fromLatin1(c.typed));
        EXPECT_EQ(grid->currentValue(QStringLiteral("ID")).toInt(), c.row) << searchLine().toStdString();
        EXPECT_EQ(grid->searchText(), QString::fromLatin1(c.typed));
        EXPECT_EQ(searchLine(), QStringLiteral("Cerca: ") + QString::fromLatin1(c.typed));
        // Read from that row on: the rows before it never came into the program.
        EXPECT_LE(model->rowCountLoaded(), model->chunkSize());
    }
    EXPECT_EQ(Messages::shownTexts(), QStringList());

    // Nothing shows it: the search line says so and the row stays.
    type(2, QStringLiteral("3767.5"));
    QTest::keyClick(grid->view(), Qt::Key_1);
    EXPECT_EQ(grid->currentValue(QStringLiteral("ID")).toInt(), 2750);
    EXPECT_EQ(grid->searchText(), QStringLiteral("3767.5"));
    EXPECT_EQ(searchLine(),
              QStringLiteral("Cerca: 3767.5 - nessuna riga in cui \"Importo\" inizia con \"3767.51\""));
    const struct {
        int column;
        const char* typed;
        const char* kept; // the search text left when its last key is refused
    } missing[] = {
        {2, "-", ""},     {2, "3,76,", "3,76"}, {3, "32", "3"},
        {3, "11-", "11"}, {0, "0", ""},         {4, "02/01/2020 24", "02/01/2020 2"},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.typed);
        type(c.column, QString::fromLatin1(c.typed));
        const QString kept = QString::fromLatin1(c.kept);
        EXPECT_EQ(grid->searchText(), kept);
        const QString told =
            QStringLiteral("essuna riga in cui \"%1\" inizia con \"%2\"")
                .arg(model->headerData(c.column, Qt::Horizontal).toString(), QString::fromLatin1(c.typed));
        EXPECT_EQ(searchLine(), kept.isEmpty()
                                    ? QStringLiteral("N") + told
                                    : QStringLiteral("Cerca: ") + kept + QStringLiteral(" - n") + told);
    }
    EXPECT_EQ(Messages::shownTexts(), QStringList());
}

// A list whose quotient fails on its 2500th row, past the rows first read: the search and the
// sort that meet that row tell the operator, and the list is never read whole in their stead.
TEST_F(GridLocateTest, AFailureOfTheDatabaseIsShownAndNeverTurnedIntoReadingTheListWhole) {
    ASSERT_EQ(grid->open(*dbase, "select ID, CODE, AMOUNT, DAT, STAMP, 10 / Q as Q from TLOC"), QString());
    // "2", "25" and "250" are found; the first row shown beginning with "2500" is the one that fails.
    type(0, QStringLiteral("2500"));
    ASSERT_EQ(Messages::shown().size(), 1u) << searchLine().toStdString();
    EXPECT_EQ(Messages::shown().front().kind, Messages::Kind::Error);
    EXPECT_TRUE(Messages::lastText().contains(QStringLiteral("zero"), Qt::CaseInsensitive))
        << Messages::lastText().toStdString();
    EXPECT_EQ(grid->searchText(), QStringLiteral("250"));
    EXPECT_EQ(grid->currentValue(QStringLiteral("ID")).toInt(), 250);
    EXPECT_FALSE(grid->model()->allFetched());

    Messages::clear();
    grid->sortByColumn(5, Qt::DescendingOrder);
    QCoreApplication::processEvents();
    ASSERT_EQ(Messages::shown().size(), 1u) << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Messages::lastText().contains(QStringLiteral("zero"), Qt::CaseInsensitive));
    EXPECT_FALSE(grid->model()->allFetched());
    EXPECT_EQ(grid->model()->rowCountLoaded(), grid->model()->chunkSize());
    EXPECT_EQ(grid->footerText(), QStringLiteral("Righe: 100+"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
