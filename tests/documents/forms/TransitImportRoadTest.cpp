// Goods a subcontractor returns, as an operator passes them on in a database the program has just
// made: the subcontractor's invoice of 100 A100 loaded in Magazzino > Carico > Da fornitore, then
// Magazzino > "Merce in Transito per C/Lavoro " > "Importazioni" lists it; 60 of them go to their
// owner C1 with a client delivery note (stock moved), the notes are invoiced in one run and the
// import sheet is printed. A rerun while the note is open is refused.
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/LoadingDocumentEditor.h"
#include "documents/forms/TransitImportForm.h"
#include "output/forms/PrintConfirmDialog.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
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

// A document editor saved with "Stampa (F7)", the print confirmed.
void saveWithPrint(QDialog* editor, const char* what) {
    whenModal<PrintConfirmDialog>(
        [](PrintConfirmDialog* d) { QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton); });
    QTest::keyClick(editor, Qt::Key_F7);
    if (!editor->isVisible()) return;
    ADD_FAILURE() << what << " still open: " << Messages::shownTexts().join(L(" // ")).toStdString();
    Messages::setNextAnswer(Messages::Answer::Yes);
    editor->done(QDialog::Rejected);
}

class TransitImportRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwProduzione = true;
        Settings().SwDepositi = true;
        workInEuro();
        openMainWindow();
        w->ApplyModuleSwitches();
        seed({"insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('F2', 'TERZISTA SRL', 'N')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F2', '10')",
              "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1, "
              "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RD30', 'RIMESSA DIRETTA 30 GG', 'N', 'S', 1, 30, 100, "
              "'F', "
              "'F')",
              "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, PAGAMENTO) values ('C1', 'ROSSI "
              "SPA', 'N', "
              "'RD30')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMTEC, UMACQ, COD_IVA, PZ_IMPONIBILE) "
              "values "
              "('A100', 'STAFFA A100', 'C', 'PZ', 'PZ', 'A1', 10)",
              "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values ('A100', "
              "'B7', 2)",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMTEC, UMACQ, COD_IVA, PZ_IMPONIBILE) "
              "values "
              "('B7', 'LAMIERA B7', 'C', 'PZ', 'PZ', 'A1', 1.5)",
              "insert into FCLIXART (CL_CLIENTE, CL_CODART) values ('C1', 'A100')"});
        Messages::clear();
    }
    std::vector<db::Row> rows(const char* sql) { return dm->ReadRows(L(sql)); }
    QString stock() {
        const auto r =
            rows("select SA_QTA_GIAC from SALDIMAG where SA_CODICE_ART = 'A100' and SA_CODICE_MAG = "
                 "'GF-CMP'");
        return r.empty() ? L("none") : r.front().decimal(L("SA_QTA_GIAC")).normalized().toString();
    }
    // The subcontractor's invoice: F2, "FT 7", one line of 100 A100.
    void enterLoad() {
        QAction* item = documentItem("Doc_Dafornitore1", "EFT");
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled());
        whenModalNamed(L("FDOCCOE"), [](QDialog* d) {
            auto* editor = dynamic_cast<LoadingDocumentEditor*>(d);
            ASSERT_NE(editor, nullptr);
            typeIn(d, "editc_clifor", L("F2"));
            typeIn(d, "EditN_Documento", L("FT 7"));
            part<QPushButton>(d, "BTtestataok")->click();
            ASSERT_TRUE(editor->session().inLines()) << Messages::lastText().toStdString();
            ModalSteps<DocumentLineDialog> lines({[](DocumentLineDialog* l) {
                                                      typeIn(l, "cxCodArt", L("A100"));
                                                      typeIn(l, "cxQta", L("100"));
                                                      typeIn(l, "cxListNetto", L("8"));
                                                      QTest::keyClick(QApplication::focusWidget(),
                                                                      Qt::Key_Insert);
                                                  },
                                                  [](DocumentLineDialog* l) { l->reject(); }});
            editor->findChild<QAction*>(L("AggiungiRiga1"))->trigger();
            ASSERT_EQ(editor->session().lines().size(), 1u) << Messages::lastText().toStdString();
            whenModalNamed(L("FDOCCOE"), [](QDialog* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            part<QPushButton>(d, "BBConferma")->click();
            EXPECT_TRUE(editor->session().confirmed())
                << Messages::shownTexts().join(L(" // ")).toStdString();
            if (d->isVisible()) d->done(QDialog::Rejected);
        });
        item->trigger();
    }
};

