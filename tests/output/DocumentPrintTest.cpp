/*
 * Checks how documents are sent to their outputs: preview, printer, PDF, or print copies in the
 * database plus a separate program. The routing tests compare plain tables of modes with the plans
 * and flags computed from them. The other tests first save a document type, whose mode picks the
 * output, then a document, and then call a print function. What came out is read from the lists
 * the report hooks fill, from the PDF on disk, from the _PRT tables, or from the argument file a
 * small shell script leaves behind. The settings, the company currency and the report hooks are
 * shared by the whole process, so the fixture sets them before each test and puts them back
 * afterwards.
 */
#include "output/DocumentPrint.h"
#include "output/PrintCopies.h"
#include "output/SiblingRunner.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/framework/report/ReportOutput.h"
#include "app/records/DocumentRecords.h"
#include "app/records/OrderRecords.h"
#include "app/records/PartnerRecords.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentTotals.h"
#include "documents/DocumentTypeRows.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// The migration that brings the due-date print copies to an existing database.
const QString kMigration = L("0024_due_date_print_copies.sql");

// Used both for writing the documents and for asking for their print, so the two match. The
// expected PDF name and program arguments spell it out as 10032026, and the PDF text as
// 10/03/2026; a change here has to reach those too.
const QDate kDate(2026, 3, 10);

