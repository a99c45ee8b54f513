// "Tabelle gen.manutenibili": generic tables and their items, typed in two linked grids.

#include "articles/forms/GenericTableEditor.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/CommandTable.h"
#include "app/shell/MainMenuModel.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/forms/ArticlesCommands.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QTableView>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Each header stores titles for the value columns its items use, and the item grid shows just the
// columns that have a title. The three tables differ in those titles, so moving between them makes
// the grid change shape.
class GenericTableEditorTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The clock is fixed so that the insertion time of a new header can be compared exactly.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        // Table 1 has no titles and no items, table 2 one date column and table 3 an integer and a
        // text column. Only table 2 gets an item, which serves the duplicate check and the refused
        // deletion.
        tdb->exec("insert into FTTBKI (TK_CODTAB, TK_CODALF, TK_DESCRIZIONE) values (1, 'AAPRIMA', 'PRIMA')");
        tdb->exec("insert into FTTBKI (TK_CODTAB, TK_CODALF, TK_DESCRIZIONE, TK_DATE3) values "
                  "(2, 'AASCADENZE', 'SCADENZE', 'Scade il')");
        tdb->exec("insert into FTTBKI (TK_CODTAB, TK_CODALF, TK_DESCRIZIONE, TK_INTEGER1, TK_CHAR12) values "
                  "(3, 'AAMISTA', 'MISTA', 'Giorni', 'Cod. IVA')");
        tdb->exec(
            "insert into FDTBKI (DK_CODTAB, DK_CODNUM, DK_CODALF, DK_DESCRIZIONE) values (2, 0, 'X', 'UNA')");
    }
    // The form goes before the base class takes down the database it reads from.
    void TearDown() override {
        if (frm) {
            frm->hide();
            frm.reset();
        }
        DataModuleTest::TearDown();
    }
    // Clears the messages after the form is shown, so later checks see only what the test itself
    // provokes.
    GenericTableEditor& open() {
        frm = std::make_unique<GenericTableEditor>();
        frm->setMode(EditorMode::Browse);
        showActive(frm.get());
        Messages::clear();
        return *frm;
    }
    DataGrid* masterGrid() const { return part<DataGrid>(frm.get(), "masterGrid"); }
    DataGrid* detailGrid() const { return part<DataGrid>(frm.get(), "detailGrid"); }
    GridEditRow* masterRow() const { return part<GridEditRow>(frm.get(), "masterEditRow"); }
    GridEditRow* detailRow() const { return part<GridEditRow>(frm.get(), "detailEditRow"); }
    // Finds the header by its code and makes it current, which also moves the item grid. If the
    // code is missing the current row does not change and the assertion fails, though it ends only
    // this helper and not the test.
    void goToTable(const QString& code) {
        for (int i = 0; i < frm->mainQuery().recordCount(); ++i)
            if (frm->mainQuery().rows()[static_cast<size_t>(i)].text("TK_CODALF") == code)
                masterGrid()->setCurrentRow(i);
        ASSERT_EQ(frm->mainQuery().text("TK_CODALF"), code);
    }
    // The visible value columns of the item grid, as column=title.
    QStringList shownValueColumns() const {
        QStringList out;
        const QueryTableModel* m = detailGrid()->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString name = m->column(c).name;
            if (detailGrid()->view()->isColumnHidden(c)) continue;
            if (name == "DK_CODALF" || name == "DK_CODNUM" || name == "DK_DESCRIZIONE") continue;
            out << name + "=" + m->headerData(c, Qt::Horizontal).toString();
        }
        return out;
    }
    std::unique_ptr<GenericTableEditor> frm;
};