TEST_F(TransitImportRoad, TheReturnedLoadIsPassedOnToItsOwnerInvoicedAndItsSheetPrinted) {
    enterLoad();
    ASSERT_EQ(stock(), L("100")) << Messages::shownTexts().join(L(" // ")).toStdString();
    QAction* imports = w->menuItem(L("Importazioni1"));
    ASSERT_TRUE(imports && imports->isEnabled());
    std::vector<report::ReportDocument> previewed;
    report::SetReportPreviewer([&](const report::ReportDocument& doc) { previewed.push_back(doc); });

    bool seen = false;
    whenModalNamed(L("FMERIMPO"), [&](QDialog* d) {
        auto* form = dynamic_cast<TransitImportForm*>(d);
        ASSERT_NE(form, nullptr);
        // "Per Fornitore" without a supplier: refused, the supplier box focused.
        part<QRadioButton>(d, "RbCliente")->click();
        part<QPushButton>(d, "cxButton1")->click();
        EXPECT_EQ(Messages::lastText(), L(" Cliente Richiesto"));
        typeIn(d, "cxCliente", L("F2"));
        EXPECT_EQ(part<QLineEdit>(d, "cxTextEdit2")->text(), L("TERZISTA SRL"));
        part<QPushButton>(d, "cxButton1")->click();
        ASSERT_TRUE(form->grid()->isOpen());
        ASSERT_EQ(form->grid()->model()->rowCount(), 1);
        EXPECT_EQ(form->grid()->currentRecord()->text(L("RAGIONESOCIALE")).trimmed(), L("TERZISTA SRL"));
        EXPECT_FALSE(part<QPushButton>(d, "cxApriDDT")->isVisible());

        // "Genera DDT a Clienti": no invoice now, the note dated today, 60 of the 100.
        whenModalNamed(L("Fimpo01"), [](QDialog* c) { part<QPushButton>(c, "confirmButton")->click(); });
        whenModalNamed(L("TF2DATE"), [](QDialog* c) { part<QPushButton>(c, "confirmButton")->click(); });
        whenModalNamed(L("ffseldett"), [](QDialog* s) {
            auto* grid = part<QTableWidget>(s, "cxGrid1");
            ASSERT_EQ(grid->rowCount(), 1);
            EXPECT_EQ(grid->item(0, 0)->text(), L("A100"));
            // Above the load: refused naming the field, the form stays.
            grid->item(0, 2)->setText(L("120"));
            part<QPushButton>(s, "BConferma")->click();
            EXPECT_EQ(Messages::lastText(),
                      L("Qta in DDT superiore alla quantità caricata (100.000) per l'articolo "
                        "A100 !"));
            ASSERT_TRUE(s->isVisible());
            grid->item(0, 2)->setText(L("60"));
            part<QPushButton>(s, "BConferma")->click();
        });
        // The note opens in its editor inside the run's transaction; saved as it is.
        whenModalNamed(L("TFDOCMOR"), [](QDialog* e) {
            // What the operator completes on the note's head.
            typeIn(e, "DBCAspettoBeni", L("scatole"));
            typeIn(e, "DBCA_Mezzo", L("V"));
            saveWithPrint(e, "the delivery note");
        });
        form->findChild<QAction*>(L("GeneraDDT"))->trigger();
        EXPECT_EQ(rows("select * from FTRANSIM").size(), 1u)
            << Messages::shownTexts().join(L(" // ")).toStdString();
        EXPECT_EQ(stock(), L("40"));
        ASSERT_EQ(form->ddtGrid()->model()->rowCount(), 1);
        EXPECT_TRUE(part<QPushButton>(d, "cxApriDDT")->isVisible());
        EXPECT_FALSE(form->findChild<QAction*>(L("GeneraDDT"))->isEnabled());

        // A second run on the same load is refused before anything is asked.
        Messages::clear();
        form->GenerateDdts();
        EXPECT_EQ(Messages::lastText(),
                  L("Operazione non possibile : esistono DDT a Cliente per il carico selezionato"));

        // The invoices of every open note in one run; the invoice opens in its editor, saved.
        whenModalNamed(L("FSCFATB"), [](QDialog* e) { saveWithPrint(e, "the invoice"); });
        form->findChild<QAction*>(L("GeneraFatture"))->trigger();
        EXPECT_EQ(form->invoiceGrid()->model()->rowCount(), 1)
            << Messages::shownTexts().join(L(" // ")).toStdString();
        EXPECT_FALSE(form->findChild<QAction*>(L("GeneraFatture"))->isEnabled());

        // The import sheet only: previewed, and its print confirmed.
        whenModalNamed(L("Fimpo01"), [](QDialog* c) {
            part<QCheckBox>(c, "cxFoglioImpo")->setChecked(true);
            part<QPushButton>(c, "confirmButton")->click();
        });
        Messages::setNextAnswer(Messages::Answer::Yes);
        form->findChild<QAction*>(L("GeneraFoglio"))->trigger();
        seen = true;
        d->reject();
    });
    imports->trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(dm->InTransaction());

    const auto notes = rows("select N_DOCUMENTO, DOCUMENTATA, D_DOCUMENTO from FTESS where TIPO = 'UCL'");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text(L("DOCUMENTATA")).trimmed(), L("S"));
    EXPECT_EQ(notes[0].date(L("D_DOCUMENTO")), Today);
    const auto invoices = rows("select N_DOCUMENTO, TOT_IMPONIBILE from FTESS where TIPO = 'FCL'");
    ASSERT_EQ(invoices.size(), 1u);
    EXPECT_EQ(rows("select * from FTRANSIM where DOCUMENTATA = 'S' and TIPOFATT = 'FCL'").size(), 1u);
    ASSERT_EQ(previewed.size(), 1u);
    const report::RecordedReport sheet = report::RecordReport(previewed.front());
    EXPECT_TRUE(sheet.contains(L("Materiale utilizzato per importare  ")));
    EXPECT_TRUE(sheet.contains(L("LAMIERA B7")));
    EXPECT_TRUE(sheet.contains(L("300.00"))); // 100 x 2 x 1.50
    EXPECT_TRUE(sheet.contains(L("<TOTALE>")));
}