// Gives each test a database, known settings and hooks that record output in place of showing or
// printing it. Helpers for types, terms and documents write rows; those for the sibling program
// and the counts read back what a print left.
class DocumentPrintTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Copied before anything is changed, because the tests write straight into the shared
        // settings and TearDown restores them from here.
        saved_ = Settings();
        // A reference to the shared values: they go back to their defaults first, so nothing set
        // by an earlier test remains, and then get two decimals for totals and prices.
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        c.ValutaDitta = L("EU");
        c.TotalDecimals = 2;
        c.UnitDecimals = 2;
        c.CurrencyInitialised = true;
        // Two days after kDate, so that a test can tell the day of printing (12.03.2026) from the
        // date of the document (10.03.2026).
        Clock::setFixed(QDateTime(QDate(2026, 3, 12), QTime(9, 0)));
        Settings().PdfFolder = tdb->programFolder() + L("PDFDocs/");
        report::SetReportPreviewer(
            [this](const report::ReportDocument& d) { previews.push_back(RecordReport(d)); });
        // The empty text returned here is the answer with which the print calls in these tests
        // succeed; the recorded report stands in for paper.
        report::SetReportPrinter([this](const report::ReportDocument& d, const QString&) {
            printed.push_back(RecordReport(d));
            return QString();
        });
        report::SetPdfOpener([this](const QString& f) { opened << f; });
        Messages::clear();
    }
    // The hooks hold a pointer to this fixture, so they are removed before the object goes away; a
    // later print would otherwise write into a destroyed list.
    void TearDown() override {
        report::SetReportPreviewer(nullptr);
        report::SetReportPrinter(nullptr);
        report::SetPdfOpener(nullptr);
        CompanyCurrency() = CompanyCurrencyValues();
        Settings() = saved_;
        DataModuleTest::TearDown();
    }

    // A document type as the type card saves it.
    void addType(const char* code, const char* tipoStampa, const char* description) {
        // The code also serves as NUME and REPORT, so each type added by a test is distinct in all
        // three. The mode in tipoStampa decides the output: G, P, M or T.
        db::Row type = NewTipoDocRow();
        type.set(L("CODICE"), L(code));
        type.set(L("DESCRIZIONE"), L(description));
        type.set(L("TIPOFORM"), L("BOL"));
        type.set(L("TIPOSHORT"), L("BOL"));
        type.set(L("CF"), L("C"));
        type.set(L("NUME"), L(code));
        type.set(L("FLGINT1"), 0);
        type.set(L("REPORT"), L(code));
        type.set(L("TIPOSTAMPA"), L(tipoStampa));
        ASSERT_EQ(SaveTipoDoc(*dm, type, true), QString());
    }

    // Payment terms: "R3" in three monthly instalments, "RD" with none.
    void addTerms() {
        // The shares of R3 add up to 100 (33.33 + 33.33 + 33.34), so its instalments together
        // cover the whole document.
        tdb->exec(L(
            "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, PRIMARATA_F_R, SUCCESSIVE_F_R, N_RATE, GG1, P1, "
            "GG2, P2, GG3, P3, SCARICO_IVA, CN_PAGAMENTO, TRAMITE_BANCA, RI_BA, RIMESSA_DIRETTA) values "
            "('R3', 'RIBA 30 60 90', 'R', 'R', 3, 30, 33.33, 30, 33.33, 30, 33.34, 'N', 1, 'N', 'N', 'N')"));
        // N_RATE is 0 and the day and share columns are left out, which makes this the term that
        // yields no instalment rows.
        tdb->exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, PRIMARATA_F_R, SUCCESSIVE_F_R, N_RATE, "
                    "SCARICO_IVA, CN_PAGAMENTO, TRAMITE_BANCA, RI_BA, RIMESSA_DIRETTA) values "
                    "('RD', 'RIMESSA DIRETTA', 'R', 'R', 0, 'N', 1, 'N', 'N', 'N')"));
    }

    // A customer and a document with two lines, written as the editors write them.
    records::TFTESSRecord addDocument(const char* tipo, const char* party, const char* number,
                                      const char* payment = "") {
        // Returns the head as written, so that a test can hand it to totalsOf or change it later.
        // The payment term may be left out when the test does not need one.
        records::TFTESSRecord h;
        h.TIPO = L(tipo);
        h.C_CLIFOR = L(party);
        h.DOCUMENTATA = L("N");
        h.D_DOCUMENTO = QDateTime(kDate, QTime(0, 0));
        h.N_DOCUMENTO = L(number);
        h.D_ORDINE = day(1900, 1, 1);
        h.D_INIZIOTRAS = day(1900, 1, 1);
        h.VALUTA = L("EU");
        h.CO_PAGAMENTO = L(payment);
        // Customer, head and lines go in as one transaction. The commit at the end has to come
        // before any print call, and an empty text from it means success.
        TransactionScope scope(*dm);
        EXPECT_TRUE(scope.ok());
        // Only the first document of a test brings a customer row, under the party given then. A
        // second document for another party would find no customer of its own, so tests with
        // several documents keep to one party.
        if (!customerAdded_) {
            records::TFANACRecord p;
            p.C_CLIFOR = L(party);
            p.RAGIONESOCIALE = L("FERRAMENTA ROSSI SRL");
            p.INDIRIZZO = L("VIA PO 1");
            p.CAP = L("20100");
            p.CITTA = L("MILANO");
            p.PROVINCIA = L("MI");
            db::Row customer = records::emptyRow(records::layoutColumns<records::TFANACRecord>());
            records::WriteFANACRecord(p, customer);
            records::insertRow(scope.db(), scope.tx(), L("FANAC"), customer);
            customerAdded_ = true;
        }
        records::insertRow(scope.db(), scope.tx(), L("FTESS"), records::rowOf(h));
        int n = 0;
        // Both lines come to 5.00 (10 x 0.50 and 20 x 0.25), so the net is 10.00, VAT at 22% is
        // 2.20 and the document totals 12.20. The invoice tests rely on these figures.
        for (const auto& [code, desc, qta, price] :
             {std::tuple{"VITE6", "VITE TESTA PIANA M6", "10", "0.50"},
              std::tuple{"DADO6", "DADO ESAGONALE M6", "20", "0.25"}}) {
            records::TFDETSRecord l;
            // The line repeats the key of its head; totalsOf finds the lines again by type and
            // number, and PROGRESSIVO, counted from 1, gives their order.
            l.TIPO = h.TIPO;
            l.C_CLIFOR = h.C_CLIFOR;
            l.DOCUMENTATA = h.DOCUMENTATA;
            l.D_DOCUMENTO = h.D_DOCUMENTO;
            l.N_DOCUMENTO = h.N_DOCUMENTO;
            l.PROGRESSIVO = ++n;
            l.CODART = L(code);
            l.DESCART = L(desc);
            l.UNMISURA = L("PZ");
            l.QTA = D(qta);
            l.LIST_NETTO = D(price);
            l.IMPORTO = D(qta) * D(price);
            l.COD_IVA = L("22");
            l.IVA = D("22");
            l.DA_DOCUMENTO = day(1900, 1, 1);
            l.DATAORD = day(1900, 1, 1);
            records::insertRow(scope.db(), scope.tx(), L("FDETS"), records::rowOf(l));
        }
        EXPECT_EQ(scope.commit(), QString());
        return h;
    }

    // The totals as the editor fills them: head and every line.
    std::unique_ptr<DocumentTotals> totalsOf(const records::TFTESSRecord& h) {
        // The head must be loaded first, then the lines, and the totals computed last, once all
        // lines are in. Lines are looked up by type and number alone, so a test must not use the
        // same pair for two customers or dates.
        auto calc = std::make_unique<DocumentTotals>(*dm);
        calc->InitFromTess(h);
        for (const db::Row& row :
             dm->ReadRows(L("select * from FDETS where TIPO = ? and N_DOCUMENTO = ? order by "
                            "PROGRESSIVO"),
                          {h.TIPO, h.N_DOCUMENTO})) {
            records::TFDETSRecord l;
            records::ReadFDETSRecord(row, l);
            calc->AddDettaglio(l);
        }
        calc->ComputeTotals();
        return calc;
    }

    // A sibling program that writes its working folder and each argument on a line of argv.txt.
    QString writeSibling(int exitCode = 0) {
        // The script takes the place of the real print program. It is created in the test's
        // program folder and entered in the settings, so it must be called before a print in mode
        // M that is meant to succeed.
        const QString script = tdb->programFolder() + L("sibling.sh");
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The working folder is written with >, which empties the file, and the arguments are
        // appended with >>. After two prints the file therefore holds the last run only. Quoting
        // "$@" keeps an argument with blanks on one line.
        f.write(
            QStringLiteral(
                "#!/bin/sh\npwd > '%1'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\nexit %2\n")
                .arg(argvFile())
                .arg(exitCode)
                .toUtf8());
        // Closed before the script can be run, so that its whole text has been written out; it
        // then needs the execute permission to be started at all.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Removes what an earlier script left, so that old arguments cannot pass for those of a
        // program that was never started.
        QFile::remove(argvFile());
        Settings().SiblingProgram = script;
        return script;
    }
    QString argvFile() const { return tdb->programFolder() + L("argv.txt"); }
    // Element 0 is the working folder and the arguments follow from 1. The final line break yields
    // one empty piece, which is dropped; an empty last argument would still be kept, since only
    // one piece goes. No file gives an empty list.
    QStringList siblingLines() const {
        QFile f(argvFile());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(L("\n"));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    // Counts by document number alone, whatever the type or customer, so numbers should differ
    // within a test. count(*) returns a row even when nothing matches, so front() has something to
    // read, and Firebird names that column COUNT.
    int count(const char* table, const char* number) {
        return int(
            tdb->query(L("select count(*) from ") + L(table) + L(" where N_DOCUMENTO = ?"), {L(number)})
                .front()
                .integer(L("COUNT")));
    }

    // The "N" and kDate passed here are the values addDocument stores, without which the document
    // would not be found. The shown number is separate from the key: it is the text meant for the
    // reader, such as "N. 17" for "B 17".
    bool printDdt(const char* tipo, const char* party, const char* number, const char* shown) {
        return PrintDdt(*dm, L("C"), L(tipo), L(party), L("N"), kDate, L(number), L(shown), false);
    }

    // Filled by the hooks from SetUp and not emptied between prints, so the sizes checked in a
    // test add up over all its print calls.
    std::vector<report::RecordedReport> previews, printed;
    QStringList opened;

private:
    ProgramSettings saved_;
    // Starts false for every test, since googletest builds a new fixture object for each one.
    bool customerAdded_ = false;
};

