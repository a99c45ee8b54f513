// The grid-edit base form on a table of its own: select mode reading the chosen row back by
// its key values, JOIN_ columns, typed numbers, read-only lists, the export of the grid menu
// and the form's own messages.

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/grid/GridExportDialog.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include "support/FormDriver.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// A small editor as the program's table editors are made; `adjust` changes its settings.
class TestEditor : public GridEditForm {
public:
    // The settings below are defaults: `adjust` runs after them and before configure, so a test
    // can replace any of them and the form sees the final values. An empty function changes
    // nothing.
    explicit TestEditor(const std::function<void(GridEditConfig&)>& adjust = {}) {
        GridEditConfig c;
        // The left join keeps the rows whose BANCA is null or unknown, with an empty JOIN_BANCA.
        c.baseSql.add(" select t.*, b.DESCRITAB as JOIN_BANCA from TGE t "
                      " left join FTBKI b on b.NUMTAB = 2 and b.CODTAB = t.BANCA where 1 = 1 ");
        c.table = "TGE";
        // The $KEY$ marker is where the condition on the chosen row goes; without it a pick ends
        // in the errorKEY01 message.
        c.selectSql = " select * from TGE where 1 = 1 $KEY$ ";
        c.keyColumns = {"code", "giorno"};
        c.inGridEdit = true;
        c.columns = {{"CODE", "Codice", 60}, {"GIORNO", "Giorno", 80},
                     {"NOTE", "Note", 120},  {"PREZZO", "Prezzo", 80},
                     {"BANCA", "Banca", 60}, {"JOIN_BANCA", "Descrizione banca", 120}};
        if (adjust) adjust(c);
        configure(c);
    }
};

class GridEditFormTest : public DataModuleTest {
protected:
    // Each row is a different case for reading a record back by CODE and GIORNO: plain values, an
    // empty code with a null date, a quote inside the code, an empty code with a date.
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("create table TGE (CODE char(5), GIORNO date, NOTE varchar(30), PREZZO numeric(15,4), "
                  "BANCA char(5))");
        tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B1', 'BANCA UNO')");
        const char* ins = "insert into TGE (CODE, GIORNO, NOTE, BANCA) values (?, ?, ?, ?)";
        tdb->exec(ins, {"A", QDate(2024, 1, 31), "prima", "B1"});
        // In SQL a null never equals anything, so a plain "=" on GIORNO would not find this row
        // again.
        tdb->exec(ins, {"", QVariant(), "senza chiave", QVariant()});
        tdb->exec(ins, {"O'K", QDate(2024, 2, 1), "apice", QVariant()});
        tdb->exec(ins, {"", QDate(2024, 3, 1), "vuota con data", QVariant()});
        // Each shares one of the two key columns of "prima".
        tdb->exec(ins, {"A", QDate(2024, 5, 5), "stesso codice", QVariant()});
        tdb->exec(ins, {"Z", QDate(2024, 1, 31), "stesso giorno", QVariant()});
    }
    void TearDown() override {
        // Tests that build their own editor leave frm null, hence the check. The form goes before
        // the base class takes down what it works on.
        if (frm) frm->hide();
        frm.reset();
        DataModuleTest::TearDown();
    }
    // Messages are cleared after the form is shown, so a test sees just those it causes itself.
    // The reference is valid until frm is replaced or reset.
    TestEditor& open(const std::function<void(GridEditConfig&)>& adjust = {}) {
        frm = std::make_unique<TestEditor>(adjust);
        frm->setMode(EditorMode::Browse);
        showActive(frm.get());
        Messages::clear();
        return *frm;
    }
    // Gives the first row with this note, or -1.
    static int rowWithNote(const DataSet& ds, const QString& note) {
        for (int i = 0; i < ds.recordCount(); ++i)
            if (ds.rows()[static_cast<size_t>(i)].text("NOTE") == note) return i;
        return -1;
    }
    // A failed ASSERT leaves this helper but not its caller. The last check makes sure that moving
    // the grid has moved the query too.
    static void goToNote(GridEditForm* g, const QString& note) {
        const int r = rowWithNote(g->mainQuery(), note);
        ASSERT_GE(r, 0) << note.toStdString();
        part<DataGrid>(g, "masterGrid")->setCurrentRow(r);
        ASSERT_EQ(g->mainQuery().text("NOTE"), note);
    }
    std::unique_ptr<TestEditor> frm;
};