TEST_F(TransitImportRoad, NothingIsPassedOnWithoutTheNotesOrAConfirmedPrintAndAnUntouchedLoadIsDeleted) {
    enterLoad();
    report::SetReportPreviewer([](const report::ReportDocument&) {});
    bool seen = false;
    whenModalNamed(L("FMERIMPO"), [&](QDialog* d) {
        auto* form = dynamic_cast<TransitImportForm*>(d);
        ASSERT_NE(form, nullptr);
        part<QPushButton>(d, "cxButton1")->click();
        ASSERT_EQ(form->grid()->model()->rowCount(), 1);
        const auto choose = [](std::initializer_list<const char*> names) {
            // Kept by value: the list given lives only as long as the call that gives it.
            return [boxes = std::vector<const char*>(names)](QDialog* c) {
                for (const char* box : boxes)
                    part<QCheckBox>(c, box)->setChecked(true);
                part<QPushButton>(c, "confirmButton")->click();
            };
        };
        // The print not confirmed: no note, even with "DDT a Cliente" checked.
        whenModalNamed(L("Fimpo01"), choose({"cxFoglioImpo", "cxDDT"}));
        Messages::setNextAnswer(Messages::Answer::No);
        form->findChild<QAction*>(L("GeneraFoglio"))->trigger();
        EXPECT_EQ(Messages::lastText(), L("Stampa Effettuata Correttamente ?"));
        // Invoices follow only a run of notes.
        whenModalNamed(L("Fimpo01"), choose({"cxFattura"}));
        form->findChild<QAction*>(L("GeneraFoglio"))->trigger();
        EXPECT_TRUE(rows("select * from FTRANSIM").empty());
        EXPECT_TRUE(rows("select * from FTESS").empty());
        // The load moved stock: its deletion warns first, then takes head and lines together.
        Messages::setNextAnswer(Messages::Answer::Yes);
        form->findChild<QAction*>(L("EliminaFattura"))->trigger();
        EXPECT_TRUE(Messages::lastText().startsWith(L("ATTENZIONE! Le giacenze degli articoli")));
        EXPECT_EQ(form->grid()->model()->rowCount(), 0);
        seen = true;
        d->reject();
    });
    w->menuItem(L("Importazioni1"))->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(rows("select * from FTEST").empty());
    EXPECT_TRUE(rows("select * from FDETT").empty());
    EXPECT_EQ(stock(), L("100")) << "the deletion leaves the stock to the operator, as it warned";
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
