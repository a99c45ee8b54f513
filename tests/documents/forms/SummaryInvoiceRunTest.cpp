// The month-end summary invoice run as the operator drives it, on a database the program has
// just made: the customers, their payment and their delivery notes are what the operator
// entered before; the invoice type, its SDI type and its numbering come from the new
// installation.
#include "documents/forms/SummaryInvoiceForm.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/report/ReportPreview.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/StartUp.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

#include "support/FormDriver.h"
#include "support/FullDevice.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/ScreenTexts.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// Runs the real form against a fresh installation. Tests seed delivery notes with ddt(), queue the
// answers to the coming questions in Messages, press the button through generate() and then
// compare the database, the log, the PDFs and the messages with what was expected.
class SummaryInvoiceRunTest : public ProgramRoadTest {
protected:
    // The clock stands at 2 April 2024, 9:00. The form's default dates, the log's file name and
    // the "month before" (March, where ddt() puts its notes) all depend on this day.
    SummaryInvoiceRunTest() : ProgramRoadTest(QDateTime(QDate(2024, 4, 2), QTime(9, 0))) {}

    // The order matters: the base class makes the database, the firm's name is stored, the firm
    // and currency are read, and then the window opens. A fatal failure in the base set-up stops
    // here, before dm is used.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        // The firm as the operator filled it in at the first start, and its currency as the
        // start-up reads it.
        seed("update FDITT set RAGIONESOCIALE = 'OFFICINE VERDI SRL' where CODDITTA = 1");
        // Must come after the update above, or the firm would be loaded with its old name.
        LoadFirmAndCurrency(*dm);
        openMainWindow();
        // The program's report outputs, recorded (installed with the commands).
        report::SetReportPrinter([this](const report::ReportDocument& doc, const QString&) {
            printed << doc.name;
            return QString();
        });
        // Does nothing, so that a real run does not start a PDF viewer during the tests.
        report::SetPdfOpener([](const QString&) {});
        report::SetReportPreviewer([this](const report::ReportDocument& doc) { printed << doc.name; });
        // What the operator entered before: a payment, two customers, an article.
        seed("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1, "
             "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RD30', 'RIMESSA DIRETTA 30 GG', 'N', 'S', 1, 30, 100, "
             "'F', "
             "'F')");
        // Both customers pay with RD30, which has one instalment of 100 percent. An invoice
        // therefore posts a single row in FSCAD, and the tests count on that.
        seed("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, CONTO, C_SOTTOCONTO) "
             "values "
             "('C1', 'ROSSI SRL', 'RD30', 'N', '14', '1400001')");
        seed("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, CONTO, C_SOTTOCONTO) "
             "values "
             "('C2', 'BIANCHI SPA', 'RD30', 'N', '14', '1400002')");
        seed("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA) values ('PERNO-8', 'PERNO "
             "D.8', "
             "'C', 'PZ', 'A22')");
        // Drops whatever the start-up has shown, so that a test sees the messages of its own run.
        Messages::clear();
    }

    // ExecSql gives back an empty string on success and the error text otherwise. ASSERT_EQ leaves
    // just this helper when it fails; the calling test carries on with the failure recorded.
    void seed(const char* sql, const db::Params& params = {}) {
        ASSERT_EQ(dm->ExecSql(L("seed"), L(sql), params), QString());
    }
    // A delivery note of March 2024 as the delivery-note editor saves it: one line per VAT rate.
    void ddt(const char* customer, const char* number, int day, std::vector<int> rates = {22}) {
        // The day is the part that varies; month and year are fixed so that the notes fall inside
        // the form's default range of 1 to 31 March.
        const QDate date(2024, 3, day);
        seed("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, CO_PAGAMENTO, "
             "NAZIONALITA) "
             "values ('DDT', ?, 'N', ?, ?, 'RD30', 'N')",
             {L(customer), date, L(number)});
        int prog = 0;
        for (int rate : rates)
            seed("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                 "CODART, "
                 "DESCART, UNMISURA, QTA, LIST_NETTO, IMPORTO, IVA, COD_IVA) values ('DDT', ?, 'N', ?, ?, ?, "
                 "'PERNO-8', 'PERNO D.8', 'PZ', 10, 2, 20, ?, 'A22')",
                 {L(customer), date, L(number), ++prog, rate});
    }
    // Two customers, four delivery notes.
    void twoCustomers() {
        // Each customer ends up with two notes of 20 net at 22 percent: 40 + 8.80 = 48.80 per
        // invoice, and 97.60 for the two together. Several tests expect these amounts.
        ddt("C1", "B1", 5);
        ddt("C1", "B2", 12);
        ddt("C2", "B3", 6);
        ddt("C2", "B4", 20);
    }

    // A type printed in text mode, with the invoice layout the supervisor drew (`withEnd`: with
    // the rows printed at the end).
    void textPrintedType(bool withEnd) {
        // Changes the starter type, which otherwise prints as a PDF, so a test must call this
        // before it opens the form.
        seed("update FTIPDOC set TIPOSTAMPA = 'T' where CODICE = 'FTD'");
        seed("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID, MODLEN, TOP, BOTTOM, DETTAGLI) values "
             "('DDFA', 0, "
             "0, 0, 0, 72, 1, 0, 40)");
        seed("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID, DESCRIZIONE) values ('DEFA', 10, 1, 40, "
             "23, "
             "'descrizione')");
        seed(
            "insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID, DESCRIZIONE) values ('TEFA', 0, 1, 10, 9, "
            "'numero')");
        // Without this row the print fails at its end with "Errore in finestampa !", which one of
        // the tests below provokes on purpose.
        if (withEnd)
            seed("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID, DESCRIZIONE) values ('COFA', 60, 1, "
                 "10, "
                 "9, "
                 "'numero')");
    }

    // Takes the row counts of the tables a run writes to, the counts of marked notes and the
    // invoice counter. Two equal snapshots mean that these numbers agree; the contents of the rows
    // are not compared.
    std::map<QString, qint64> snapshot() {
        std::map<QString, qint64> s;
        for (const char* t : {"FTESS", "FDETS", "FTESS_DEXT", "FSCAD", "FMAILQUE"})
            s[L(t)] = dm->ReadOne(L("select count(*) as N from ") + L(t))->integer(L("N"));
        // Marking a note changes a column and not the number of rows, so the marked heads and
        // lines are counted separately.
        s[L("FTESS_S")] =
            dm->ReadOne(L("select count(*) as N from FTESS where DOCUMENTATA = 'S'"))->integer(L("N"));
        s[L("FDETS_S")] =
            dm->ReadOne(L("select count(*) as N from FDETS where DOCUMENTATA = 'S'"))->integer(L("N"));
        s[L("FNUMDOC")] = counter();
        return s;
    }
    // The last invoice number given out. It is 0 in a new installation, and the first invoice
    // takes number 1.
    qint64 counter() {
        return dm->ReadOne(L("select ND_PROGRESSIVO as N from FNUMDOC where ND_CODICE = 'FATTURE'"))
            ->integer(L("N"));
    }
    qint64 invoices() {
        return dm->ReadOne(L("select count(*) as N from FTESS where TIPO = 'FTD'"))->integer(L("N"));
    }

    // The form reads its settings and types while it opens, so rows and switches that a test needs
    // are put in place before this call.
    std::unique_ptr<SummaryInvoiceForm> openForm() {
        auto f = std::make_unique<SummaryInvoiceForm>(w.get());
        f->show();
        return f;
    }
    // Gives the field the focus before changing its text, as when the operator moves into it to
    // type.
    static void setText(QWidget* f, const char* name, const QString& text) {
        auto* e = part<QLineEdit>(f, name);
        e->setFocus();
        e->setText(text);
    }
    // The click returns when the run is over, questions included. Answers must therefore be queued
    // with setNextAnswer before this call, in the order in which the questions appear.
    static void generate(QWidget* f) { QTest::mouseClick(part<QPushButton>(f, "BitBtn1"), Qt::LeftButton); }
    // The form opens on a trial: a real run is chosen, with its print option.
    static void realRun(QWidget* f, const char* printOption) {
        // The real run has to be chosen first: while the trial is selected the print option
        // RBstampa is disabled, and a click on a disabled button has no effect.
        part<QRadioButton>(f, "RBReale")->click();
        part<QRadioButton>(f, printOption)->click();
    }
    // Sorted by name, and empty when the folder does not exist or holds no PDF.
    QStringList pdfs() {
        return QDir(dir.filePath(L("PDFDocs"))).entryList({L("*.pdf")}, QDir::Files, QDir::Name);
    }
    // The name carries the clock's day and the kind of customer. It does not follow the invoice
    // date: the test that invoices on 30/04/2024 reads this same file.
    QString logText() {
        QFile log(dir.filePath(L("LOGS/FRIE02042024_B2B.txt")));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
        return QString::fromUtf8(log.readAll());
    }

    // Names of the documents sent to the printer or to the preview. It stays empty when a run
    // prints nothing through the report outputs.
    QStringList printed;
};

