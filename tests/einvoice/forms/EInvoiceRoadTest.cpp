// E-invoices as the operator makes them through the main window's menu on a database the program
// has made: an issued invoice converted by "Generazione fatture in formato elettronico (xml)",
// then its register row seen, its file opened and the row rebuilt in "Fatture Emesse in formato
// xml". The firm, the customer with his e-invoice address and the invoice are what the operator
// entered before.
#include "app/data/DataModule.h"
#include "app/framework/forms/dialogs/HtmlPageViewer.h"
#include "app/framework/forms/dialogs/TextDialog.h"
#include "app/framework/forms/dialogs/TextFileViewer.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridExportDialog.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "einvoice/EInvoiceBatch.h"
#include "einvoice/EInvoiceConfig.h"
#include "einvoice/forms/EInvoiceBatchForm.h"
#include "einvoice/forms/EInvoiceRegisterView.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

const QDate Today(2026, 3, 10);

class EInvoiceRoad : public ProgramRoadTest {
protected:
    EInvoiceRoad() : ProgramRoadTest(QDateTime(Today, QTime(9, 30))) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        saved_ = EInvoiceSettings();
        // What the operator entered before: the firm's data, a customer with his e-invoice
        // address, and an immediate invoice of one line at the ordinary rate.
        seed("update FDITT set RAGIONESOCIALE = 'ROSSI MECCANICA SRL', INDIRIZZO = 'VIA ROMA 1', LOCALITA = "
             "'MILANO', CAP = '20100', PROVINCIA = 'MI', CFISCALE = '01234567890', PIVA = '01234567890', "
             "REGIMEFISCALE = 'RF01' where CODDITTA = 1");
        seed("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, PARTITA_IVA, "
             "NAZIONALITA, NAZIONE, PERSONA_FISICA) values ('C001', 'BIANCHI & FIGLI SNC', 'VIA PO 2', "
             "'10121', "
             "'TORINO', 'TO', '09876543210', 'N', 'IT', 'N')");
        seed("insert into FANAC_FE (C_CLIFOR, CODDESTI) values ('C001', 'ABC1234')");
        seed("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, SCONTO, "
             "BOLLI, "
             "NAZIONALITA, SPESE_NOIVA, SPESE_IVA, PSPESE_IVA, RIF_REGF, TOT_IMPONIBILE, TOT_DOCUMENTO) "
             "values "
             "('FTI', 'C001', 'S', ?, '15', 'EU', 0, 0, 'N', 0, 0, 0, 1, 200, 244)",
             {Today});
        seed("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, "
             "DESCART, UNMISURA, QTA, LIST_NETTO, IMPORTO, IVA, COD_IVA) values ('FTI', 'C001', 'S', ?, "
             "'15', 1, "
             "'PERNO-8', 'PERNO D.8', 'PZ', 100, 2, 200, 22, 'A1')",
             {Today});
        openMainWindow(true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(LoadEInvoiceSettings(*dm).isEmpty());
        SetOpenWithShellHook([this](const QString& file) { opened << file; });
        // The user's own data folder of the program, here one of the test's.
        ASSERT_TRUE(pagesHome.isValid());
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", pagesHome.path().toLocal8Bit());
        savedAppName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(L("quarvo"));
        Messages::clear();
    }
    void TearDown() override {
        SetOpenWithShellHook({});
        if (savedDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome);
        QCoreApplication::setApplicationName(savedAppName);
        ProgramRoadTest::TearDown();
        EInvoiceSettings() = saved_;
    }
    void seed(const char* sql, const db::Params& params = {}) {
        ASSERT_EQ(dm->ExecSql(L("seed"), L(sql), params), QString());
    }

    QStringList opened;
    EInvoiceConfig saved_;
    QTemporaryDir pagesHome;
    QByteArray savedDataHome;
    QString savedAppName;
};