// With "-" as output file pdftotext writes to standard output, which is read here. If the tool is
// not installed or does not finish in time, the text comes back empty or short and the checks on
// its contents fail.
QString pdfText(const QString& file) {
    QProcess p;
    p.start(L("pdftotext"), {L("-layout"), file, L("-")});
    p.waitForFinished(test::kPatienceMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// ---- routing ----

TEST(DocumentPrintRouting, EntriesAndTheInvoiceFollowTheirOutputTables) {
    // For an invoice, preview and batch change the plan. Mode G without preview goes to the
    // printer instead of the screen. Mode P with preview opens the PDF, but in a batch it shows
    // the preview and leaves the PDF unopened; without preview it prints and writes the PDF. Mode
    // M makes the copies in either case.
    struct Case {
        const char* mode;
        bool invoice, withPreview, batch;
        OutputPlan plan; // preview, print, pdf, openPdf, copies
    } cases[] = {
        {"G", false, true, false, {true, false, false, false, false}},
        {"P", false, true, false, {false, false, true, true, false}},
        {"M", false, true, false, {false, false, false, false, true}},
        {"T", false, true, false, {}},
        {"", false, true, false, {}},
        {"G", true, true, false, {true, false, false, false, false}},
        {"G", true, true, true, {true, false, false, false, false}},
        {"G", true, false, false, {false, true, false, false, false}},
        {"G", true, false, true, {false, true, false, false, false}},
        {"P", true, true, false, {false, false, true, true, false}},
        {"P", true, true, true, {true, false, true, false, false}},
        {"P", true, false, false, {false, true, true, false, false}},
        {"P", true, false, true, {false, true, true, false, false}},
        {"M", true, false, true, {false, false, false, false, true}},
        {"M", true, true, false, {false, false, false, false, true}},
        {"T", true, false, false, {}},
    };
    for (const Case& c : cases) {
        // The entry plan depends on the mode alone; in those rows the preview and batch columns
        // only appear in the failure message.
        const OutputPlan got =
            c.invoice ? InvoiceOutputPlan(L(c.mode), c.withPreview, c.batch) : EntryOutputPlan(L(c.mode));
        EXPECT_EQ(got, c.plan) << c.mode << " invoice " << c.invoice << " preview " << c.withPreview
                               << " batch " << c.batch;
    }
}

TEST(DocumentPrintRouting, SiblingFlagsByLayoutAndTheInvoiceModes) {
    // Outside invoices only the delivery note sets the third flag. For an invoice batch decides
    // first: it gives 1 1 1 with or without preview. Otherwise preview gives 0 0 0 and no preview
    // gives 1 1 0.
    struct Case {
        SiblingLayout layout;
        bool withPreview, batch;
        const char* flags;
    } cases[] = {
        {SiblingLayout::Ddt, true, false, "0 0 1"},
        {SiblingLayout::AccompanyingInvoice, true, false, "0 0 0"},
        {SiblingLayout::CustomerOrder, true, false, "0 0 0"},
        {SiblingLayout::SupplierOrder, true, false, "0 0 0"},
        {SiblingLayout::Quote, true, false, "0 0 0"},
        {SiblingLayout::Invoice, true, true, "1 1 1"},
        {SiblingLayout::Invoice, true, false, "0 0 0"},
        {SiblingLayout::Invoice, false, true, "1 1 1"},
        {SiblingLayout::Invoice, false, false, "1 1 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SiblingFlags(c.layout, c.withPreview, c.batch).join(L(" ")), L(c.flags)) << c.flags;
}

// Three types that differ in mode, one document each, so that every print can be told apart by its
// number and by the list it adds to.
TEST_F(DocumentPrintTest, DeliveryNoteByModeGPAndT) {
    addType("DDG", "G", "DOCUMENTO DI TRASPORTO");
    addType("DDT", "P", "DOCUMENTO DI TRASPORTO");
    addType("DDX", "T", "DDT TESTO");
    addDocument("DDG", "C1", "B/16");
    addDocument("DDT", "C1", "B/17");
    addDocument("DDX", "C1", "B/18");

    ASSERT_TRUE(printDdt("DDG", "C1", "B/16", "B/16"));
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(previews[0].contains(L("B/16")));
    EXPECT_TRUE(previews[0].contains(L("FERRAMENTA ROSSI SRL")));
    // A delivery note prints code and description of each line, and no amounts.
    EXPECT_TRUE(previews[0].contains(L("DADO6 DADO ESAGONALE M6")));

    ASSERT_TRUE(printDdt("DDT", "C1", "B/17", "B/17"));
    const QString pdf = DocumentPdfPath(L("C"), L("DDT"), L("C1"), kDate, L("B/17"));
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QDir(Settings().PdfFolder).absolutePath()); // "/" made no folder
    // The slash in B/17 turns into an underscore, as it would otherwise split the path. The number
    // is also filled with underscores on the left, and the date is written as 10032026.
    EXPECT_EQ(QFileInfo(pdf).fileName(), L("CDDT______________C110032026______B_17.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(opened, QStringList{pdf});
    const QString text = pdfText(pdf);
    for (const char* s : {"B/17", "FERRAMENTA ROSSI SRL", "VITE6", "VITE TESTA PIANA M6", "DADO6",
                          "DADO ESAGONALE M6", "10/03/2026", "DOCUMENTO DI TRASPORTO"})
        EXPECT_TRUE(text.contains(L(s))) << s << "\n" << text.toStdString();

    ASSERT_TRUE(printDdt("DDX", "C1", "B/18", "B/18"));
    // Still the one preview from mode G: mode T reports success but adds no preview, no printout
    // and no message.
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L("|")).toStdString();
}

TEST_F(DocumentPrintTest, UnknownTypeOrMissingDocumentIsRefusedWithAMessage) {
    addType("DDT", "G", "DOCUMENTO DI TRASPORTO");
    addDocument("DDT", "C1", "B/17");
    // No type ZZZ has been saved, so the print is refused before any output and the message names
    // the missing code.
    EXPECT_FALSE(printDdt("ZZZ", "C1", "B/17", "B/17"));
    EXPECT_TRUE(Messages::lastText().contains(L("ZZZ")));
    // Without this the next check could read the message of the first refusal.
    Messages::clear();
    EXPECT_FALSE(printDdt("DDT", "C1", "B/99", "B/99"));
    EXPECT_TRUE(Messages::lastText().startsWith(L("Errore in inizializzazione stampa :")));
    EXPECT_TRUE(previews.empty());
}

TEST_F(DocumentPrintTest, InvoiceOutputsFollowPreviewAndBatch) {
    addType("FAG", "G", "FATTURA");
    addType("FAP", "P", "FATTURA");
    addTerms();
    const auto g = addDocument("FAG", "C1", "F/1", "R3");
    const auto p = addDocument("FAP", "C1", "F/2", "R3");
    // PrintInvoice is handed totals that are already worked out, so they are computed from the
    // stored lines before the print.
    auto calcG = totalsOf(g);
    auto calcP = totalsOf(p);

    ASSERT_TRUE(PrintInvoice(*dm, L("C"), L("FAG"), L("C1"), L("N"), kDate, L("F/1"), L("F/1"), *calcG, false,
                             false, false));
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_TRUE(previews.empty());

    // No preview is asked for, so mode P both prints and writes the PDF, and does not open it. The
    // printer list reaches 2 because the first invoice is still in it.
    ASSERT_TRUE(PrintInvoice(*dm, L("C"), L("FAP"), L("C1"), L("N"), kDate, L("F/2"), L("F/2"), *calcP, false,
                             true, true));
    const QString pdf = DocumentPdfPath(L("C"), L("FAP"), L("C1"), kDate, L("F/2"));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(printed.size(), 2u);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(printed.back().contains(L("12,20"))); // 10.00 + 22% VAT
}

TEST_F(DocumentPrintTest, SiblingGetsTheTenArgumentsAsAListInItsFolder) {
    addType("DDM", "M", "DOCUMENTO DI TRASPORTO");
    // Blanks in customer and number show that each value arrives as one argument; in the expected
    // list every blank has become "~~", so "N. 17" arrives as "N.~~17".
    addDocument("DDM", "A B", "B 17");
    writeSibling();
    Settings().SiblingWorkFolder = tdb->programFolder() + L("PDFDocs");
    ASSERT_TRUE(printDdt("DDM", "A B", "B 17", "N. 17"));
    const QStringList lines = siblingLines();
    // One line for the working folder and ten for the arguments. The last three are the flags of a
    // delivery note, 0 0 1.
    ASSERT_EQ(lines.size(), 11) << lines.join(L("|")).toStdString();
    // Compared as canonical paths, because pwd may print a folder reached through a link
    // differently from the way the settings spell it.
    EXPECT_EQ(QDir(lines[0]).canonicalPath(), QDir(Settings().SiblingWorkFolder).canonicalPath());
    EXPECT_EQ(lines.mid(1), (QStringList{L("DDM"), L("A~~B"), L("10032026"), L("B~~17"), L("N.~~17"),
                                         L("DDM_______"), L("N"), L("0"), L("0"), L("1")}));
    EXPECT_TRUE(previews.empty());
}

TEST_F(DocumentPrintTest, PrintingTwiceInModeMLeavesOneCopy) {
    addType("DDM", "M", "DOCUMENTO DI TRASPORTO");
    addDocument("DDM", "C1", "B/17");
    // addDocument writes no row in FTESS_DEXT, so it is added by hand to have all three copied
    // tables covered.
    tdb->exec(L("insert into FTESS_DEXT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, CODDEST) values "
                "('DDM', 'C1', ?, 'B/17', 'D1')"),
              {kDate});
    writeSibling();
    ASSERT_TRUE(printDdt("DDM", "C1", "B/17", "B/17"));
    ASSERT_TRUE(printDdt("DDM", "C1", "B/17", "B/17"));
    // The second print replaces the copies of the first: still one head, two lines and one
    // FTESS_DEXT row, not twice as many.
    EXPECT_EQ(count("FTESS_PRT", "B/17"), 1);
    EXPECT_EQ(count("FDETS_PRT", "B/17"), 2);
    EXPECT_EQ(count("FTESS_DEXT_PRT", "B/17"), 1);
}

TEST_F(DocumentPrintTest, InvoiceCopiesItsInstalmentsAndATermWithoutThemClearsThem) {
    addType("FAM", "M", "FATTURA");
    addTerms();
    auto h = addDocument("FAM", "C1", "F/3", "R3");
    auto calc = totalsOf(h);
    writeSibling();
    ASSERT_TRUE(PrintInvoice(*dm, L("C"), L("FAM"), L("C1"), L("N"), kDate, L("F/3"), L("F/3"), *calc, true,
                             false, false));
    auto rows = tdb->query(L("select * from FSCADXDOC_PRT where N_DOCUMENTO = 'F/3' order by SCAD_PRG"));
    ASSERT_EQ(rows.size(), 3u);
    Decimal sum;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[size_t(i)].integer(L("SCAD_PRG")), i + 1);
        EXPECT_TRUE(rows[size_t(i)].date(L("SCAD_DATA")).isValid());
        // The day of printing from the fixed clock, not the document date; trimmed so that padding
        // in the column does not matter.
        EXPECT_EQ(rows[size_t(i)].text(L("FLAG3")).trimmed(), L("12.03.2026"));
        sum = sum + rows[size_t(i)].decimal(L("SCAD_IMPORTO"));
    }
    // Rounded each on its own, the three shares of 12.20 would be 4.07 and add up to 12.21. The
    // stored amounts must come to the document total exactly, so the odd cent has to be taken up
    // among them.
    EXPECT_EQ(sum, D("12.20"));
    // Elements 8 to 10 are the last three arguments: the flags of an invoice with preview and no
    // batch.
    EXPECT_EQ(siblingLines().mid(8), (QStringList{L("0"), L("0"), L("0")}));

    // The term changed to one without instalments: the old rows go, none come.
    tdb->exec(L("update FTESS set CO_PAGAMENTO = 'RD' where N_DOCUMENTO = 'F/3'"));
    // totalsOf passes this record on and does not read the head again from FTESS, so the term has
    // to change here as well as in the table.
    h.CO_PAGAMENTO = L("RD");
    calc = totalsOf(h);
    ASSERT_TRUE(PrintInvoice(*dm, L("C"), L("FAM"), L("C1"), L("N"), kDate, L("F/3"), L("F/3"), *calc, true,
                             false, false));
    EXPECT_EQ(count("FSCADXDOC_PRT", "F/3"), 0);
    EXPECT_EQ(count("FTESS_PRT", "F/3"), 1);
}

TEST_F(DocumentPrintTest, MissingOrFailingSiblingIsReported) {
    addType("DDM", "M", "DOCUMENTO DI TRASPORTO");
    addDocument("DDM", "C1", "B/17");
    // A path where no file exists, so the program cannot be started.
    Settings().SiblingProgram = tdb->programFolder() + L("nessuno");
    EXPECT_FALSE(printDdt("DDM", "C1", "B/17", "B/17"));
    EXPECT_TRUE(Messages::lastText().startsWith(L("Programma di stampa non trovato")))
        << Messages::lastText().toStdString();
    EXPECT_EQ(count("FTESS_PRT", "B/17"), 1); // the copies are there for the next try

    Messages::clear();
    // The script now runs but ends with code 3, which must make the print fail and show up in the
    // message.
    writeSibling(3);
    EXPECT_FALSE(printDdt("DDM", "C1", "B/17", "B/17"));
    EXPECT_TRUE(Messages::lastText().contains(L("3"))) << Messages::lastText().toStdString();
}

TEST_F(DocumentPrintTest, OrdersAndQuotesUseTheirOwnTables) {
    addType("OFM", "M", "ORDINE A FORNITORE");
    addType("PRG", "G", "PREVENTIVO");
    {
        // Orders and quotes live in tables addDocument does not fill, so their rows are written
        // here. The block ends the transaction before the first print.
        TransactionScope scope(*dm);
        ASSERT_TRUE(scope.ok());
        records::TFTORDRecord o;
        o.TIPO = L("OFM");
        o.C_CLIFOR = L("F1");
        o.D_DOCUMENTO = QDateTime(kDate, QTime(0, 0));
        o.N_DOCUMENTO = L("O/5");
        records::insertRow(scope.db(), scope.tx(), L("FTORD"), records::rowOf(o));
        records::TFDORDRecord ol;
        ol.TIPO = o.TIPO;
        ol.C_CLIFOR = o.C_CLIFOR;
        ol.D_DOCUMENTO = o.D_DOCUMENTO;
        ol.N_DOCUMENTO = o.N_DOCUMENTO;
        ol.PROGRESSIVO = 1;
        ol.CODART = L("VITE6");
        records::insertRow(scope.db(), scope.tx(), L("FDORD"), records::rowOf(ol));
        records::TFTPREVCRecord q;
        q.TIPO = L("PRG");
        q.C_CLIFOR = L("C1");
        q.DOCUMENTATA = L("N");
        q.D_DOCUMENTO = QDateTime(kDate, QTime(0, 0));
        q.N_DOCUMENTO = L("P/9");
        q.VALUTA = L("EU");
        records::insertRow(scope.db(), scope.tx(), L("FTPREVC"), records::rowOf(q));
        records::TFDPREVCRecord ql;
        ql.TIPO = q.TIPO;
        ql.C_CLIFOR = q.C_CLIFOR;
        ql.D_DOCUMENTO = q.D_DOCUMENTO;
        ql.N_DOCUMENTO = q.N_DOCUMENTO;
        ql.PROGRESSIVO = 1;
        ql.CODART = L("DADO6");
        ql.DESCART = L("DADO ESAGONALE M6");
        ql.QTA = D("4");
        // The quote totals come from this amount and not from the quantity: 100 plus 22% VAT gives
        // the 122 expected below.
        ql.IMPORTO = D("100");
        ql.IVA = D("22");
        records::insertRow(scope.db(), scope.tx(), L("FDPREVC"), records::rowOf(ql));
        ASSERT_EQ(scope.commit(), QString());
    }
    writeSibling();
    // Printed twice on purpose: the counts of 1 show that the second run replaces the order's
    // copies, as with delivery notes.
    ASSERT_TRUE(PrintSupplierOrder(*dm, L("F"), L("OFM"), L("F1"), kDate, L("O/5"), L("O/5"), false));
    ASSERT_TRUE(PrintSupplierOrder(*dm, L("F"), L("OFM"), L("F1"), kDate, L("O/5"), L("O/5"), false));
    EXPECT_EQ(count("FTORD_PRT", "O/5"), 1);
    EXPECT_EQ(count("FDORD_PRT", "O/5"), 1);
    EXPECT_EQ(siblingLines().mid(1, 1), QStringList{L("OFM")});

    // Passed in without head or lines, unlike the totals for an invoice; PrintQuote fills it and
    // the caller can read the result afterwards.
    DocumentTotals calc(*dm);
    ASSERT_TRUE(PrintQuote(*dm, L("C"), L("PRG"), L("C1"), kDate, L("P/9"), L("P/9"), calc, false));
    EXPECT_EQ(calc.TotDocumento(), D("122")); // filled from the quote itself
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(previews[0].contains(L("DADO ESAGONALE M6")));
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L("|")).toStdString();
}

TEST_F(DocumentPrintTest, MigrationAddsTheDueDateCopies) {
    // A database made before the table existed.
    tdb->exec(L("drop table FSCADXDOC_PRT"));
    tdb->applyMigration(kMigration);
    // Only the key columns are given, so the insert also shows that the new table accepts a row
    // without the others.
    tdb->exec(L("insert into FSCADXDOC_PRT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, SCAD_PRG) values "
                "('FAT', 'C1', ?, '1', 1)"),
              {kDate});
    EXPECT_EQ(count("FSCADXDOC_PRT", "1"), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