TEST_F(SummaryInvoiceRunTest, OpensWithTheMonthBeforeATrialRunAndTheDeferredSdiType) {
    auto f = openForm();
    // With the clock at 2 April the invoice date is today and the range is the whole month before,
    // from its first to its last day.
    EXPECT_EQ(part<QLineEdit>(f.get(), "EDataFatt")->text(), L("02/04/2024"));
    EXPECT_EQ(part<QLineEdit>(f.get(), "EFromData")->text(), L("01/03/2024"));
    EXPECT_EQ(part<QLineEdit>(f.get(), "EToData")->text(), L("31/03/2024"));
    EXPECT_EQ(part<QComboBox>(f.get(), "cxCBTDFatt")->currentText(), L("FTD: FATTURA DIFFERITA"));
    EXPECT_TRUE(part<QComboBox>(f.get(), "cxCBTdSDI")->currentText().startsWith(L("TD24: ")));
    // A trial first: nothing printed, nothing kept.
    EXPECT_TRUE(part<QRadioButton>(f.get(), "RBProva")->isChecked());
    EXPECT_FALSE(part<QRadioButton>(f.get(), "RBReale")->isChecked());
    EXPECT_TRUE(part<QRadioButton>(f.get(), "RBnostampa")->isChecked());
    EXPECT_FALSE(part<QRadioButton>(f.get(), "RBstampa")->isEnabled());
    EXPECT_TRUE(part<QRadioButton>(f.get(), "RBClienteB2B")->isChecked());
    EXPECT_TRUE(part<QCheckBox>(f.get(), "DfxRaggruppate")->isChecked());
    EXPECT_FALSE(part<QPushButton>(f.get(), "BitBtn3")->isEnabled());
    // The starter type prints as a PDF: a real run prints, the preview and no print offered.
    part<QRadioButton>(f.get(), "RBReale")->click();
    // Leaving the trial moves the choice from no print to print by itself; nobody has clicked
    // RBstampa.
    EXPECT_TRUE(part<QRadioButton>(f.get(), "RBstampa")->isChecked());
    EXPECT_TRUE(part<QRadioButton>(f.get(), "RBconanteprima")->isEnabled());
    EXPECT_TRUE(part<QRadioButton>(f.get(), "RBnostampa")->isEnabled());
}