TEST_F(EInvoiceRoad, AnIssuedInvoiceIsConvertedAndItsRegisterRowShown) {
    EXPECT_TRUE(w->submenu(L("FattureElettroniche1"))->menuAction()->isVisible());
    QAction* generate = w->menuItem(L("FatturedaEmettere1"));
    ASSERT_TRUE(generate && generate->isEnabled());
    int seen = 0;
    QString log;
    whenModal<EInvoiceBatchForm>([&](EInvoiceBatchForm* f) {
        auto* grid = part<DataGrid>(f, "cxGrid1");
        ASSERT_EQ(grid->visibleRowCount(), 1);
        EXPECT_EQ(part<QLabel>(f, "STData")->text(), L("AL 10/03/2026"));
        EXPECT_EQ(part<QLabel>(f, "STPiva")->text(), L("IT01234567890"));
        EXPECT_FALSE(part<QPushButton>(f, "BBDocSenzaTDocSDI")->isVisible());
        auto* convert = part<QPushButton>(f, "BBGeneraEFatt");
        ASSERT_TRUE(convert->isVisible());
        Messages::setNextAnswer(Messages::Answer::Yes);
        // The run's log comes up in a window of its own as the run ends.
        whenModal<TextFileViewer>([&](TextFileViewer* v) {
            log = part<QPlainTextEdit>(v, "textView")->toPlainText();
            EXPECT_TRUE(v->windowTitle().startsWith(L("Esito della conversione delle fatture elettroniche")))
                << v->windowTitle().toStdString();
            ++seen;
            v->reject();
        });
        convert->click();
        EXPECT_TRUE(
            Messages::shownTexts().join(L("|")).contains(L("Avvio conversione delle 1 fatture emesse")));
        EXPECT_FALSE(convert->isVisible());
        EXPECT_FALSE(grid->isOpen() && grid->visibleRowCount() > 0);
        ++seen;
        part<QPushButton>(f, "btnClose")->click();
    });
    generate->trigger();
    ASSERT_EQ(seen, 2);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(log.contains(L("DI CUI: 1 CORRETTE E PRONTE PER L'INVIO E 0 DA CORREGGERE PER ERRORI.")))
        << log.toStdString();
    // The log names the file it wrote and its folder.
    EXPECT_TRUE(log.contains(L("FILE XML NELLA CARTELLA: ") +
                             QFileInfo(Settings().ProgramFolder + L("FATTURE_FE_OUT")).absoluteFilePath()))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QRegularExpression(
        L("FILE XML SCRITTO: IT01234567890_\\w+\\.xml \\(CLI:C001-TIPO:FTI-NUMERO:15\\)"))))
        << log.toStdString();

    whenModal<EInvoiceRegisterView>([&](EInvoiceRegisterView* v) {
        auto* grid = part<DataGrid>(v, "cxGrid1");
        ASSERT_EQ(grid->visibleRowCount(), 1);
        const db::Row* row = grid->currentRecord();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(L("N_DOCUMENTO")).trimmed(), L("15"));
        EXPECT_EQ(row->text(L("FATT_TIPO")), L("FE"));
        EXPECT_EQ(row->text(L("XML")), L("Si"));
        EXPECT_EQ(row->text(L("STATO")), L("------"));
        {
            // A file still waiting for its outcome is drawn in the open style.
            QTableView* view = grid->view();
            const QModelIndex cell = view->model()->index(0, grid->model()->columnIndex(L("STATO")));
            view->selectionModel()->clearSelection();
            const QImage shot = view->viewport()->grab().toImage();
            EXPECT_EQ(shot.pixelColor(view->visualRect(cell).topLeft() + QPoint(2, 2)),
                      QColor(0xFF, 0xFF, 0xC0));
        }
        const QString progressive = row->text(L("SDI_PROGRE"));
        EXPECT_EQ(part<QLabel>(v, "lblFattSel")->text(), L("FATT. ") + progressive);
        // The invoice is shown as a person reads it, through the stylesheet its file names, which
        // stands beside the file: in the program's own window, its page in the user's own folder.
        const QString pageFile =
            pagesHome.filePath(L("quarvo/fatture-elettroniche/IT01234567890_") + progressive + L(".html"));
        whenModal<HtmlPageViewer>([&](HtmlPageViewer* page) {
            const QString text = part<QTextBrowser>(page, "pageView")->toPlainText();
            EXPECT_TRUE(text.contains(L("FATTURA ELETTRONICA"))) << text.toStdString();
            EXPECT_TRUE(text.contains(L("BIANCHI & FIGLI SNC"))) << text.toStdString();
            EXPECT_TRUE(text.contains(L("PERNO D.8")));
            const QString files = part<QLabel>(page, "filesLabel")->text();
            EXPECT_TRUE(files.contains(L("FATTURE_FE_OUT/IT01234567890_") + progressive + L(".xml")))
                << files.toStdString();
            EXPECT_TRUE(files.contains(pageFile)) << files.toStdString();
            ++seen;
            page->accept();
        });
        part<QPushButton>(v, "btnShow")->click();
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(QFile::exists(pageFile)) << pageFile.toStdString();
        EXPECT_EQ(QFileInfo(QFileInfo(pageFile).absolutePath()).permissions() &
                      (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
        EXPECT_TRUE(QFile::exists(Settings().ProgramFolder +
                                  L("FATTURE_FE_OUT/Foglio_di_stile_fattura_ordinaria_ver1.2.2.xsl")));
        // The rebuild says what it wrote, and where.
        part<QPushButton>(v, "btnRigeneraXML")->click();
        EXPECT_EQ(Messages::lastText(),
                  L("XML della fattura rigenerato (Prg.SDI ") + progressive.trimmed() +
                      L("): file IT01234567890_") + progressive.trimmed() + L(".xml nella cartella ") +
                      QFileInfo(Settings().ProgramFolder + L("FATTURE_FE_OUT")).absoluteFilePath() + L("."));
        ASSERT_EQ(grid->visibleRowCount(), 1);
        EXPECT_EQ(grid->currentRecord()->text(L("SDI_PROGRE")), progressive);

        // The exchange system rejected the file: the reason is kept and the invoice is pending again.
        whenModal<TextDialog>([](TextDialog* d) {
            EXPECT_EQ(part<QLabel>(d, "captionLabel")->text(), L("DESCRIZIONE DEL MOTIVO DI SCARTO"));
            part<QPlainTextEdit>(d, "textEdit")->setPlainText(L("CODICE DESTINATARIO ERRATO"));
            part<QPushButton>(d, "confirmButton")->click();
        });
        Messages::setNextAnswer(Messages::Answer::Yes);
        part<QPushButton>(v, "bntFail")->click();
        EXPECT_TRUE(Messages::shownTexts().join(L("|")).contains(L("Scarto avvenuto correttamente!")))
            << Messages::shownTexts().join(L("|")).toStdString();
        EXPECT_FALSE(grid->isOpen() && grid->visibleRowCount() > 0);
        EXPECT_FALSE(part<QPushButton>(v, "bntFail")->isEnabled());
        ++seen;
        part<QPushButton>(v, "btnClose")->click();
    });
    w->menuItem(L("EFattureEmesse"))->trigger();
    EXPECT_EQ(seen, 4);
    const auto rejected = dm->ReadRows(L("select SDI_OK, DESC_ERR from FATT_FERR"));
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].integer(L("SDI_OK")), -10);
    EXPECT_EQ(rejected[0].text(L("DESC_ERR")), L("CODICE DESTINATARIO ERRATO"));
    EXPECT_EQ(PendingEInvoices(*dm, EInvoiceBatchPeriod(Today)).size(), 1u);
}

