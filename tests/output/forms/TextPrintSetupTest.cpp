// The network printers table and the text-print layout editor, typed in their grids.

#include "output/forms/NetworkPrinterList.h"
#include "output/forms/PrintLayoutEditor.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

class TextPrintSetupTest : public DataModuleTest {
protected:
    int printers() const { return static_cast<int>(tdb->query("select * from FPRTS").size()); }
};

TEST_F(TextPrintSetupTest, APrinterAddedInsideAnotherOpenTransactionBelongsToIt) {
    for (const bool outerOpen : {false, true}) {
        SCOPED_TRACE(outerOpen);
        if (outerOpen) {
            ASSERT_EQ(dm->BeginDbTransaction(), QString());
        }
        {
            NetworkPrinterList list;
            list.setMode(EditorMode::Browse);
            showActive(&list);
            press(&list, Qt::Key_F8);
            ASSERT_TRUE(editing(list));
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
        EXPECT_EQ(printers(), 1);
    }
}

TEST_F(TextPrintSetupTest, FindGoesToTheFirstRowOfTheFieldAndIgnoresWhatIsNotANumber) {
    tdb->exec("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID) values ('DEBO', 1, 1, 10, 12)");
    tdb->exec("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID) values ('DEBO', 1, 20, 10, 35)");
    tdb->exec("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID) values ('TEBO', 2, 5, 10, 35)");
    PrintLayoutEditor editor;
    editor.setMode(EditorMode::Browse);
    showActive(&editor);
    auto* search = part<QLineEdit>(&editor, "searchEdit");
    EXPECT_EQ(search->text(), "0");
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
    EXPECT_FALSE(editor.findField());
    EXPECT_EQ(current(), found);
    search->setText("0");
    EXPECT_FALSE(editor.findField());
    EXPECT_NE(first, QString());
    editor.hide();
}

} // namespace QUARVO_TEST_FILE
} // namespace