TEST_F(SummaryInvoiceRunTest, BadInputIsRefusedBeforeAnythingIsWritten) {
    twoCustomers();
    // Set before the form opens, because the last part of the test selects the
    // public-administration kind.
    Settings().SwFatturePA = true;
    auto f = openForm();
    // Taken after the notes are seeded, so that the final comparison covers just what the refused
    // runs might have written.
    const auto before = snapshot();
    // Each row spoils one field: an unknown customer, a day that does not exist, a date with a
    // trailing letter, an empty date, a start (01/04) after the end (31/03), and an end (03/04)
    // after the invoice date (02/04).
    struct Case {
        const char* edit;
        const char* text;
        const char* message;
    } cases[] = {
        {"Edit1", "NOBODY", "Cliente inesistente !"},
        {"EDataFatt", "31/02/2024", "Data fatture errata !"},
        {"EFromData", "10/03/2024x", "Data inizio errata !"},
        {"EToData", "", "Data fine errata !"},
        {"EFromData", "01/04/2024", "Intervallo date errato !"},
        {"EToData", "03/04/2024", "Intervallo date o data fattura errato/a (a data DDT > data fattura) !"},
    };
    for (const Case& c : cases) {
        // Puts good values back in all four fields before one is spoiled, or the error of the
        // previous case would be reported again.
        setText(f.get(), "EDataFatt", L("02/04/2024"));
        setText(f.get(), "EFromData", L("01/03/2024"));
        setText(f.get(), "EToData", L("31/03/2024"));
        part<QLineEdit>(f.get(), "Edit1")->clear();
        setText(f.get(), c.edit, L(c.text));
        // Cleared so that the last message belongs to this case. No answer is queued, since the
        // refusal comes before the confirmation question.
        Messages::clear();
        generate(f.get());
        EXPECT_EQ(Messages::lastText(), L(c.message)) << c.edit << " " << c.text;
        EXPECT_FALSE(f->running());
    }
    // An invoice type without deferred SDI types.
    part<QLineEdit>(f.get(), "EToData")->setText(L("31/03/2024"));
    // The line above takes back the 03/04/2024 left by the last case. With valid dates, the empty
    // list of SDI types is what the run has to refuse.
    part<QComboBox>(f.get(), "cxCBTdSDI")->clear();
    Messages::clear();
    generate(f.get());
    EXPECT_EQ(Messages::lastText(), L("Tipo fattura SDI errata !"));
    // The public-administration kind takes public-administration customers only.
    part<QRadioButton>(f.get(), "RBClientePA")->click();
    EXPECT_FALSE(part<QRadioButton>(f.get(), "RBClienteB2B")->isChecked());
    // C1 exists, so the refusal is about its kind and not about an unknown code. The Return key
    // sets off the check, which also empties the field.
    setText(f.get(), "Edit1", L("C1"));
    Messages::clear();
    QTest::keyClick(part<QLineEdit>(f.get(), "Edit1"), Qt::Key_Return);
    EXPECT_EQ(Messages::lastText(), L("Il cliente deve essere un cliente PA!"));
    EXPECT_TRUE(part<QLineEdit>(f.get(), "Edit1")->text().isEmpty());
    // One comparison at the end covers the refusals of the loop and the SDI one together.
    EXPECT_EQ(snapshot(), before);
}

// On a 1366x768 screen the customers to invoice show every column, the agency too, however long
// their names, payments and banks read; a long cell reads whole in its tooltip.
TEST_F(SummaryInvoiceRunTest, TheCustomersToInvoiceShowTheAgencyAt1366x768) {
    // Long texts in the customer, payment, bank and agency columns make the grid compete for
    // width; with short ones the columns would fit without effort.
    seed("update FANAC set RAGIONESOCIALE = 'OFFICINE MECCANICHE DI PRECISIONE ROSSI' "
         "where C_CLIFOR = 'C1'");
    seed("update FPAGA set D_PAGAMENTO = 'RIM. DIRETTA 30 GG D.F. F.M.'");
    ddt("C1", "B1", 5);
    // Needs no condition, because B1 is the one document in the table at this point.
    seed("update FTESS set BANCA_APPOGGIO = 'BPM', BANCA_AGENZIA = 'FILIALE DI BERGAMO CENTRO', "
         "BANCA_ABI_CAB = '0542811101'");
    auto f = openForm();
    // The full width of the screen, with the height reduced to leave room for the bars around the
    // window.
    f->resize(1366, 680);
    part<QRadioButton>(f.get(), "RBProva")->click();
    Messages::setNextAnswer(Messages::Answer::Yes); // Conferma ?
    generate(f.get());
    // Lets pending layout and resize events run, so that the positions measured below are the
    // final ones.
    QCoreApplication::processEvents();
    auto* grid = part<QTableWidget>(f.get(), "cxGrid2");
    ASSERT_EQ(grid->rowCount(), 1) << Messages::shownTexts().join(L(" // ")).toStdString();
    const QHeaderView* h = grid->horizontalHeader();
    const int agency = 3;
    ASSERT_EQ(grid->model()->headerData(agency, Qt::Horizontal).toString(), L("Agenzia"));
    // The column's left edge plus its width is its right edge, which must not pass the visible
    // area of the grid.
    EXPECT_LE(h->sectionViewportPosition(agency) + h->sectionSize(agency), grid->viewport()->width());
    // A maximum of 0 means that there is nothing to scroll to sideways, so no other column is out
    // of sight either.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(test::CutHeadings(f.get()).isEmpty()) << test::CutHeadings(f.get()).join(u'\n').toStdString();
    // The cell may cut the name short, so the full text is looked for in the tooltip.
    EXPECT_TRUE(grid->item(0, 0)->toolTip().contains(L("OFFICINE MECCANICHE DI PRECISIONE")));
}

