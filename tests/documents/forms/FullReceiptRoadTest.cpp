// A supplier load as an operator enters it on a database the program has just made: Magazzino >
// Carico > Da fornitore on the starter type BCF, one line through the full receipt-line editor
// with labels asked for, the document confirmed; the line, its movement, the labels and the
// link's new conditions stay.
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/SupplierArticleLinkList.h"
#include "documents/forms/FullReceiptLineDialog.h"
#include "documents/forms/LoadingDocumentEditor.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// Starts from the fresh database of the base fixture, opens the main window and then adds the
// supplier, the article and their link.
class FullReceiptRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        // A fatal failure inside a called function ends that function alone, so the macro is
        // needed to stop here as well when the base set-up fails.
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openMainWindow();
        workInEuro();
        // What the operator entered before: a supplier, an article and the supplier's link to it.
        seed({"insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('F001', 'ROSSI SRL', 'N')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F001', '10')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_STD, P_RICARICA, "
              "PZ_LISTINO) values ('VITE', 'VITE M6', 'C', 'PZ', 'A1', 7, 100, 25)",
              "insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
              "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) values ('F001', 'RV-1', 'VITE', 10, 10, 5, 0)"});
    }
    std::vector<db::Row> rows(const char* sql) { return dm->ReadRows(L(sql)); }
};

TEST_F(FullReceiptRoad, ASupplierLineWithLabelsIsEnteredInTheFullEditorAndConfirmed) {
    ASSERT_TRUE(Settings().SwCaricoEsteso) << "the full editor is the one a new installation uses";
    QAction* load = w->findChild<QAction*>(L("Doc_Dafornitore1_BCF"));
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(load->isEnabled());
    // An assertion that fails inside the handlers below leaves just that handler. This flag tells
    // the test body whether the document got as far as its confirmation.
    bool confirmed = false;
    // Modal dialogs block the call that opens them, so each handler is registered before the step
    // that opens its dialog. The order is document, link list, line editor, and then the next
    // document.
    whenModalNamed(L("FDOCCOE"), [&confirmed](QDialog* d) {
        auto* editor = dynamic_cast<LoadingDocumentEditor*>(d);
        ASSERT_NE(editor, nullptr);
        typeIn(d, "editc_clifor", L("F001"));
        typeIn(d, "EditN_Documento", L("DDT 12"));
        part<QPushButton>(d, "BTtestataok")->click();
        // Lines can be entered once the header has been accepted, so the test stops here if the
        // supplier or the document number was refused.
        ASSERT_TRUE(editor->session().inLines()) << Messages::lastText().toStdString();
        // AddLine first shows the supplier's articles; Return on the first row picks RV-1 and
        // leads on to the line editor, whose handler is registered next.
        whenModal<SupplierArticleLinkList>([](SupplierArticleLinkList* l) {
            l->grid()->setCurrentRow(0);
            QTest::keyClick(l->grid()->view(), Qt::Key_Return);
        });
        whenModalNamed(L("FCARFO1"), [](QDialog* line) {
            EXPECT_EQ(part<QLineEdit>(line, "DESCART")->text(), L("VITE M6"));
            typeIn(line, "EQta", L("3"));
            typeIn(line, "ENumEti", L("2"));
            EXPECT_EQ(Decimal::fromString(part<QLineEdit>(line, "EImporto")->text()),
                      Decimal::fromString(L("25.65")));
            part<QPushButton>(line, "BBConferma")->click();
            // A refused line leaves the editor open, and AddLine would then never return. Closing
            // it by force turns a hanging test into a reported failure.
            if (line->isVisible()) {
                ADD_FAILURE() << "line refused: " << Messages::lastText().toStdString();
                line->done(QDialog::Rejected);
            }
        });
        // Returns after both dialogs are closed, so the session's lines can be counted right away.
        editor->AddLine();
        ASSERT_EQ(editor->session().lines().size(), 1u)
            << Messages::shownTexts().join(L(" // ")).toStdString();
        // The next new document that opens after the confirmation is left.
        whenModalNamed(L("FDOCCOE"), [](QDialog* next) {
            // The answer is set before reject(), which may ask whether to leave the document.
            Messages::setNextAnswer(Messages::Answer::Yes);
            next->reject();
        });
        part<QPushButton>(d, "BBConferma")->click();
        // Read while the editor still exists, since it may be gone once trigger() returns.
        confirmed = editor->session().confirmed();
        // As with the line editor, a document that was not confirmed is closed by force so that
        // trigger() can return.
        if (d->isVisible()) {
            Messages::setNextAnswer(Messages::Answer::Yes);
            d->done(QDialog::Rejected);
        }
    });
    load->trigger();
    ASSERT_TRUE(confirmed) << Messages::shownTexts().join(L(" // ")).toStdString();
    // No transaction may be left open; the rows read below are then what the confirmation has
    // stored.
    EXPECT_FALSE(dm->InTransaction());
    const auto lines = rows("select * from FDETT");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].decimal(L("IMPORTO")), Decimal::fromString(L("25.65")));
    // The label count is kept on the document line as well as in FLAB1.
    EXPECT_EQ(lines[0].integer(L("N_ETICHETTE")), 2);
    EXPECT_EQ(lines[0].text(L("CODARTFOR")).trimmed(), L("RV-1"));
    const auto labels = rows("select CODART, PEZZI from FLAB1");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].integer(L("PEZZI")), 2);
    EXPECT_EQ(rows("select * from FMOVI").size(), 1u);
    const db::Row link = rows("select * from FART1").front();
    // 10 less 10 % is 9, less 5 % is 8.55: the unit price, not the 25.65 of the line.
    EXPECT_EQ(link.decimal(L("ULTIMO_IMPORTO")), Decimal::fromString(L("8.55")));
    // No date is typed in this test, so the expected day is the one the document came up with by
    // itself.
    EXPECT_EQ(link.dateTime(L("ULTIMO_ACQUISTO")).date(), QDate(2026, 3, 10));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
