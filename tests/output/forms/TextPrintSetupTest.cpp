// The network printers table and the text-print layout editor, typed in their grids.

#include "output/forms/NetworkPrinterList.h"
#include "output/forms/PrintLayoutEditor.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "app/util/TextOutput.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Types into both grid editors by key presses and then counts the rows of FPRTS and FCFST to see
// what reached the database. A substitute queue lister makes ZEBRA the one print queue listed, so
// a name is accepted or refused the same way whatever queues the machine has. It is put in place
// after the base set-up and replaced by an empty one before the base tear-down.
class TextPrintSetupTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        text::SetQueueLister([] { return QStringList{"ZEBRA"}; });
    }
    void TearDown() override {
        text::SetQueueLister({});
        DataModuleTest::TearDown();
    }
    int printers() const { return static_cast<int>(tdb->query("select * from FPRTS").size()); }
    int layoutRows() const { return static_cast<int>(tdb->query("select * from FCFST").size()); }
};

// What the text prints could not use is refused at save, naming the field, with the cursor on it
// and nothing written.
TEST_F(TextPrintSetupTest, NamesAndLayoutRowsThePrintsCannotUseAreRefusedAtSave) {
    // `layout` picks the editor, `typed` holds the column and value pairs that make the row
    // unusable, and `column` is where the cursor must end up.
    const struct {
        const char* what;
        bool layout;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* column;
        const char* message;
    } cases[] = {
        {"unknown queue",
         false,
         {{"NOME_STAMPANTE", "LASER_UFFICIO"}},
         "NOME_STAMPANTE",
         "Nome stampante \"LASER_UFFICIO\""},
        {"relative path",
         false,
         {{"NOME_STAMPANTE", "dev/lp0"}},
         "NOME_STAMPANTE",
         "Nome stampante \"dev/lp0\""},
        {"odd hex", true, {{"STRSTART", "1B4"}}, "STRSTART", "Codici prima del campo: \"1B4\""},
        {"not hex", true, {{"STRSTOP", "1BZZ"}}, "STRSTOP", "Codici dopo il campo: \"1BZZ\""},
        {"page length 0", true, {{"TIPO", "DDBO"}, {"MODLEN", "0"}}, "MODLEN", "Lunghezza pagina (MODLEN) 0"},
        {"page length 300",
         true,
         {{"TIPO", "DDBO"}, {"MODLEN", "300"}},
         "MODLEN",
         "Lunghezza pagina (MODLEN) 300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Messages::clear();
        std::unique_ptr<GridEditForm> form;
        if (c.layout)
            form = std::make_unique<PrintLayoutEditor>();
        else
            form = std::make_unique<NetworkPrinterList>();
        form->setMode(EditorMode::Browse);
        showActive(form.get());
        press(form.get(), Qt::Key_F8);
        ASSERT_TRUE(editing(*form));
        auto* row = part<GridEditRow>(form.get(), "masterEditRow");
        // A layout row is first filled with usable values, and the case's own are then typed over
        // them. For "page length 0", TIPO goes from TEBO to DDBO and MODLEN from 72 to 0.
        if (c.layout)
            for (const auto& [column, value] :
                 {std::pair{"TIPO", "TEBO"}, std::pair{"POS_Y", "1"}, std::pair{"POS_X", "1"},
                  std::pair{"CAMPO_ID", "5"}, std::pair{"MODLEN", "72"}})
                typeInto(row, column, value);
        for (const auto& [column, value] : c.typed)
            typeInto(row, column, value);
        press(form.get(), Qt::Key_F9);
        EXPECT_TRUE(editing(*form));
        // Just the start of the message is compared: it must name the field and the refused value,
        // and whatever text follows is left free.
        EXPECT_TRUE(Messages::lastText().startsWith(QString::fromUtf8(c.message)))
            << Messages::lastText().toStdString();
        EXPECT_EQ(row->currentColumn(), row->columnOf(c.column));
        press(form.get(), Qt::Key_Escape);
        form->hide();
        // Both tables are counted in every case, whichever editor was open, so a row that slipped
        // through would also fail the cases after it.
        EXPECT_EQ(printers(), 0);
        EXPECT_EQ(layoutRows(), 0);
    }
}

TEST_F(TextPrintSetupTest, APrinterAddedInsideAnotherOpenTransactionBelongsToIt) {
    // The order of the two passes matters. The first saves a printer with no transaction open, and
    // that row stays. The second saves another inside an open transaction and rolls it back.
    for (const bool outerOpen : {false, true}) {
        SCOPED_TRACE(outerOpen);
        if (outerOpen) {
            ASSERT_EQ(dm->BeginDbTransaction(), QString());
        }
        {
            // The list lives in its own block, so it is destroyed before the outer transaction is
            // looked at: neither its save nor its closing may end that transaction.
            NetworkPrinterList list;
            list.setMode(EditorMode::Browse);
            showActive(&list);
            press(&list, Qt::Key_F8);
            ASSERT_TRUE(editing(list));
            // The names differ so that the second pass does not repeat the stored one. Both are
            // usable: a device given by its absolute path, and the queue that the substitute
            // lister reports.
            typeInto(part<GridEditRow>(&list, "masterEditRow"), "NOME_STAMPANTE",
                     outerOpen ? "ZEBRA" : "/dev/usb/lp0");
            press(&list, Qt::Key_F9);
            ASSERT_FALSE(editing(list)) << Messages::lastText().toStdString();
            list.hide();
        }
        if (outerOpen) {
            // Left to the transaction that was open: dropped with it.
            EXPECT_TRUE(dm->InTransaction());
            dm->RollbackDbTransaction();
        }
        // One row after each pass: the first pass leaves /dev/usb/lp0, and the rollback takes
        // ZEBRA away again. Had the save committed by itself, the second count would be 2.
        EXPECT_EQ(printers(), 1);
    }
}

TEST_F(TextPrintSetupTest, FindGoesToTheFirstRowOfTheFieldAndIgnoresWhatIsNotANumber) {
    // Field 35 is on two rows and field 12 on one, so the search has both a row to pass over and
    // more than one match.
    tdb->exec("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID) values ('DEBO', 1, 1, 10, 12)");
    tdb->exec("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID) values ('DEBO', 1, 20, 10, 35)");
    tdb->exec("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID) values ('TEBO', 2, 5, 10, 35)");
    PrintLayoutEditor editor;
    editor.setMode(EditorMode::Browse);
    showActive(&editor);
    auto* search = part<QLineEdit>(&editor, "searchEdit");
    EXPECT_EQ(search->text(), "0");
    // Identifies the current row by type and column, for example "DEBO/20". It is empty when the
    // grid has no current record.
    auto current = [&] {
        const db::Row* r = editor.workGrid()->currentRecord();
        return r ? r->text("TIPO").trimmed() + "/" + QString::number(r->integer("POS_X")) : QString();
    };
    const QString first = current();
    search->setText("35");
    EXPECT_TRUE(editor.findField());
    EXPECT_EQ(editor.workGrid()->currentRecord()->integer("CAMPO_ID"), 35);
    const QString found = current();
    search->setText("abc");
    // Text that is not a number finds nothing and must also leave the cursor on the row that the
    // search for 35 reached.
    EXPECT_FALSE(editor.findField());
    EXPECT_EQ(current(), found);
    search->setText("0");
    // Zero, the text the box opens with, counts as nothing to look for.
    EXPECT_FALSE(editor.findField());
    EXPECT_NE(first, QString());
    editor.hide();
}

} // namespace QUARVO_TEST_FILE
} // namespace