TEST_F(SummaryInvoiceRunTest, TestModeBuildsEverythingAndLeavesTheDatabaseUnchanged) {
    twoCustomers();
    auto f = openForm();
    part<QRadioButton>(f.get(), "RBProva")->click();
    // The numbers before the trial, the invoice counter among them; a trial that used up a number
    // would show here.
    const auto before = snapshot();
    // A trial asks one question. The one about archiving the documents belongs to a real run.
    Messages::setNextAnswer(Messages::Answer::Yes); // Conferma ?
    generate(f.get());
    EXPECT_TRUE(Messages::shownTexts().contains(L("Prova terminata, ripristino archivi.")))
        << Messages::shownTexts().join(L(" // ")).toStdString();
    // The confirmation names the types with their meaning.
    EXPECT_TRUE(
        Messages::shownTexts().value(0).contains(L(" FATTURE DI PROVA (FTD: FATTURA DIFFERITA - TD24: ")))
        << Messages::shownTexts().value(0).toStdString();
    EXPECT_EQ(snapshot(), before);
    // The restore must also close the transaction, or later work would go on inside it.
    EXPECT_FALSE(dm->InTransaction());
    // The log is a file and is not undone with the database, so it still reports the four notes
    // the trial worked through.
    EXPECT_TRUE(logText().contains(L(" TOTALE BOLLE ELABORATE: 4")));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(SummaryInvoiceRunTest, RealModeKeepsTheInvoicesAndTheirPdfOnlyWhenThePrintIsConfirmed) {
    // The refused pass comes first and has to leave the counter at 0, so that the confirmed pass
    // can find it at exactly 2 after its two invoices.
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed);
        twoCustomers();
        auto f = openForm();
        realRun(f.get(), "RBstampa");
        Messages::clear();
        // Answers are used in the order they are queued: the first starts the run, the second
        // replies to the question about archiving after the print.
        Messages::setNextAnswer(Messages::Answer::Yes); // Conferma ?
        Messages::setNextAnswer(confirmed ? Messages::Answer::Yes : Messages::Answer::No);
        generate(f.get());
        const QStringList shown = Messages::shownTexts();
        EXPECT_TRUE(shown.contains(L("Stampa effettuata ?.  Archiviare documenti ?")));
        EXPECT_FALSE(dm->InTransaction());
        if (!confirmed) {
            EXPECT_EQ(shown.last(), L("Elaborazione annullata: nessuna fattura conservata."));
            EXPECT_EQ(invoices(), 0);
            // The PDFs of the invoices undone go with them.
            EXPECT_EQ(pdfs(), QStringList());
            // The number goes back together with the invoices, so the next run starts again from 1
            // without a gap.
            EXPECT_EQ(counter(), 0);
            EXPECT_EQ(
                dm->ReadOne(L("select count(*) as N from FDETS where DOCUMENTATA = 'S'"))->integer(L("N")),
                0);
            // Removes the four notes, because the next pass writes the same ones again.
            seed("delete from FDETS");
            seed("delete from FTESS");
            continue;
        }
        EXPECT_EQ(shown.last(), L("Elaborazione terminata."));
        EXPECT_EQ(invoices(), 2);
        // One PDF for each invoice, and one invoice for each customer, since the two notes of a
        // customer are grouped.
        EXPECT_EQ(pdfs().size(), 2) << pdfs().join(L(" ")).toStdString();
        EXPECT_EQ(counter(), 2);
        EXPECT_EQ(dm->ReadOne(L("select count(*) as N from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'S'"))
                      ->integer(L("N")),
                  4);
        // One due date per invoice, as RD30 has a single instalment.
        EXPECT_EQ(dm->ReadOne(L("select count(*) as N from FSCAD"))->integer(L("N")), 2);
        EXPECT_TRUE(part<QPushButton>(f.get(), "BRiassunto")->isEnabled());
        EXPECT_TRUE(logText().contains(L(" TOTALE BOLLE ELABORATE: 4")));
    }
}