TEST_F(GridEditFormTest, SelectReadsBackOnlyTheChosenRowWhateverItsKeyValues) {
    for (const char* note : {"prima", "senza chiave", "apice", "vuota con data"}) {
        TestEditor f;
        // The driver must be set up before pickRow, which does not return until the modal form
        // closes.
        whenModal<GridEditForm>([note](GridEditForm* g) {
            goToNote(g, note);
            press(g, Qt::Key_F5);
        });
        ASSERT_TRUE(f.pickRow()) << note;
        // Rows that share one key column with the chosen one are not read back.
        ASSERT_EQ(f.selection().recordCount(), 1) << note;
        EXPECT_EQ(f.selection().text("NOTE"), QLatin1String(note));
    }
}

TEST_F(GridEditFormTest, SelectAtStartsOnTheGivenRowAndEnterPicksIt) {
    TestEditor f;
    whenModal<GridEditForm>([](GridEditForm* g) {
        EXPECT_EQ(g->mainQuery().text("NOTE"), "apice");
        // Enter picks the row from the list, so the focus goes there first.
        part<DataGrid>(g, "masterGrid")->view()->setFocus();
        press(g, Qt::Key_Return);
    });
    ASSERT_TRUE(f.pickRowAt("code", "O'K"));
    EXPECT_EQ(f.selection().text("CODE"), "O'K");
}

TEST_F(GridEditFormTest, JoinColumnsAreNeverEditableAndKeysOnlyOnInsert) {
    TestEditor& f = open();
    auto* row = part<GridEditRow>(&f, "masterEditRow");
    // F8 starts a new row. F9 writes the row while one is in edit and otherwise starts to modify
    // the current one; F10 drops the edit.
    press(&f, Qt::Key_F8);
    ASSERT_TRUE(editing(f));
    EXPECT_TRUE(row->isEditableColumn("CODE"));
    EXPECT_TRUE(row->isEditableColumn("GIORNO"));
    EXPECT_FALSE(row->isEditableColumn("JOIN_BANCA"));
    typeInto(row, "CODE", "N");
    typeInto(row, "GIORNO", "29/02/2024");
    typeInto(row, "BANCA", "B1");
    press(&f, Qt::Key_F9);
    ASSERT_FALSE(editing(f));
    auto rows = tdb->query("select * from TGE where CODE = 'N'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date("GIORNO"), QDate(2024, 2, 29));
    EXPECT_EQ(f.mainQuery().text("JOIN_BANCA"), "BANCA UNO"); // read again with its join

    // The row just written is still the current one, so this F9 opens it for modification, where
    // the key columns are locked.
    press(&f, Qt::Key_F9);
    ASSERT_TRUE(editing(f));
    EXPECT_FALSE(row->isEditableColumn("CODE"));
    EXPECT_FALSE(row->isEditableColumn("GIORNO"));
    EXPECT_FALSE(row->isEditableColumn("JOIN_BANCA"));
    EXPECT_TRUE(row->isEditableColumn("NOTE"));

    // A text that is not a date keeps the edit open and writes nothing.
    press(&f, Qt::Key_F10);
    press(&f, Qt::Key_F8);
    typeInto(row, "CODE", "X");
    // Well formed, but February has no day 31. The message names the column by its title, not by
    // its field.
    typeInto(row, "GIORNO", "31/02/2024");
    press(&f, Qt::Key_F9);
    EXPECT_TRUE(editing(f));
    EXPECT_EQ(Messages::lastText(), "Valore non valido: Giorno");
    EXPECT_TRUE(tdb->query("select * from TGE where CODE = 'X'").empty());
}

TEST_F(GridEditFormTest, ADecimalCommaIsTypedAsThePoint) {
    TestEditor& f = open();
    auto* row = part<GridEditRow>(&f, "masterEditRow");
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"1234,5", "1234.5"}, {"-0,25", "-0.25"}, {"7.125", "7.125"}};
    for (const auto& c : cases) {
        // The note does not change, so it finds the same row in every round, both in the grid and
        // in the table.
        goToNote(&f, "apice");
        press(&f, Qt::Key_F9);
        typeInto(row, "PREZZO", c.typed);
        press(&f, Qt::Key_F9);
        ASSERT_FALSE(editing(f)) << c.typed << " " << Messages::lastText().toStdString();
        const auto rows = tdb->query("select PREZZO from TGE where NOTE = 'apice'");
        EXPECT_EQ(rows[0].decimal("PREZZO"), Decimal::fromString(c.stored)) << c.typed;
    }
    goToNote(&f, "apice");
    press(&f, Qt::Key_F9);
    // One comma stands for the decimal point, several make no number. The message quotes the text
    // as it was typed.
    typeInto(row, "PREZZO", "1,2,3");
    press(&f, Qt::Key_F9);
    EXPECT_TRUE(editing(f));
    EXPECT_EQ(Messages::lastText(), "Prezzo: \"1,2,3\" non è un numero");
}

