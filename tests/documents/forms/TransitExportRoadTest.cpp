// Goods a client sends for work on account, as an operator passes them on to the subcontractor in
// a database the program has just made: the client load of 50 A100 entered in Magazzino > Carico >
// Da cliente, then Magazzino > "Merce in Transito per C/Lavoro " > "Esportazioni" lists it; the
// shipping note to F2 is made (stock moved, the row shipped) followed by its pro-forma, whose PDF
// the operator saves from its preview under the pro-forma's own name; a second shipping note of
// the row is refused.
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/report/ReportPreview.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/LoadingDocumentEditor.h"
#include "documents/forms/TransitExportForm.h"
#include "output/DocumentPrint.h"
#include "output/forms/PrintConfirmDialog.h"
#include "partners/forms/PartnerList.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

const QDate Today(2026, 3, 10);

// The PDF the last preview offered to save.
QString previewedPdf;

// A document editor saved with "Stampa (F7)", the print confirmed.
void saveWithPrint(QDialog* editor, const char* what) {
    // Armed before the key press: the print question opens while F7 is still being handled, so
    // nothing after keyClick could answer it.
    whenModal<PrintConfirmDialog>(
        [](PrintConfirmDialog* d) { QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton); });
    QTest::keyClick(editor, Qt::Key_F7);
    // A hidden editor means the save went through. One still open is reported as a failure with
    // the messages shown, then closed by force so that the test goes on instead of waiting on it.
    if (!editor->isVisible()) return;
    ADD_FAILURE() << what << " still open: " << Messages::shownTexts().join(L(" // ")).toStdString();
    // Queued ahead for a question that closing the unsaved editor may ask.
    Messages::setNextAnswer(Messages::Answer::Yes);
    editor->done(QDialog::Rejected);
}

// Fixture with the modules switched on, one supplier, one client and one article. enterLoad brings
// the goods in through the real forms, while rows and stock read the result straight from the
// database.
class TransitExportRoad : public ProgramRoadTest {
protected:
    // The order matters: the base fixture comes first, and the two switches are set before
    // ApplyModuleSwitches, which needs the main window already open.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwProduzione = true;
        Settings().SwDepositi = true;
        workInEuro();
        openMainWindow();
        w->ApplyModuleSwitches();
        // RD30 is inserted first because both partners name it as their payment. F2 is the only
        // supplier, which the test relies on when it accepts the supplier list as it opens.
        seed({"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1, "
              "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RD30', 'RIMESSA DIRETTA 30 GG', 'N', 'S', 1, 30, 100, "
              "'F', "
              "'F')",
              "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, PAGAMENTO) values ('F2', 'TERZISTA "
              "SRL', "
              "'N', 'RD30')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F2', '10')",
              "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, PAGAMENTO) values ('C1', 'ROSSI "
              "SPA', 'N', "
              "'RD30')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMTEC, UMACQ, COD_IVA, PZ_IMPONIBILE) "
              "values "
              "('A100', 'STAFFA A100', 'C', 'PZ', 'PZ', 'A1', 10)"});
        // Drops whatever the start-up showed, so that later failure texts and lastText concern the
        // test's own steps.
        Messages::clear();
    }
    std::vector<db::Row> rows(const char* sql) { return dm->ReadRows(L(sql)); }
    // Gives "none" when A100 has no balance row in GF-CMP, which keeps a missing row apart from a
    // balance of "0". The quantity is normalized so that it compares as plain text, as with "50".
    QString stock() {
        const auto r =
            rows("select SA_QTA_GIAC from SALDIMAG where SA_CODICE_ART = 'A100' and SA_CODICE_MAG = "
                 "'GF-CMP'");
        return r.empty() ? L("none") : r.front().decimal(L("SA_QTA_GIAC")).normalized().toString();
    }
    // The client's goods: C1, "C 5", one line of 50 A100.
    void enterLoad() {
        QAction* item = documentItem("Doc_Dacliente1", "ELC");
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled());
        // The handler is armed first and runs inside item->trigger() below. An ASSERT in it leaves
        // only the lambda, not the test, so the caller checks the stored result again.
        whenModalNamed(L("FDOCCOE"), [](QDialog* d) {
            auto* editor = dynamic_cast<LoadingDocumentEditor*>(d);
            ASSERT_NE(editor, nullptr);
            typeIn(d, "editc_clifor", L("C1"));
            typeIn(d, "EditN_Documento", L("C 5"));
            part<QPushButton>(d, "BTtestataok")->click();
            ASSERT_TRUE(editor->session().inLines()) << Messages::lastText().toStdString();
            // The line dialog is met twice: the first time it enters 50 A100 with Insert, the
            // second time it is rejected, which ends the entry with one line in the session.
            ModalSteps<DocumentLineDialog> lines({[](DocumentLineDialog* l) {
                                                      typeIn(l, "cxCodArt", L("A100"));
                                                      typeIn(l, "cxQta", L("50"));
                                                      // Sent to the widget that has the focus, as a key
                                                      // from the keyboard would be.
                                                      QTest::keyClick(QApplication::focusWidget(),
                                                                      Qt::Key_Insert);
                                                  },
                                                  [](DocumentLineDialog* l) { l->reject(); }});
            editor->findChild<QAction*>(L("AggiungiRiga1"))->trigger();
            ASSERT_EQ(editor->session().lines().size(), 1u) << Messages::lastText().toStdString();
            // Confirming opens a further FDOCCOE, rejected here with Yes ready for its question.
            // It must be armed before the click on BBConferma.
            whenModalNamed(L("FDOCCOE"), [](QDialog* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            part<QPushButton>(d, "BBConferma")->click();
            EXPECT_TRUE(editor->session().confirmed())
                << Messages::shownTexts().join(L(" // ")).toStdString();
            // Closes the first editor if confirming left it open, otherwise trigger() would not
            // return.
            if (d->isVisible()) d->done(QDialog::Rejected);
        });
        item->trigger();
    }
};