TEST_F(SummaryInvoiceRunTest, AFailureInTheSecondInvoiceKeepsTheFirstWholeWhenAskedNotToUndo) {
    ddt("C1", "B1", 5);
    ddt("C1", "B2", 12);
    // Six VAT rates over the second customer's notes: refused when its invoice closes, after
    // its head and lines have been written and its notes marked.
    ddt("C2", "B3", 6, {22, 10, 4});
    // The two notes have three different rates each, and the six meet when they are grouped into
    // one invoice. Neither note alone has as many.
    ddt("C2", "B4", 20, {5, 0, 7});
    auto f = openForm();
    realRun(f.get(), "RBnostampa");
    // Yes starts the run. The No answers the question asked after the failure, and it keeps what
    // was finished before it.
    Messages::setNextAnswer(Messages::Answer::Yes); // Conferma ?
    Messages::setNextAnswer(Messages::Answer::No);  // Annullare anche le fatture fatte ... ?
    generate(f.get());
    const QStringList shown = Messages::shownTexts();
    EXPECT_TRUE(shown.contains(L("Cliente :C2 Troppe aliquote !"))) << shown.join(L(" // ")).toStdString();
    EXPECT_TRUE(shown.contains(L("Annullare anche le fatture fatte fino a questo momento ?")));
    // What was kept, and the customer and note the run stopped at.
    EXPECT_EQ(shown.last(),
              L("Elaborazione interrotta al cliente C2 BIANCHI SPA, DDT n. B4 del 20/03/2024.\r\n"
                "Conservata 1 fattura (n. 1), DDT fatturati: 2."));
    EXPECT_FALSE(dm->InTransaction());
    const auto heads =
        dm->ReadRows(L("select C_CLIFOR, N_DOCUMENTO, TOT_DOCUMENTO from FTESS where TIPO = 'FTD'"));
    // The second invoice had its head written already when it was refused, so a single head shows
    // that this unfinished work was taken back.
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].text(L("C_CLIFOR")).trimmed(), L("C1"));
    // Two lines of 20 net make 40, and 22 percent adds 8.80.
    EXPECT_EQ(heads[0].decimal(L("TOT_DOCUMENTO")), D("48.8"));
    // The two notes hold one article line each, yet the invoice has four lines, so the run adds
    // lines of its own. None of the second customer's lines may be among them.
    EXPECT_EQ(dm->ReadOne(L("select count(*) as N from FDETS where TIPO = 'FTD'"))->integer(L("N")), 4);
    // The second customer's 3 + 3 lines are open again for the next run, although they had been
    // marked before the failure.
    EXPECT_EQ(dm->ReadOne(L("select count(*) as N from FDETS where TIPO = 'DDT' and DOCUMENTATA = 'N'"))
                  ->integer(L("N")),
              6);
    // The counter matches the one invoice kept; the failed one has not used up a number.
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(dm->ReadOne(L("select count(*) as N from FSCAD"))->integer(L("N")), 1);
}

TEST_F(SummaryInvoiceRunTest, AnEmptyRangeLogsNoNoteAndTheToDateMayBeTheInvoiceDate) {
    twoCustomers();
    auto f = openForm();
    realRun(f.get(), "RBnostampa");
    // The invoice date and the end of the range are the same day. The check refuses an end later
    // than the invoice date, so equal dates pass. The notes are from March and fall outside April.
    setText(f.get(), "EDataFatt", L("30/04/2024"));
    setText(f.get(), "EFromData", L("01/04/2024"));
    setText(f.get(), "EToData", L("30/04/2024"));
    // The first answer confirms the run and the second the archiving, a question that is asked
    // even when no invoice was made.
    Messages::setNextAnswer(Messages::Answer::Yes);
    Messages::setNextAnswer(Messages::Answer::Yes);
    generate(f.get());
    EXPECT_TRUE(Messages::shownTexts().contains(L("Stampa effettuata ?.  Archiviare documenti ?")))
        << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(Messages::lastText(), L("Elaborazione terminata."));
    const QString log = logText();
    // The heading and the total are written also when there is nothing between them, so an empty
    // run still leaves a complete log.
    EXPECT_TRUE(log.startsWith(L("==========================\r\n=== 1. CLIENTI B2B/B2C ===\r\n")));
    EXPECT_TRUE(log.endsWith(L("=============================\r\n TOTALE BOLLE ELABORATE: 0\r\n"
                               "=============================\r\n")));
    EXPECT_EQ(invoices(), 0);
}

