// The generic table model and the grid: formats, chunked reading, sorting, filters, grouping.

#include "app/framework/FilterProxyModel.h"
#include "app/framework/GridTexts.h"
#include "app/framework/GroupModel.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/FilterBuilderDialog.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// Fixture with one small table, TGRID, that has a column of each kind the grid must format: text,
// fixed-length text, a four-decimal amount, a date and an integer. The table starts empty, so a
// test calls seedFew() or seedMany() before it opens a list.
class GridTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        tdb->exec("create table TGRID (CODICE varchar(10) not null primary key, GRUPPO char(3), "
                  "IMPORTO numeric(18,4), DATA date, QTA integer)");
        // Attached only after the table has been created; the base SetUp() must have run first
        // because it provides tdb.
        dbase = tdb->attach();
    }
    void TearDown() override {
        // The connection is given up before the base class tears down the database it belongs to.
        dbase.reset();
        DbTest::TearDown();
    }
    // Fills the table in one server-side block with rows numbered 0 to n - 1. The code is padded
    // to six digits so that text order equals number order: row 1199 gets "001199", amount 1798.5
    // and group BBB, since 1199 is not a multiple of 3.
    void seedMany(int n) {
        tdb->exec(
            QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                           "insert into TGRID values (lpad(:i, 6, '0'), iif(mod(:i, 3) = 0, 'AAA', 'BBB'), "
                           ":i * 1.5, dateadd(:i day to date '2024-01-01'), :i); i = i + 1; end end")
                .arg(n));
    }
    // Four rows picked for their edge cases: a negative amount, a leap day, a NULL date (XY1), and
    // a lower-case code with NULL amount and quantity (ab3). Several tests count on these exact
    // values, so a fifth row would change their expected counts.
    void seedFew() {
        const char* ins = "insert into TGRID values (?, ?, ?, ?, ?)";
        tdb->exec(ins,
                  {"AB1", "AAA", QVariant::fromValue(Decimal::fromString("1234.5")), QDate(2024, 2, 29), 3});
        tdb->exec(ins, {"AB2", "BBB", QVariant::fromValue(Decimal::fromString("-2")), QDate(2023, 12, 1), 1});
        tdb->exec(ins, {"XY1", "AAA", QVariant::fromValue(Decimal::fromString("10")), QVariant(), 2});
        tdb->exec(ins, {"ab3", "CCC", QVariant(), QDate(2024, 1, 5), QVariant()});
    }
    // The order here fixes the column numbers used in the tests: 0 CODICE, 1 GRUPPO, 2 IMPORTO, 3
    // DATA, 4 QTA. IMPORTO is stored with four decimals but shown with two.
    GridColumns cols() {
        return {{"CODICE", "Codice", 80},
                {"GRUPPO", "Gruppo", 40},
                {"IMPORTO", "Importo", 90, ColFormat::Decimal, 2},
                {"DATA", "Data", 80},
                {"QTA", "Qta", 50}};
    }
    std::unique_ptr<db::Database> dbase;
};