// A firm that gave its register office and number but no liquidation state: the run says which
// field of the firm's form to fill before any document is touched, and its log says the same.
TEST_F(EInvoiceRoad, IncompleteRegisterDataOfTheFirmAreToldBeforeTheRun) {
    seed("update FDITT set REAPR = 'MI', REANO = '123456', CAPITALESOC = 50000, STATOLIQUI = '' where "
         "CODDITTA = 1");
    SetIntesta(*dm);
    const QString told = L("manca il campo \"Stato liquidazione\" dell'iscrizione REA nei \"Dati di base "
                           "DITTA\" (menu Sistema)");
    int seen = 0;
    whenModal<EInvoiceBatchForm>([&](EInvoiceBatchForm* f) {
        auto* convert = part<QPushButton>(f, "BBGeneraEFatt");
        ASSERT_TRUE(convert->isVisible());
        whenModal<TextFileViewer>([&](TextFileViewer* v) {
            EXPECT_TRUE(part<QPlainTextEdit>(v, "textView")->toPlainText().contains(told));
            ++seen;
            v->reject();
        });
        convert->click();
        EXPECT_TRUE(Messages::shownTexts().join(L("|")).contains(told))
            << Messages::shownTexts().join(L("|")).toStdString();
        // Nothing was converted: the invoice is still there to convert.
        EXPECT_TRUE(convert->isVisible());
        EXPECT_EQ(part<DataGrid>(f, "cxGrid1")->visibleRowCount(), 1);
        ++seen;
        part<QPushButton>(f, "btnClose")->click();
    });
    w->menuItem(L("FatturedaEmettere1"))->trigger();
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(dm->ReadRows(L("select * from FATT_FE")).empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