TEST_F(SummaryInvoiceRunTest, TestModePrintsTextInvoicesToTheTestFile) {
    // Called before the form opens, with the closing row, so that the print can reach its end.
    textPrintedType(true);
    ddt("C1", "B1", 5);
    // Removes an earlier output, so that the text read below can only come from this run.
    QFile::remove(dir.filePath(L("zelpr.txt")));
    auto f = openForm();
    part<QRadioButton>(f.get(), "RBProva")->click();
    const auto before = snapshot();
    Messages::setNextAnswer(Messages::Answer::Yes);
    generate(f.get());
    EXPECT_EQ(Messages::lastText(), L("Prova terminata, ripristino archivi."))
        << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(snapshot(), before);
    // The text output of a trial goes to this file instead of a printer, and it stays there after
    // the database has been restored.
    QFile out(dir.filePath(L("zelpr.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(out.readAll());
    // The invoice names the delivery note it comes from, with number and date, ahead of the goods.
    EXPECT_TRUE(text.contains(L(">DDT n.B1 del 05/03/2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(L("-- CONTRIBUTO CONAI ASSOLTO --")));
}

TEST_F(SummaryInvoiceRunTest, ATextPrintThatStopsSaysWhereAndWhyAndNothingIsKept) {
    // Checked first, because the first case depends on a device that refuses writes for lack of
    // space.
    ASSERT_TRUE(test::IsTheFullDevice());
    struct Case {
        bool fullOutput; // the printer takes no more bytes
        bool withEnd;
        QString told;
    };
    // The first case fails while the lines are sent, and its message gives the reason and the
    // file. The second has a working output but no closing row in the layout, so it fails at the
    // end of the print.
    const Case cases[] = {
        {true, true,
         L("Errore in Stampa dettaglio !\r\nErrore invio dati alla stampante\r\nScrittura su ") +
             dir.filePath(L("zelpr.txt")) + L(" non riuscita: spazio esaurito sul dispositivo")},
        {false, false, L("Errore in finestampa !")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        // The layout rows go too, since textPrintedType() inserts them again for each case and
        // they would otherwise be doubled.
        seed("delete from FCFST");
        seed("delete from FDETS");
        seed("delete from FTESS");
        textPrintedType(c.withEnd);
        ddt("C1", "B1", 5);
        const QString output = dir.filePath(L("zelpr.txt"));
        QFile::remove(output);
        // With the link in place, whatever the form writes to its usual output file ends up on the
        // full device.
        if (c.fullOutput) {
            ASSERT_TRUE(QFile::link(QString::fromLatin1(test::FullDevicePath), output));
        }
        auto f = openForm();
        part<QRadioButton>(f.get(), "RBProva")->click();
        const auto before = snapshot();
        Messages::clear();
        Messages::setNextAnswer(Messages::Answer::Yes);
        // Even with No as the second answer the snapshots below must agree: a trial keeps nothing,
        // whether it ends well or fails.
        Messages::setNextAnswer(Messages::Answer::No);
        generate(f.get());
        const QStringList shown = Messages::shownTexts();
        EXPECT_TRUE(shown.contains(c.told)) << shown.join(L(" // ")).toStdString();
        EXPECT_TRUE(shown.join(L(" // ")).contains(L("Errore in stampa !")))
            << shown.join(L(" // ")).toStdString();
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(dm->InTransaction());
        // The form goes first, so that it no longer holds the output when the file is removed.
        // Removing a link deletes the link and leaves the device alone.
        f.reset();
        QFile::remove(output);
    }
}

TEST_F(SummaryInvoiceRunTest, InterruptStopsTheRunAndRiassuntoShowsTheLog) {
    twoCustomers();
    auto f = openForm();
    realRun(f.get(), "RBnostampa");
    Messages::setNextAnswer(Messages::Answer::Yes); // Conferma ?
    Messages::setNextAnswer(Messages::Answer::Yes); // Annullare l'operazione  ?
    Messages::setNextAnswer(Messages::Answer::Yes); // Annullare anche le fatture fatte ... ?
    // The operator presses "Interrompi !" as soon as the run lets the window work.
    QPushButton* interrupt = part<QPushButton>(f.get(), "BitBtn3");
    // A queued call waits in the event loop until the run processes events. A direct click here
    // would do nothing, because the button is disabled until a run is under way. Nothing between
    // this line and generate() may process events, or the click would be lost.
    QMetaObject::invokeMethod(
        interrupt, [interrupt] { interrupt->click(); }, Qt::QueuedConnection);
    generate(f.get());
    const QStringList shown = Messages::shownTexts();
    EXPECT_TRUE(shown.contains(L("Annullare l'operazione  ?"))) << shown.join(L(" // ")).toStdString();
    EXPECT_TRUE(shown.contains(L("Stampa interrotta !")));
    // The run stops at the first customer, before an invoice is complete, so the closing message
    // names C1 and keeps nothing.
    EXPECT_TRUE(shown.last().startsWith(L("Elaborazione annullata al cliente C1 ROSSI SRL")))
        << shown.last().toStdString();
    EXPECT_TRUE(shown.last().endsWith(L(": nessuna fattura conservata.")));
    EXPECT_EQ(invoices(), 0);
    // No number may be used up by the invoice that was interrupted.
    EXPECT_EQ(counter(), 0);
    EXPECT_FALSE(dm->InTransaction());

    // The handler is set up before the button is pressed, because the press opens a modal window
    // and does not return until that is closed. The handler's reject() closes it.
    whenModalNamed<QDialog>(L("TFSHOWMEMO"), [this](QDialog* viewer) {
        EXPECT_EQ(viewer->windowTitle(), L("Riassunto delle fatture riepilogative - FRIE02042024_B2B.txt"));
        EXPECT_TRUE(
            part<QPlainTextEdit>(viewer, "textView")->toPlainText().contains(L("TOTALE BOLLE ELABORATE: 0")));
        viewer->reject();
    });
    QTest::mouseClick(part<QPushButton>(f.get(), "BRiassunto"), Qt::LeftButton);
}

// The road through the menu: two delivery notes of one customer invoiced in real mode with the
// starter type's print, the notes marked, the schedule posted.
TEST_F(SummaryInvoiceRunTest, FromTheMenuTwoNotesOfOneCustomerBecomeOneInvoice) {
    // One customer alone, so the two notes must come together in a single invoice.
    ddt("C1", "B1", 5);
    ddt("C1", "B2", 12);
    w->show();
    QCoreApplication::processEvents();
    // Cleared before the menu is used, so that the first message checked below is the advice shown
    // on the way into the form.
    Messages::clear();
    QAction* item = w->menuItem(L("Fattureriepilogative1"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    // Registered before the menu item is triggered: trigger() returns when the form closes, so the
    // work inside the form has to be done by this handler.
    whenModal<SummaryInvoiceForm>([](SummaryInvoiceForm* f) {
        // No print option is clicked here. The starter type's own choice, to print, applies as
        // soon as the real run is selected.
        part<QRadioButton>(f, "RBReale")->click();
        Messages::setNextAnswer(Messages::Answer::Yes); // Conferma ?
        Messages::setNextAnswer(Messages::Answer::Yes); // Stampa effettuata ?
        QTest::mouseClick(part<QPushButton>(f, "BitBtn1"), Qt::LeftButton);
        EXPECT_EQ(Messages::lastText(), L("Elaborazione terminata."))
            << Messages::shownTexts().join(L(" // ")).toStdString();
        QTest::mouseClick(part<QPushButton>(f, "Button2"), Qt::LeftButton);
        // If the form's own button does not close it, the test records a failure and closes it by
        // force; otherwise trigger() would wait forever.
        if (f->isVisible()) {
            ADD_FAILURE() << "the form is still open";
            f->done(QDialog::Rejected);
        }
    });
    item->trigger();
    EXPECT_TRUE(Messages::shownTexts().first().contains(L("FATTURE RIEPILOGATIVE: E' CONSIGLIABILE")));
    EXPECT_FALSE(dm->InTransaction());
    const auto heads = dm->ReadRows(L("select * from FTESS where TIPO = 'FTD'"));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].text(L("N_DOCUMENTO")).trimmed(), L("1"));
    EXPECT_EQ(heads[0].date(L("D_DOCUMENTO")), QDate(2024, 4, 2));
    EXPECT_EQ(heads[0].decimal(L("TOT_DOCUMENTO")), D("48.8"));
    EXPECT_EQ(heads[0].integer(L("RIF_REGF")), 24);
    // The lines of the notes carry the number of the invoice that took them, besides the mark.
    EXPECT_EQ(dm->ReadOne(L("select count(*) as N from FDETS where TIPO = 'DDT' and DOCUMENTATA = 'S' and "
                            "NU_DOCUMENTO = '1'"))
                  ->integer(L("N")),
              2);
    const auto due = dm->ReadRows(L("select D_SCADENZA, IMPORTO_ATTIVO from FSCAD"));
    ASSERT_EQ(due.size(), 1u);
    // The single instalment is the whole total of the invoice, VAT included: 40 + 8.80.
    EXPECT_EQ(due[0].decimal(L("IMPORTO_ATTIVO")), D("48.8"));
    // The recording printer set in SetUp received the document.
    EXPECT_FALSE(printed.isEmpty()) << "the invoice was printed";
}

// No printer on this computer: the print system is pointed at a server that does not exist, and
// the program's own printer output is in place. The first invoice is complete and written as a
// PDF when its print fails; the run stops there and the operator keeps it or undoes everything.
TEST_F(SummaryInvoiceRunTest, APrintWithNoPrinterSaysWhyAndTheInvoiceIsKeptWholeOrUndoneWithItsPdf) {
    // The path lies in the test's own folder and no server listens there, so printers installed on
    // the machine running the tests cannot be found. PRINTER and LPDEST could name a default one
    // and are removed as well.
    qputenv("CUPS_SERVER", dir.filePath(L("nessun-server-di-stampa.sock")).toLocal8Bit());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    // Takes the place of the recorder from SetUp, which reports success and would hide the
    // failure.
    report::SetReportPrinter([](const report::ReportDocument& doc, const QString& name) {
        return report::PrintReportOn(doc, name);
    });
    // The invoice is kept in the first pass and undone in the second. The clean-up at the end of
    // the first pass is what lets the second expect number 1 and an empty PDF folder.
    for (const bool undo : {false, true}) {
        SCOPED_TRACE(undo);
        twoCustomers();
        auto f = openForm();
        realRun(f.get(), "RBstampa");
        Messages::clear();
        Messages::setNextAnswer(Messages::Answer::Yes);                               // Conferma ?
        // The print has failed, so the second question is about undoing the finished invoices and
        // not about archiving.
        Messages::setNextAnswer(undo ? Messages::Answer::Yes : Messages::Answer::No); // Annullare anche ... ?
        generate(f.get());
        const QStringList shown = Messages::shownTexts();
        const QString all = shown.join(L(" // "));
        EXPECT_TRUE(all.contains(L("Errore di stampa: nessuna stampante installata in questo computer.")))
            << all.toStdString();
        EXPECT_TRUE(
            all.contains(L("La fattura n. 1 del 02/04/2024 di ROSSI SRL e' completa ma non stampata.")));
        EXPECT_TRUE(shown.contains(L("Annullare anche le fatture fatte fino a questo momento ?")));
        EXPECT_FALSE(dm->InTransaction());
        // Read once here for the two outcomes: both must be 0 after an undo, and 2 notes with 1
        // due date when the invoice is kept.
        const qint64 marked =
            dm->ReadOne(L("select count(*) as N from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'S'"))
                ->integer(L("N"));
        const qint64 due = dm->ReadOne(L("select count(*) as N from FSCAD"))->integer(L("N"));
        if (undo) {
            // B2 is the last note of the first customer. The invoice is printed after its last
            // note, so that is where the run stops.
            EXPECT_EQ(shown.last(),
                      L("Elaborazione annullata al cliente C1 ROSSI SRL, DDT n. B2 del 12/03/2024: "
                        "nessuna fattura conservata."));
            EXPECT_EQ(invoices(), 0);
            EXPECT_EQ(counter(), 0);
            EXPECT_EQ(marked, 0);
            EXPECT_EQ(due, 0);
            // The PDF was written before the print was tried, so undoing the invoice has to delete
            // the file too.
            EXPECT_EQ(pdfs(), QStringList());
            continue;
        }
        // The kept invoice is listed again as still to be printed, so the operator knows which
        // number to print later.
        EXPECT_EQ(shown.last(),
                  L("Elaborazione interrotta al cliente C1 ROSSI SRL, DDT n. B2 del 12/03/2024.\r\n"
                    "Conservata 1 fattura (n. 1), DDT fatturati: 2.\r\n"
                    "Da stampare (stampa non riuscita): n. 1."));
        // The first customer's invoice whole: totals, due date, its notes marked; the second
        // customer's notes wait for the next run.
        const auto heads =
            dm->ReadRows(L("select C_CLIFOR, N_DOCUMENTO, TOT_DOCUMENTO from FTESS where TIPO = 'FTD'"));
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_EQ(heads[0].text(L("C_CLIFOR")).trimmed(), L("C1"));
        EXPECT_EQ(heads[0].decimal(L("TOT_DOCUMENTO")), D("48.8"));
        EXPECT_EQ(counter(), 1);
        // The first customer's two notes; those of the second were not reached.
        EXPECT_EQ(marked, 2);
        EXPECT_EQ(due, 1);
        EXPECT_EQ(pdfs().size(), 1) << pdfs().join(L(" ")).toStdString();
        // The file name ends with the number of the invoice.
        EXPECT_TRUE(pdfs().value(0).endsWith(L("_1.pdf"))) << pdfs().join(L(" ")).toStdString();
        // Nothing else of the run is left over for the next one.
        seed("delete from FSCAD");
        seed("delete from FDETS");
        seed("delete from FTESS");
        // Back to 0, so that the invoice of the second pass is number 1 again, as the messages
        // checked above expect.
        seed("update FNUMDOC set ND_PROGRESSIVO = 0 where ND_CODICE = 'FATTURE'");
        // Files are not covered by the deletes above. A PDF left here would make the empty list
        // expected after the undo fail.
        for (const QString& pdf : pdfs())
            QFile::remove(dir.filePath(L("PDFDocs/")) + pdf);
    }
}

// On a 1366x768 screen, less the taskbar and the title bar: every heading of the two grids is
// whole, the grids keep rows in sight and the run's totals show without scrolling; the grids
// say what the codes mean.
TEST_F(SummaryInvoiceRunTest, OnA1366x768ScreenHeadingsAreWholeAndTotalsInSight) {
    twoCustomers();
    // Every kind offered: the tallest the form gets.
    Settings().SwRiepilogoB2B = true;
    // Both switches are set before the form opens, which is when it decides what to offer.
    Settings().SwFatturePA = true;
    auto f = openForm();
    const QSize screen(1366, 690);
    // A window cannot be made smaller than its layout's minimum, so this is checked before the
    // resize; a larger minimum would push the form off the screen.
    EXPECT_LE(f->minimumSizeHint().width(), screen.width());
    EXPECT_LE(f->minimumSizeHint().height(), screen.height());
    f->resize(screen);
    Messages::setNextAnswer(Messages::Answer::Yes); // Conferma ? (a trial)
    generate(f.get());
    EXPECT_EQ(Messages::lastText(), L("Prova terminata, ripristino archivi."));
    QCoreApplication::processEvents();

    auto* groups = part<QTableWidget>(f.get(), "cxGrid2");
    auto* notes = part<QTableWidget>(f.get(), "cxGrid1");
    // Used for the two grids, and again after the customer kind changes, as the columns are then
    // different.
    const auto headingsWhole = [](QTableWidget* g) {
        QHeaderView* h = g->horizontalHeader();
        int width = 0;
        for (int c = 0; c < g->columnCount(); ++c) {
            const QString caption = g->horizontalHeaderItem(c)->text();
            // The size hint is the width the heading needs to be read whole; a narrower section
            // would cut it.
            EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << caption.toStdString();
            // A heading has to say what the column means instead of showing a shortened "Cod.".
            EXPECT_FALSE(caption.startsWith(L("Cod."))) << caption.toStdString();
            // Adds up the real widths, so that the sum can be compared with the visible width
            // after the loop.
            width += h->sectionSize(c);
        }
        // Whole without scrolling sideways, with room for three rows below the headings.
        EXPECT_LE(width, g->viewport()->width()) << g->objectName().toStdString();
        EXPECT_GE(g->viewport()->height(), 3 * g->verticalHeader()->defaultSectionSize())
            << g->objectName().toStdString();
    };
    headingsWhole(groups);
    headingsWhole(notes);
    // The customers with their names and payments with their meaning.
    ASSERT_EQ(groups->rowCount(), 2);
    EXPECT_EQ(groups->item(0, 0)->text(), L("C1 - ROSSI SRL"));
    EXPECT_EQ(groups->item(0, 1)->text(), L("RD30 - RIMESSA DIRETTA 30 GG"));
    // The delivery notes' type with its own meaning, not the invoice's.
    EXPECT_EQ(notes->horizontalHeaderItem(1)->text(), L("Descrizione del tipo"));
    // The cells below are read through pointers that are null in an empty grid, so the test stops
    // here if there are no rows.
    ASSERT_GT(notes->rowCount(), 0);
    EXPECT_EQ(notes->item(0, 0)->text(), L("DDT"));
    // The expected text is read from the database, so the test follows the wording of the
    // installation.
    const QString noteType = dm->ReadOne(L("select DESCRIZIONE from FTIPDOC where CODICE = 'DDT'"))
                                 ->text(L("DESCRIZIONE"))
                                 .trimmed();
    EXPECT_EQ(notes->item(0, 1)->text(), noteType);

    auto* totals = part<QLabel>(f.get(), "totalsLabel");
    // Two invoices of 48.80 make 97.60. The trial has been undone by now, yet its totals stay on
    // the form.
    EXPECT_EQ(totals->text(), L("Fatture: 2    DDT fatturati: 4    Totale fatture: 97,60"));
    EXPECT_TRUE(totals->isVisible());
    // The label's position is relative to its parent, so it is converted to the form's coordinates
    // before being compared with the form's area.
    const QRect inForm(totals->mapTo(f.get(), QPoint(0, 0)), totals->size());
    EXPECT_TRUE(f->rect().contains(inForm)) << inForm.x() << "," << inForm.y();
    // A label narrower than its hint would cut the text even though it lies inside the form.
    EXPECT_GE(totals->width(), totals->sizeHint().width());

    // The public-administration kind groups by three more codes: their headings whole too.
    part<QRadioButton>(f.get(), "RBClientePA")->click();
    QCoreApplication::processEvents();
    // Four columns for the other customers plus the three further codes.
    EXPECT_EQ(groups->columnCount(), 7);
    headingsWhole(groups);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