TEST_F(GridTest, ShowsFixedFormatsAndPassesTheModelTester) {
    seedFew();
    QueryTableModel m;
    // Attached before the columns are set and the query is opened, so the tester also watches
    // those changes. In Fatal mode a broken model contract aborts the run at once.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.setColumns(cols());
    // The rows come as AB1, AB2, XY1, ab3, capitals before small letters, and the row numbers
    // below rely on that.
    m.open(*dbase, "select * from TGRID order by CODICE");
    ASSERT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Importo");
    EXPECT_EQ(m.text(0, 2), "1,234.50"); // fixed decimals, "," thousands whatever the locale
    EXPECT_EQ(m.text(1, 2), "-2.00");
    EXPECT_EQ(m.text(0, 3), "29/02/2024");
    EXPECT_EQ(m.text(2, 3), ""); // NULL date shows nothing
    EXPECT_EQ(m.text(3, 2), "");
    EXPECT_EQ(m.text(0, 4), "3");
    // raw() gives the stored value behind the text: still a Decimal, without the thousands
    // separator or the padded decimals.
    EXPECT_EQ(m.raw(0, 2).value<Decimal>(), Decimal::fromString("1234.5"));
    // Masked with AlignRight because the role may carry a vertical flag as well.
    EXPECT_EQ(m.data(m.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    // The column is found by name whatever the case: "codice" reaches CODICE.
    EXPECT_EQ(m.raw(1, "codice").toString(), "AB2");

    // Without a column table every result column is shown as its name says (IMPORTO an amount, with
    // the currency's decimals); floats keep their decimals.
    QueryTableModel a;
    a.open(*dbase,
           "select CODICE, IMPORTO, cast(2.5 as double precision) as D, QTA from TGRID order by CODICE");
    ASSERT_EQ(a.columnCount(), 4);
    EXPECT_EQ(a.headerData(1, Qt::Horizontal).toString(), "IMPORTO");
    EXPECT_EQ(a.text(0, 1), "1,234.50");
    EXPECT_EQ(a.text(0, 2), "2.5");
    // With no GridColumns to say so, the integer format has to come from the query result itself.
    EXPECT_EQ(a.formatOf(3), ColFormat::Integer);
}

TEST_F(GridTest, AColumnWithoutACaptionIsNeverShown) {
    seedFew();
    DataGrid g;
    GridColumns c = cols();
    // Only the caption goes; GRUPPO keeps its place, so the columns after it keep their numbers.
    c[1].caption.clear();
    g.setColumns(c);
    // open() answers with an error text, and an empty one means the list was opened.
    ASSERT_EQ(g.open(*dbase, "select * from TGRID"), QString());
    EXPECT_TRUE(g.view()->isColumnHidden(1));
    EXPECT_FALSE(g.view()->isColumnHidden(0));
    // Nor is it offered for grouping or filtering under its name.
    auto* group = g.findChild<QComboBox*>(QStringLiteral("groupCombo"));
    ASSERT_NE(group, nullptr);
    // The group box has one entry ahead of the columns, so column 1 (GRUPPO) sits in row 2 and
    // column 0 (CODICE) in row 1. The entry is hidden, not removed, which keeps row and column
    // numbers in step.
    EXPECT_TRUE(qobject_cast<QListView*>(group->view())->isRowHidden(2));
    EXPECT_FALSE(qobject_cast<QListView*>(group->view())->isRowHidden(1));
    FilterBuilderDialog filter({QStringLiteral("Codice"), QString(), QStringLiteral("Gruppo")});
    // Asks for the column without a caption; the condition falls back to the first column, as the
    // index checked below shows.
    filter.addCondition(1);
    auto* column = filter.findChild<QComboBox*>(QStringLiteral("columnCombo"));
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(qobject_cast<QListView*>(column->view())->isRowHidden(1));
    EXPECT_EQ(column->currentIndex(), 0);
    // Without a column table a query's columns show under their names.
    DataGrid raw;
    ASSERT_EQ(raw.open(*dbase, "select GRUPPO from TGRID"), QString());
    EXPECT_FALSE(raw.view()->isColumnHidden(0));
}

TEST_F(GridTest, LargeResultIsReadInChunks) {
    seedMany(1200);
    QueryTableModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Must come before open(), which already reads the first chunk.
    m.setChunkSize(500);
    m.setColumns(cols());
    m.open(*dbase, "select * from TGRID order by CODICE");
    EXPECT_EQ(m.rowCount(), 500);
    EXPECT_TRUE(m.canFetchMore(QModelIndex()));
    m.fetchMore(QModelIndex());
    EXPECT_EQ(m.rowCount(), 1000);
    // The third chunk is a short one: 500 + 500 + 200 = 1200. After it there is nothing more to
    // fetch.
    m.fetchMore(QModelIndex());
    EXPECT_EQ(m.rowCount(), 1200);
    EXPECT_FALSE(m.canFetchMore(QModelIndex()));
    EXPECT_EQ(m.text(1199, 0), "001199");

    // Sorting a list not yet read whole asks the server: the first chunk is the right one.
    DataGrid g;
    g.model()->setChunkSize(100);
    g.setColumns(cols());
    ASSERT_EQ(g.open(*dbase, "select * from TGRID"), "");
    EXPECT_EQ(g.model()->rowCount(), 100);
    // The select has no order of its own and only 100 of 1200 rows are loaded. The largest amount,
    // 1199 * 1.5 = 1798.5, comes first only if the query is run again with the order in it.
    g.sortByColumn(2, Qt::DescendingOrder);
    // Still not read whole, so the right first row was not found by loading everything and sorting
    // here.
    EXPECT_FALSE(g.model()->allFetched());
    EXPECT_EQ(g.model()->text(g.sourceRowAt(0), 0), "001199");
    // The plus sign says that more rows wait on the server.
    EXPECT_EQ(g.footerText(), "Righe: 100+");
}

TEST_F(GridTest, SortsByValuesAndFiltersWithItalianOperators) {
    seedFew();
    DataGrid g;
    g.setColumns(cols());
    ASSERT_EQ(g.open(*dbase, "select * from TGRID"), "");
    g.sortByColumn(2, Qt::AscendingOrder); // NULL, -2, 10, 1234.5: numbers, not texts
    QStringList order;
    // sourceRowAt() turns a visible row into a model row. Sorting and filtering leave the model's
    // own row numbers alone, so reading the model with r directly would give the wrong row.
    for (int r = 0; r < g.visibleRowCount(); ++r)
        order << g.model()->text(g.sourceRowAt(r), 0);
    EXPECT_EQ(order, QStringList({"ab3", "AB2", "XY1", "AB1"}));
    g.sortByColumn(3, Qt::DescendingOrder);
    EXPECT_EQ(g.model()->text(g.sourceRowAt(0), 0), "AB1");

    // Each filter replaces the one before, so every case starts from all four rows. Text ignores
    // case: "ab" finds AB1, AB2 and ab3. "9,5" has a decimal comma and lets 10 and 1234.5 through.
    // Between includes both ends, -2 and 10. Dates are day first, and the NULL date does not count
    // as earlier. In splits its list at the semicolons.
    struct Case {
        FilterCondition c;
        int rows;
    } cases[] = {
        {{0, FilterOp::BeginsWith, "ab"}, 3}, {{0, FilterOp::NotBeginsWith, "ab"}, 1},
        {{2, FilterOp::Greater, "9,5"}, 2},   {{2, FilterOp::Between, "-2", "10"}, 2},
        {{2, FilterOp::IsBlank}, 1},          {{3, FilterOp::LessOrEqual, "01/01/2024"}, 1},
        {{1, FilterOp::In, "AAA;CCC"}, 3},    {{0, FilterOp::Contains, "Y"}, 1},
    };
    for (const auto& k : cases) {
        GridFilter f;
        f.conditions = {k.c};
        g.setFilter(f);
        EXPECT_EQ(g.visibleRowCount(), k.rows) << FilterOpText(k.c.op).toStdString();
    }
    GridFilter f;
    // Three codes begin with AB and two rows are in group AAA, but only AB1 meets both, as
    // conditions are joined with AND unless told otherwise.
    f.conditions = {{0, FilterOp::BeginsWith, "AB"}, {1, FilterOp::Equals, "aaa"}};
    g.setFilter(f);
    EXPECT_EQ(g.visibleRowCount(), 1);
    // The caption repeats the value as it was typed, "aaa", not as it is stored.
    EXPECT_EQ(g.filterCaption(), "Codice comincia con AB AND Gruppo e' uguale a aaa");
    EXPECT_EQ(g.footerText(), "Righe: 1");
    g.clearFilter();
    EXPECT_EQ(g.visibleRowCount(), 4);

    // The header's quick filter: one choice per column, the other columns' choices stay.
    EXPECT_EQ(g.columnFilterValues(1), QStringList({"AAA", "BBB", "CCC"}));
    // The values are offered as the grid shows them but ordered as numbers; as texts "1,234.50"
    // would come before "10.00". The NULL amount of ab3 is not offered.
    EXPECT_EQ(g.columnFilterValues(2), QStringList({"-2.00", "10.00", "1,234.50"}));
    g.setColumnFilter(1, FilterOp::Equals, "AAA");
    EXPECT_EQ(g.visibleRowCount(), 2);
    g.setColumnFilter(2, FilterOp::IsNotBlank);
    // Replaces the AAA choice on the same column and leaves the one on IMPORTO. The only CCC row,
    // ab3, has no amount, so nothing is left to show.
    g.setColumnFilter(1, FilterOp::Equals, "CCC");
    EXPECT_EQ(g.visibleRowCount(), 0);
    g.clearColumnFilter(1);
    EXPECT_EQ(g.visibleRowCount(), 3);
    EXPECT_EQ(g.filterCaption(), "Importo non e' vuoto");
}

TEST_F(GridTest, GroupsByAColumnAndKeepsRowsAddressable) {
    seedFew();
    DataGrid g;
    g.setColumns(cols());
    ASSERT_EQ(g.open(*dbase, "select * from TGRID order by CODICE"), "");
    g.setGroupColumn(1);
    GroupModel* gm = g.groupModel();
    // Stays attached to the same GroupModel through collapsing, expanding, ungrouping and the
    // regrouping by drop, and checks each of these changes.
    QAbstractItemModelTester tester(gm, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(gm->groupCount(), 3);
    // Headers are rows too: 3 headers + 4 records = 7. Collapsed, only the 3 headers remain.
    EXPECT_EQ(gm->rowCount(), 7);
    EXPECT_TRUE(gm->isGroupHeader(0));
    EXPECT_EQ(gm->data(gm->index(0, 0)).toString(), "- Gruppo: AAA (2)");
    g.collapseAll();
    EXPECT_EQ(gm->rowCount(), 3);
    g.expandAll();
    EXPECT_EQ(gm->rowCount(), 7);
    // Takes the row number of the query result, not the position in the grouped view, where
    // headers shift the records down.
    ASSERT_TRUE(g.setCurrentRow(2)); // source order by CODICE: AB1, AB2, XY1, ab3
    EXPECT_EQ(g.currentValue("CODICE").toString(), "XY1");
    // A group column of -1 ends the grouping. The current record must survive the change of view
    // model.
    g.setGroupColumn(-1);
    EXPECT_EQ(g.view()->model()->rowCount(), 4);
    EXPECT_EQ(g.currentValue("CODICE").toString(), "XY1");

    // A column header dropped on the group box groups by it.
    g.setGroupBoxVisible(true);
    g.show();
    QWidget* box = g.findChild<QWidget*>("groupBox");
    ASSERT_NE(box, nullptr);
    QMimeData mime;
    // The dragged header travels as its column number in text form; 3 is DATA.
    mime.setData("application/x-quarvo-grid-column", "3");
    // The events are sent straight to the box, so no real mouse drag is needed. The enter event
    // comes first, as in a real drag, and has to be accepted.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);
    EXPECT_EQ(g.groupColumn(), 3);
    EXPECT_EQ(gm->groupCount(), 4); // three dates and one empty
}

TEST_F(GridTest, ReadThatBreaksHalfWayIsReportedNotShownAsTheList) {
    tdb->exec("create table TBRK (ID integer not null primary key)");
    tdb->exec("execute block as declare i int = 1; begin while (i <= 10) do begin "
              "insert into TBRK values (:i); i = i + 1; end end");
    // Integer division by zero when ID reaches 5: rows 1 to 4 can be read and the fifth raises an
    // error on the server.
    const char* breaksAtRow5 = "select ID, 10 / (ID - 5) as Q from TBRK order by ID";
    DataGrid g;
    // Broken in the first chunk: the open fails and nothing is listed.
    EXPECT_NE(g.open(*dbase, breaksAtRow5), "");
    EXPECT_EQ(g.visibleRowCount(), 0);

    // Broken while scrolling: the rows read stay, the operator is told, the footer says so.
    g.model()->setChunkSize(2);
    ASSERT_EQ(g.open(*dbase, breaksAtRow5), "");
    // Drops what earlier steps may have reported, so that the count below concerns this read
    // alone.
    Messages::clear();
    // The loop ends only because canFetchMore() turns false after the failed read; if it stayed
    // true the test would not finish.
    while (g.model()->canFetchMore(QModelIndex()))
        g.model()->fetchMore(QModelIndex());
    // Pending events run first, so a message posted for later has been shown before it is counted.
    // It must appear once, not once per attempt.
    QCoreApplication::processEvents();
    EXPECT_EQ(g.visibleRowCount(), 4);
    EXPECT_EQ(Messages::shownTexts().filter(QStringLiteral("Lettura dell'elenco interrotta")).size(), 1)
        << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(g.footerText(), QStringLiteral("Righe: 4 (lettura interrotta)"));
}

class GridOnDataModule : public test::DataModuleTest {};

TEST_F(GridOnDataModule, ListInsideTheOpenTransactionSeesItsRowsOutsideReadsInChunks) {
    tdb->exec("create table TGRID2 (CODICE varchar(10))");
    tdb->exec("execute block as declare i int = 0; begin while (i < 300) do begin "
              "insert into TGRID2 values (lpad(:i, 4, '0')); i = i + 1; end end");
    DataGrid g;
    g.model()->setChunkSize(100);
    ASSERT_EQ(g.open("select CODICE from TGRID2 order by CODICE"), "");
    EXPECT_EQ(g.model()->rowCount(), 100);
    // The server sorts even a select with its own order.
    g.sortByColumn(0, Qt::DescendingOrder);
    // The loaded chunk held only 0000 to 0099, so 0299 can come only from the server.
    EXPECT_EQ(g.model()->text(g.sourceRowAt(0), 0), "0299");

    ASSERT_EQ(dm->BeginDbTransaction(), "");
    // Inserted in the data module's open transaction and not committed.
    dm->DB1().execute(*dm->transaction(), "insert into TGRID2 values ('NEW')");
    ASSERT_EQ(g.refresh(), "");
    // Inside the transaction the chunk size of 100 is set aside and the list is read whole: 300
    // rows and the new one. The descending order survives the refresh, and "NEW" leads because
    // letters sort after digits.
    EXPECT_TRUE(g.model()->allFetched());
    EXPECT_EQ(g.model()->rowCount(), 301);
    EXPECT_EQ(g.model()->text(g.sourceRowAt(0), 0), "NEW");
    ASSERT_EQ(dm->RollbackDbTransaction(), "");
    ASSERT_EQ(g.refresh(), "");
    EXPECT_EQ(g.model()->rowCount(), 100);

    // Before the connection closes every list lets go of its cursor and keeps its rows.
    QueryTableModel::CloseAllCursors();
    // True although 200 rows were not read: without a cursor there is nothing left to fetch from.
    EXPECT_TRUE(g.model()->allFetched());
    EXPECT_EQ(g.model()->rowCount(), 100);
}

// The grid draws its one-line cells itself: what it paints must be what the style paints, the
// current row, amounts on the right, a text too long for its column and group headers included.
TEST(GridPaint, CellsLookAsTheStyleDrawsThem) {
    DataGrid g;
    g.setColumns({{"GRUPPO", "Gruppo", 60},
                  {"DESCR", "Descrizione", 90},
                  {"IMPORTO", "Importo", 90, ColFormat::Decimal, 2}});
    // The rows are built by hand, without a database, and share one list of column names.
    auto names = std::make_shared<const db::Columns>(QStringList{"GRUPPO", "DESCR", "IMPORTO"});
    std::vector<db::Row> rows;
    for (int i = 0; i < 6; ++i)
        rows.emplace_back(
            names, std::vector<QVariant>{i % 2 ? "AAA" : "BBB",
                                         i == 2 ? "UNA DESCRIZIONE TROPPO LUNGA PER LA COLONNA" : "BREVE",
                                         QVariant::fromValue(Decimal::fromString("1234.5"))});
    g.setRows(std::move(rows));
    g.resize(400, 300);
    g.show();
    g.setCurrentRow(1);
    g.view()->setFocus();
    QTableView* view = g.view();
    // Paints the same viewport twice, first with the grid's own delegate and then with Qt's
    // standard one, and returns both pictures.
    auto shots = [view] {
        QAbstractItemDelegate* own = view->itemDelegate();
        const QImage mine = view->viewport()->grab().toImage();
        QStyledItemDelegate style;
        view->setItemDelegate(&style);
        const QImage theirs = view->viewport()->grab().toImage();
        // The view does not own its delegate, so the grid's own must be back before the local one
        // is destroyed at the end of the lambda.
        view->setItemDelegate(own);
        return std::make_pair(mine, theirs);
    };
    const auto [plain, plainByStyle] = shots();
    EXPECT_TRUE(plain == plainByStyle);
    g.setGroupColumn(0);
    const auto [grouped, groupedByStyle] = shots();
    EXPECT_TRUE(grouped == groupedByStyle);
    // Makes sure that grouping really changed the picture; otherwise the second comparison would
    // only repeat the first.
    EXPECT_FALSE(grouped == plain);
}

TEST(GridTexts, FilterBuilderSpeaksItalianAndBuildsTheFilter) {
    FilterBuilderDialog b({"Codice", "Importo"});
    EXPECT_EQ(b.windowTitle(), "Generazione filtro");
    EXPECT_EQ(b.findChild<QPushButton*>("addConditionButton")->text(), "Aggiungi una &Condizione");
    EXPECT_EQ(b.findChild<QPushButton*>("applyButton")->text(), "&Applica");
    b.addCondition(1, FilterOp::Between, "1", "9");
    // Looked up while there is a single condition, so this is the operator box of that condition.
    auto* ops = b.findChild<QComboBox*>("operatorCombo");
    ASSERT_NE(ops, nullptr);
    QStringList texts;
    for (int i = 0; i < ops->count(); ++i)
        texts << ops->itemText(i);
    for (const char* t :
         {"e' uguale a", "e' diverso da", "comincia con", "nel range tra", "non e' vuoto", "contiene"})
        EXPECT_TRUE(texts.contains(t)) << t;
    EXPECT_EQ(ops->currentText(), "nel range tra");
    b.addCondition(0, FilterOp::Contains, "AB");
    // The second entry of the join box stands for OR, which the filter reports as orJoin.
    b.findChild<QComboBox*>("joinCombo")->setCurrentIndex(1);
    GridFilter f = b.filter();
    ASSERT_EQ(f.conditions.size(), 2u);
    EXPECT_TRUE(f.orJoin);
    EXPECT_EQ(f.conditions[0].column, 1);
    EXPECT_EQ(f.conditions[0].value2, "9");
    EXPECT_EQ(f.conditions[1].op, FilterOp::Contains);
    // Takes away the condition added last and keeps the Between one.
    b.removeLastCondition();
    EXPECT_EQ(b.conditionCount(), 1);
}

TEST(GridTexts, ReplacedTextsAreItalian) {
    EXPECT_EQ(GridText("equals"), "e' uguale a");
    EXPECT_EQ(GridText("Filter builder"), "Generazione filtro");
    EXPECT_EQ(GridText("<No data to display>"), "<Nessuna riga da mostrare>");
    // A text with no replacement comes back unchanged.
    EXPECT_EQ(GridText("Something else"), "Something else");
}

} // namespace QUARVO_TEST_FILE
} // namespace