TEST_F(GenericTableEditorTest, ItemColumnsAndTitleFollowTheCurrentHeader) {
    GenericTableEditor& f = open();
    EXPECT_EQ(f.objectName(), "TfrmFTDBIKI");
    EXPECT_EQ(f.windowTitle(), "Tabelle gen.manutenibili");
    // AASCADENZE comes first and last on purpose: its date column has to come back after two
    // headers that hide it, and its single item has to be loaded again.
    struct Case {
        const char* table;
        QStringList shown;
        const char* title;
        int items;
    } cases[] = {
        {"AASCADENZE", {"DK_DATE3=Scade il"}, ">> SCADENZE", 1},
        {"AAPRIMA", {}, ">> PRIMA", 0},
        {"AAMISTA", {"DK_INTEGER1=Giorni", "DK_CHAR12=Cod. IVA"}, ">> MISTA", 0},
        {"AASCADENZE", {"DK_DATE3=Scade il"}, ">> SCADENZE", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        goToTable(c.table);
        EXPECT_EQ(shownValueColumns(), c.shown);
        EXPECT_EQ(detailGrid()->caption(), c.title);
        EXPECT_EQ(f.detailQuery().recordCount(), c.items);
    }
    // The header grid shows code and name only.
    EXPECT_EQ(masterGrid()->model()->headerData(1, Qt::Horizontal).toString(), "Cod.alfa");
    EXPECT_TRUE(masterGrid()->view()->isColumnHidden(0));
}

// Tries a code already in use, corrects it in the same open row, and then checks both what was
// stored and where the form stands afterwards.
TEST_F(GenericTableEditorTest, NewHeaderIsNumberedAfterTheHighestAndANameInUseIsRefused) {
    GenericTableEditor& f = open();
    // Read before the insertion, because the table holds other headers besides the three added
    // here and the highest number cannot be assumed to be 3.
    const qint64 top = tdb->query("select max(TK_CODTAB) as N from FTTBKI").front().integer("N");
    press(&f, Qt::Key_F8);
    ASSERT_TRUE(editing(f));
    typeInto(masterRow(), "TK_CODALF", "AAPRIMA");
    typeInto(masterRow(), "TK_DESCRIZIONE", "DOPPIA");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Codice AAPRIMA esistente!");
    // The refusal leaves the row open, so the next lines overtype it instead of starting a new
    // one.
    ASSERT_TRUE(editing(f));
    typeInto(masterRow(), "TK_CODALF", "AACOLORI");
    typeInto(masterRow(), "TK_DESCRIZIONE", "COLORI");
    press(&f, Qt::Key_F9);
    ASSERT_FALSE(editing(f)) << Messages::lastText().toStdString();
    const auto rows = tdb->query("select * from FTTBKI where TK_CODALF = 'AACOLORI'");
    ASSERT_EQ(rows.size(), 1u);
    // The number was never typed; it is the highest one found plus one.
    EXPECT_EQ(rows[0].integer("TK_CODTAB"), top + 1);
    EXPECT_EQ(rows[0].integer("TK_SOCIETA"), 1);
    EXPECT_EQ(rows[0].text("TK_OPINS") + "|" + rows[0].text("TK_OPVAR"), "CGMAIN|CGMAIN");
    // Matches the time set on the fixed clock in SetUp, to the minute.
    EXPECT_EQ(rows[0].dateTime("TK_DAINS"), QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    // The new header has become the current row, so the item grid already carries its name.
    EXPECT_EQ(f.mainQuery().text("TK_CODALF"), "AACOLORI");
    EXPECT_EQ(detailGrid()->caption(), ">> COLORI");
}

// Enters items under table 2 in four ways: with defaults, without any code, with a numeric code
// alone, and with codes that already exist.
TEST_F(GenericTableEditorTest, NewItemsTakeTheirDefaultsAndNeedACode) {
    GenericTableEditor& f = open();
    goToTable("AASCADENZE");
    // Ctrl+A moves the work to the item grid. Until then F8 and F9 act on the headers, so without
    // this step the test would add a table instead of an item.
    press(&f, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(f.workGrid(), detailGrid());

    // A new item with its defaults passes the check: its numeric code is 0, not empty.
    press(&f, Qt::Key_F8);
    ASSERT_TRUE(editing(f));
    EXPECT_EQ(detailRow()->text("DK_CODNUM"), "0");
    // An unset date is held as 1 January 1900 rather than left empty.
    EXPECT_EQ(detailRow()->text("DK_DATE3"), "01/01/1900");
    typeInto(detailRow(), "DK_CODALF", "Y");
    typeInto(detailRow(), "DK_DESCRIZIONE", "DUE");
    typeInto(detailRow(), "DK_DATE3", "31/12/2024");
    press(&f, Qt::Key_F9);
    ASSERT_FALSE(editing(f)) << Messages::lastText().toStdString();
    auto item = tdb->query("select * from FDTBKI where DK_CODTAB = 2 and DK_CODALF = 'Y'");
    ASSERT_EQ(item.size(), 1u);
    EXPECT_EQ(item[0].integer("DK_CODNUM"), 0);
    EXPECT_EQ(item[0].date("DK_DATE3"), QDate(2024, 12, 31));
    // DK_DATE1 has no title in this table and cannot be typed in the grid, but it is still stored
    // with its default date.
    EXPECT_EQ(item[0].date("DK_DATE1"), QDate(1900, 1, 1));
    EXPECT_EQ(item[0].text("DK_OPINS"), "CGMAIN");

    // Neither code: refused, and the row stays open.
    press(&f, Qt::Key_F8);
    typeInto(detailRow(), "DK_CODALF", "");
    // The default 0 counts as a code, so it has to be emptied by hand before the item really has
    // none.
    typeInto(detailRow(), "DK_CODNUM", "");
    typeInto(detailRow(), "DK_DESCRIZIONE", "SENZA CODICE");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), " Valorizzare codice numerico o Codice Alfanumerico");
    EXPECT_TRUE(editing(f));
    // A numeric code alone is enough; the alphanumeric one is stored blank.
    typeInto(detailRow(), "DK_CODNUM", "7");
    press(&f, Qt::Key_F9);
    ASSERT_FALSE(editing(f)) << Messages::lastText().toStdString();
    item = tdb->query("select DK_CODALF from FDTBKI where DK_CODTAB = 2 and DK_CODNUM = 7");
    ASSERT_EQ(item.size(), 1u);
    EXPECT_TRUE(item[0].text("DK_CODALF").trimmed().isEmpty());

    // The same codes again.
    Messages::clear();
    press(&f, Qt::Key_F8);
    // The numeric code keeps its default of 0, so together with X it repeats the item stored in
    // SetUp.
    typeInto(detailRow(), "DK_CODALF", "X");
    typeInto(detailRow(), "DK_DESCRIZIONE", "DOPPIA");
    press(&f, Qt::Key_F9);
    EXPECT_EQ(Messages::lastText(), "Codice X esistente!");
    press(&f, Qt::Key_F10);
    // Three items remain: X from SetUp, Y, and the one with numeric code 7. The refused duplicate
    // was dropped with F10.
    EXPECT_EQ(tdb->query("select * from FDTBKI where DK_CODTAB = 2").size(), 3u);
}

// Shift+F12 deletes the current header. The same keys and the same answer are used on a table with
// an item and on one without, so the item alone makes the difference.
TEST_F(GenericTableEditorTest, AHeaderWithItemsIsNotDeleted) {
    GenericTableEditor& f = open();
    goToTable("AASCADENZE");
    // Yes is given in advance, so the header's survival cannot be put down to a declined question.
    Messages::setNextAnswer(Messages::Answer::Yes);
    press(&f, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Messages::lastText(), "Elementi della tabella esistenti, cancellazione non possibile!");
    EXPECT_EQ(tdb->query("select * from FTTBKI where TK_CODTAB = 2").size(), 1u);
    // Table 1 has no items, so here the deletion goes through.
    goToTable("AAPRIMA");
    Messages::setNextAnswer(Messages::Answer::Yes);
    press(&f, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(tdb->query("select * from FTTBKI where TK_CODTAB = 1").empty());
}

// The supervisor password in front of it is asked by the main window (its menu row is gated).
TEST_F(GenericTableEditorTest, MenuCommandOpensTheEditorOnEveryHeader) {
    CommandTable commands(MainMenuCommandNames());
    RegisterArticlesCommands(commands, nullptr);
    ASSERT_TRUE(commands.contains("genericTables"));
    // The checks in the script run only if the editor opens. The flag makes the test fail when the
    // command shows nothing.
    bool shown = false;
    whenModal<GenericTableEditor>([&shown](GenericTableEditor* g) {
        shown = true;
        EXPECT_GT(g->mainQuery().recordCount(), 3); // every header, the starter ones too
        // Closes the editor, which lets the handler call below return.
        g->reject();
    });
    commands.handler("genericTables")();
    EXPECT_TRUE(shown);
}

} // namespace QUARVO_TEST_FILE
} // namespace