TEST_F(TransitExportRoad, TheClientLoadIsShippedToTheSubcontractorWithItsProForma) {
    enterLoad();
    // The real preview, as the program shows it.
    report::SetReportPreviewer([](const report::ReportDocument& doc) {
        // Stored before the preview is shown, because the handler that saves the PDF reads it
        // while the preview is open. Each preview overwrites it, so the last one remains.
        previewedPdf = doc.pdfPath;
        report::ShowReportPreview(doc);
    });
    // One load line gives one transit row. This also stops the test here if enterLoad failed
    // inside its handler.
    ASSERT_EQ(rows("select * from FTRANS").size(), 1u)
        << Messages::shownTexts().join(L(" // ")).toStdString();
    ASSERT_EQ(stock(), L("50"));
    QAction* exports = w->menuItem(L("Esportazioni1"));
    ASSERT_TRUE(exports && exports->isEnabled());
    // Set at the end of the form's handler: it stays false if the form never opened or an ASSERT
    // cut the handler short.
    bool seen = false;
    whenModalNamed(L("FMERTRANS"), [&](QDialog* d) {
        auto* form = dynamic_cast<TransitExportForm*>(d);
        ASSERT_NE(form, nullptr);
        part<QPushButton>(d, "cxButton1")->click();
        ASSERT_TRUE(form->grid()->isOpen());
        ASSERT_EQ(form->grid()->model()->rowCount(), 1);
        EXPECT_FALSE(part<QPushButton>(d, "cxApriDDT")->isVisible());
        // The note and its pro-forma, to F2, dated as proposed (the load's date).
        whenModalNamed(L("FGenDoc"), [](QDialog* c) { part<QPushButton>(c, "confirmButton")->click(); });
        // Takes the row the list opens on. F2 is the only supplier seeded, and the C_FORNITORE
        // check at the end confirms the choice.
        whenModal<PartnerList>([](PartnerList* list) {
            QTest::mouseClick(part<QPushButton>(list, "selectButton"), Qt::LeftButton);
        });
        whenModalNamed(L("TF2DATE"), [](QDialog* c) { part<QPushButton>(c, "confirmButton")->click(); });
        whenModalNamed(L("TFDOCMOR"), [](QDialog* e) {
            typeIn(e, "DBCAspettoBeni", L("casse"));
            typeIn(e, "DBCA_Mezzo", L("V"));
            saveWithPrint(e, "the shipping note");
        });
        // The pro-forma's preview saves its PDF under the name proposed.
        whenModalNamed(L("TFDOCBOL"), [](QDialog* e) {
            // Armed inside the editor's handler, just before F7, since the preview opens during
            // that save.
            whenModalNamed(L("ReportPreview"), [](QDialog* p) {
                const QString proposed = previewedPdf;
                Messages::setNextFileName(proposed);
                if (auto* save = p->findChild<QAction*>(L("pdfAction")))
                    save->trigger();
                else
                    ADD_FAILURE() << "no \"Salva in PDF\" in the preview";
                // Reached even when the save action is missing, so the preview is closed in either
                // case.
                p->accept();
            });
            saveWithPrint(e, "the pro-forma");
        });
        // Runs the whole chain through the handlers armed above; when it returns, both documents
        // are made and the 50 received have gone out, 50 - 50 = 0.
        form->findChild<QAction*>(L("GeneraDDTdiSpediz1"))->trigger();
        EXPECT_EQ(stock(), L("0")) << Messages::shownTexts().join(L(" // ")).toStdString();
        EXPECT_TRUE(part<QPushButton>(d, "cxApriDDT")->isVisible());
        EXPECT_FALSE(form->findChild<QAction*>(L("GeneraDDTdiSpediz1"))->isEnabled());
        // The command refuses a row already shipped.
        Messages::clear();
        // Called directly because the action is now disabled: this reaches the method's own
        // refusal, which the menu would no longer let through.
        form->GenerateShippingDdt();
        EXPECT_EQ(Messages::lastText(), L("Attenzione ! Il Documento di Spedizione a Fornitore \r\nper il "
                                          "transito selezionato e' gia' stato emesso"));
        seen = true;
        d->reject();
    });
    exports->trigger();
    EXPECT_TRUE(seen);
    // The run must leave no transaction open, whichever dialogs it passed through.
    EXPECT_FALSE(dm->InTransaction());
    const auto transit = rows("select DDTSPED, FATTPRO, C_FORNITORE from FTRANS");
    ASSERT_EQ(transit.size(), 1u);
    EXPECT_EQ(transit[0].text(L("DDTSPED")).trimmed(), L("S"));
    EXPECT_EQ(transit[0].text(L("FATTPRO")).trimmed(), L("S"));
    EXPECT_EQ(transit[0].text(L("C_FORNITORE")).trimmed(), L("F2"));
    const auto proForma = rows("select N_DOCUMENTO, D_DOCUMENTO from FTESS where TIPO = 'FPF'");
    ASSERT_EQ(proForma.size(), 1u);
    // Named by the pro-forma's key, in the PDF folder.
    const QString pdf = DocumentPdfPath(L("F"), L("FPF"), L("F2"), proForma[0].date(L("D_DOCUMENTO")),
                                        proForma[0].text(L("N_DOCUMENTO")).trimmed());
    EXPECT_EQ(previewedPdf, pdf);
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(dir.filePath(L("PDFDocs"))).absoluteFilePath());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pdf.toStdString();
    // The signature that opens a PDF: an empty file or one of another kind fails here.
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