TEST_F(GridEditFormTest, ReadOnlyListsOfferNoEditing) {
    TestEditor& f = open([](GridEditConfig& c) { c.readOnly = true; });
    for (const char* name : {"newAction", "modifyAction", "deleteAction"})
        EXPECT_FALSE(part<QAction>(&f, name)->isEnabled()) << name;
    // The keys are tried as well as the actions, since both lead to editing.
    press(&f, Qt::Key_F8);
    press(&f, Qt::Key_F9);
    EXPECT_FALSE(editing(f));
    EXPECT_FALSE(f.mainQuery().requestLive());
}

TEST_F(GridEditFormTest, ExportOfTheGridMenuOpensTheExportDialog) {
    TestEditor& f = open();
    QAction* exportItem = nullptr;
    for (QAction* a : part<GridControlButton>(&f, "gridButton")->popup()->actions())
        if (a->text() == "Esporta") exportItem = a;
    ASSERT_NE(exportItem, nullptr);
    // The export is reached both from the menu of the grid button and from the form's own action.
    for (QAction* a : {exportItem, part<QAction>(&f, "gridExportAction")}) {
        bool shown = false;
        whenModal<GridExportDialog>([&shown](GridExportDialog* d) {
            shown = true;
            // Closing the dialog lets the blocked trigger call return.
            d->reject();
        });
        a->trigger();
        QApplication::processEvents(); // the driver's turn when no dialog came up
        EXPECT_TRUE(shown) << a->objectName().toStdString();
    }
}

TEST_F(GridEditFormTest, ReportsATemplateWithoutMarkerAndAnUnreadableQuery) {
    TestEditor f([](GridEditConfig& c) { c.selectSql = " select * from TGE where 1 = 1 "; });
    whenModal<GridEditForm>([](GridEditForm* g) {
        press(g, Qt::Key_F5);
        EXPECT_EQ(Messages::lastText(), "bfrmGrEdit errorKEY01: Contattare l'assistenza");
        EXPECT_TRUE(g->isVisible());
        press(g, Qt::Key_Escape);
    });
    EXPECT_FALSE(f.pickRow());

    frm = std::make_unique<TestEditor>([](GridEditConfig& c) {
        // The constructor has already put its own query here, so it is emptied before the new text
        // is added.
        c.baseSql = {};
        c.baseSql.add(" select * from NO_SUCH_TABLE ");
        c.keyColumns.clear();
    });
    // Cleared before showing, unlike in open(), because the messages checked here come up while
    // the form opens.
    Messages::clear();
    showActive(frm.get());
    const QStringList texts = Messages::shownTexts();
    EXPECT_FALSE(texts.filter("Attenzione ! Keyfield non settato !").isEmpty());
    EXPECT_FALSE(texts.filter(QRegularExpression("^Errore in Apertura Archivio :.+")).isEmpty())
        << texts.join('|').toStdString();
    EXPECT_FALSE(frm->mainQuery().isOpen());
    press(frm.get(), Qt::Key_F9); // nothing to modify
    EXPECT_FALSE(editing(*frm));
}

} // namespace QUARVO_TEST_FILE
} // namespace
