// Summary invoices of one billing group: delivery notes entered as the operator enters them,
// turned into invoices inside one transaction as the month-end run does.
#include "documents/SummaryInvoiceBuilder.h"

#include "app/data/CurrencyService.h"
#include "app/data/DocumentTypes.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/EInvoiceData.h"
#include "einvoice/EInvoiceBuilder.h"
#include "einvoice/EInvoiceConfig.h"
#include "einvoice/EInvoiceXmlCheck.h"
#include "output/mail/MailQueue.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// One line of a delivery note to be entered by ddt(), which gives it a fixed quantity of 2, so a
// price of "10" makes an amount of 20. The price is text so that it reaches the database as an
// exact decimal.
struct SummaryLine {
    const char* article; // nullptr: a text line
    const char* price;
    // Used twice by ddt(): as the rate itself and, with an "A" in front, as the VAT code, so "22"
    // gives rate 22 and code A22. A test that needs the code's own table row has to insert A22
    // into FCTCI.
    const char* vat = "22";
};

// Each test enters notes with ddt(), adjusts the parameters from params() and bills them, either
// through run(), which commits, or with its own builder inside a transaction it rolls back. The
// rows below are the common ground: customer C1, two payments, three articles, the invoice type
// FTD and its number series. Tests change single columns of them rather than building their own
// set.
class SummaryInvoiceTest : public test::DataModuleTest {
protected:
    // The base SetUp comes first because the statements below already need its database. Currency
    // and clock are state shared beyond this object, so both are put back in TearDown.
    void SetUp() override {
        DataModuleTest::SetUp();
        // Copied before the first assignment below; CompanyCurrency() hands out the shared object
        // itself, and the old values would be lost otherwise.
        savedCurrency_ = CompanyCurrency();
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().UnitDecimals = 5;
        CompanyCurrency().TotalDecimals = 2;
        CompanyCurrency().CurrencyInitialised = true;
        // Two days after the end of the billed month, the moment a month-end run would take place.
        // A fixed clock keeps the results independent of the day the tests are run.
        Clock::setFixed(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
        // The series stands at 0 with a blank prefix, so the first invoice of a test is number
        // "1". Many tests look their invoice up by that number and read the counter afterwards.
        tdb->exec(
            L("update or insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) values "
              "('FATTURE', ' ', 0, 0) matching (ND_CODICE)"));
        // DOCUMENTA names the notes this type collects and NUME the series its numbers come from,
        // which must match the FNUMDOC row above. TIPOSTAMPA, GEST_AGE and CONTROPARTITA hold the
        // plain values here; the tests on mail, agents, closing lines and missing accounts switch
        // them.
        tdb->exec(L(
            "update or insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOEFF, TIPOSHORT, MENU, CF, MOVISCAD, "
            "DOCUMENTA, COLLEGATO, COLLEGATO1, COLLEGATO2, REPORT, TIPOSTAMPA, NUME, RIGACONAI, GEST_AGE, "
            "CONTROPARTITA) values ('FTD', 'FATTURA DIFFERITA', 'FV', 'FAT', 'FU', 'C', '+', 'DDT', '', '', "
            "'', 'FAT', 'P', 'FATTURE', 'S', 'N', 'N') matching (CODICE)"));
        tdb->exec(
            L("update or insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOEFF, TIPOSHORT, MENU, CF, MOVISCAD, "
              "NUME) values ('DDT', 'DOCUMENTO DI TRASPORTO', '', 'BOL', 'BU', 'C', 'N', 'DDT') "
              "matching (CODICE)"));
        // RD needs no bank, while RB30 below is collected through one and is refused when the bank
        // details are missing. Both have a single instalment of 100 percent, which is why the
        // tests expect one FSCAD row for an invoice.
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1, "
              "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RD', 'RIMESSA DIRETTA 30 GG', 'N', 'S', 1, 30, 100, "
              "'R', 'R')"));
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1, "
              "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RB30', 'RI.BA. 30 GG', 'S', 'B', 1, 30, 100, 'F', "
              "'F')"));
        // C1 carries RD as its own payment. Notes entered without a payment fall back to it once
        // the operator agrees.
        tdb->exec(
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, CONTO, C_SOTTOCONTO) "
              "values ('C1', 'ROSSI SRL', 'RD', 'N', '14', '1400001')"));
        // The fifth character of the code is stored as PRODUZ_PROPRIA: mid(4, 1) takes "C" from
        // ART1C, "T" from ART2T and "D" from ART3D. The code of an article therefore tells how the
        // builder will treat its line.
        for (const char* a : {"ART1C", "ART2T", "ART3D"})
            tdb->exec(
                L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA) values (?, ?, ?, "
                  "'PZ', '22')"),
                {L(a), L("ARTICOLO ") + L(a), L(a).mid(4, 1)});
        // Leaves the message list empty, since several tests compare the whole list or its first
        // entry.
        Messages::clear();
    }
    // Puts back the shared currency and clock before the base class takes the database down.
    void TearDown() override {
        CompanyCurrency() = savedCurrency_;
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // A delivery note of March 2024 as the delivery-note editor saves it.
    void ddt(const char* number, int day, const std::vector<SummaryLine>& lines, const char* customer = "C1",
             const char* payment = "RD", const char* weight = "0") {
        // The day is always one of March 2024, inside the period params() asks for. Extension rows
        // that belong to a note must repeat this date, because it is part of their key.
        const QDate date(2024, 3, day);
        // DOCUMENTATA 'N' leaves the note open for billing; the builder turns it to 'S' once the
        // note is on an invoice. The weight is held on the head, not on the lines.
        tdb->exec(
            L("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, CO_PAGAMENTO, PESO, "
              "NAZIONALITA) values ('DDT', ?, 'N', ?, ?, ?, ?, 'N')"),
            {L(customer), date, L(number), L(payment), QVariant::fromValue(D(weight))});
        // Lines are numbered from 1 without gaps, starting again for each note.
        int prog = 0;
        for (const SummaryLine& l : lines) {
            const Decimal price = D(l.price);
            // A text line gets a NULL article and the description "NOTA". An article line gets
            // "ARTICOLO " and its code, even when the code is not in FART2, which is how the tests
            // bring in an unknown article such as NOPE. IMPORTO is the price times the fixed
            // quantity of 2.
            tdb->exec(
                L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                  "CODART, DESCART, QTA, LIST_NETTO, IMPORTO, IVA, COD_IVA) values ('DDT', ?, 'N', ?, ?, ?, "
                  "?, "
                  "?, 2, ?, ?, ?, ?)"),
                {L(customer), date, L(number), ++prog, l.article ? QVariant(L(l.article)) : QVariant(),
                 l.article ? L("ARTICOLO ") + L(l.article) : L("NOTA"), QVariant::fromValue(price),
                 QVariant::fromValue(price * Decimal(2)), QVariant::fromValue(D(l.vat)), L("A") + L(l.vat)});
        }
    }

    // The usual run: March's notes on FTD invoices dated 31 March, nothing printed. Grouping and
    // customer kind stay at their defaults, under which the notes of one customer and payment
    // share an invoice and public administration is left out.
    SummaryRunParams params() {
        SummaryRunParams p;
        // The type is copied out of FTIPDOC at this moment, so a test that changes the FTD row has
        // to do it before calling params(). The row must exist, as the result is dereferenced
        // directly.
        p.type = *GetTipoDoc(*dm, L("FTD"));
        p.invoiceDate = QDate(2024, 3, 31);
        p.from = QDate(2024, 3, 1);
        p.to = QDate(2024, 3, 31);
        p.print = SummaryPrint::None;
        // Comes back as RIF_REGF on the invoice head, where the first test looks for it.
        p.sdiNumber = 24;
        return p;
    }

    // What is left to check once run() has destroyed its builder. ok starts as true, so a period
    // without groups counts as a success with no invoices; tests that rely on an invoice check the
    // count or its rows as well.
    struct Outcome {
        bool ok = true;
        int notes = 0;
        int invoices = 0;
        QStringList log;
    };
    // Every billing group of the run, committed at the end (as a real run answered Yes).
    Outcome run(const SummaryRunParams& p, const std::function<void(SummaryInvoiceBuilder&)>& setUp = {},
                const SummaryInvoiceOutput& output = {}) {
        Outcome o;
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and
        // do not compile in a function that returns an Outcome.
        EXPECT_EQ(dm->BeginDbTransaction(), QString());
        SummaryInvoiceBuilder b(*dm, p, output);
        b.log = [&o](const QString& line) { o.log << line; };
        // The wait between two attempts at the number is taken out so that a held series does not
        // slow the tests. It is set before setUp is called, so that a test can put its own counter
        // in its place.
        b.numberingPause = [] {};
        if (setUp) setUp(b);
        // The groups are read inside the transaction, and the first one refused ends the run.
        for (const BillingGroup& g : ReadBillingGroups(*dm, p))
            if (!b.BuildGroup(g)) {
                // The commit below still follows a refusal. Checks made after run() therefore see
                // what the builder itself undid, not what a rollback of the whole run would have
                // hidden.
                o.ok = false;
                break;
            }
        o.notes = b.notesDone();
        o.invoices = b.invoicesDone();
        EXPECT_EQ(dm->CommitDbTransaction(), QString());
        return o;
    }
    // Returns the trimmed descriptions of the FTD invoice with this number and checks on the way
    // that its lines count 1, 2, 3 without a gap. It reads through dm, so it also sees an invoice
    // whose transaction is still open. An unknown number gives an empty list and no failure here,
    // so callers compare the content or the size.
    QStringList invoiceLines(const char* number) {
        QStringList texts;
        int expected = 0;
        for (const db::Row& r : dm->ReadRows(
                 L("select PROGRESSIVO, DESCART from FDETS where TIPO = 'FTD' and N_DOCUMENTO = ? order by "
                   "PROGRESSIVO"),
                 {L(number)})) {
            EXPECT_EQ(r.integer(L("PROGRESSIVO")), ++expected);
            texts << r.text(L("DESCART")).trimmed();
        }
        return texts;
    }
    // Compares whole lines after cutting blanks at both ends. The expected text must therefore be
    // given without outer blanks, while blanks inside it, such as the padding before a total,
    // still count.
    static bool logged(const Outcome& o, const QString& line) {
        for (const QString& l : o.log)
            if (l.trimmed() == line) return true;
        return false;
    }
    // The statement must name its result N and return at least one row, since the first row is
    // read unconditionally. A count(*) does so even when nothing matches.
    qint64 count(const QString& sql, const db::Params& params = {}) {
        return tdb->query(sql, params).at(0).integer(L("N"));
    }
    // Last number given out in the invoice series. Needs the FATTURE row, so it cannot be asked
    // after a test has deleted the series.
    qint64 counter() {
        return count(L("select ND_PROGRESSIVO as N from FNUMDOC where ND_CODICE = 'FATTURE'"));
    }

private:
    CompanyCurrencyValues savedCurrency_;
};

TEST_F(SummaryInvoiceTest, GroupedNotesMakeOneInvoiceWithContinuousLines) {
    ddt("B1", 5, {{"ART1C", "10"}});
    ddt("B2", 12, {{"ART1C", "20"}, {"ART1C", "5"}});
    ddt("B3", 20, {{"ART1C", "1"}});
    // Only the first of the three notes has e-invoice references, and the invoice is expected to
    // carry its ORD-77.
    tdb->exec(
        L("insert into FTESS_DEXT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, CODDEST, IDDOCUMENTO) values "
          "('DDT', 'C1', '2024-03-05', 'B1', '00000', 'ORD-77')"));

    const Outcome o = run(params());
    ASSERT_TRUE(o.ok) << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(o.invoices, 1);
    EXPECT_EQ(o.notes, 3);
    // Each note opens with a reference line naming it, followed by its own lines: three references
    // and four articles make seven lines, numbered through from one note to the next.
    EXPECT_EQ(invoiceLines("1"),
              (QStringList{L(">DDT n.B1 del 05/03/2024"), L("ARTICOLO ART1C"), L(">DDT n.B2 del 12/03/2024"),
                           L("ARTICOLO ART1C"), L("ARTICOLO ART1C"), L(">DDT n.B3 del 20/03/2024"),
                           L("ARTICOLO ART1C")}));
    const auto head = tdb->query(L("select * from FTESS where TIPO = 'FTD'"));
    ASSERT_EQ(head.size(), 1u);
    // The prices 10, 20, 5 and 1 add up to 36, times quantity 2 makes 72. VAT at 22 percent is
    // 15.84, hence the 87.84 below.
    EXPECT_EQ(head[0].decimal(L("TOT_IMPONIBILE")), D("72"));
    EXPECT_EQ(head[0].decimal(L("TOT_DOCUMENTO")), D("87.84"));
    EXPECT_EQ(head[0].integer(L("RIF_REGF")), 24);
    EXPECT_EQ(head[0].text(L("CO_PAGAMENTO")).trimmed(), L("RD"));
    EXPECT_EQ(tdb->query(L("select IDDOCUMENTO from FTESS_DEXT where TIPO = 'FTD' and N_DOCUMENTO = '1'"))
                  .at(0)
                  .text(L("IDDOCUMENTO"))
                  .trimmed(),
              L("ORD-77"));
    // Every delivery note and line marked with the invoice.
    EXPECT_EQ(count(L("select count(*) as N from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'S'")), 3);
    EXPECT_EQ(
        count(L("select count(*) as N from FDETS where TIPO = 'DDT' and DOCUMENTATA = 'S' and NU_DOCUMENTO = "
                "'1' and DA_DOCUMENTO = '2024-03-31'")),
        4);
    // Three notes but one invoice, so the series moved on by one only.
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(count(L("select count(*) as N from FSCAD where N_DOCUMENTO = '1'")), 1);
    EXPECT_TRUE(logged(o, L("CLIENTE: C1 ROSSI SRL - Pag.: RD")));
    EXPECT_TRUE(logged(o, L("Fattura (FTD) n.:1")));
    EXPECT_TRUE(logged(o, L("--- documenti elaborati:3")));
    // The total is logged right-aligned in 20 characters; the padding lies inside the line and
    // survives the trimming done by logged().
    EXPECT_TRUE(logged(o, L("--- Tot.fattura:") + L("87.84").rightJustified(20)));
}

// The invoice's e-invoice references are the first note's, its reference date as the note holds
// it: none (NULL, or 01/01/1900 as the editors keep it) stays none, in the table, in the invoice's
// e-invoice data and in the file, and a date stays that date.
TEST_F(SummaryInvoiceTest, TheInvoiceTakesTheNotesReferenceDateOrNone) {
    // Puts the shared e-invoice settings back when the test ends, also when a failed ASSERT leaves
    // it early, which a statement at the end would not do.
    struct KeptSettings {
        EInvoiceConfig saved = EInvoiceSettings();
        ~KeptSettings() { EInvoiceSettings() = saved; }
    } kept;
    EInvoiceSettings().newVersion = true;
    EInvoiceSettings().gpag = L("FPAGA");
    // What the e-invoice needs besides: the firm, the rate's code, the customers' tax data.
    tdb->exec(L("insert into FDITT (CODDITTA, RAGIONESOCIALE, INDIRIZZO, LOCALITA, CAP, PROVINCIA, NAZIONE, "
                "CFISCALE, PIVA, REGIMEFISCALE, VALUTA) values (1, 'VERDI MECCANICA SRL', 'VIA ROMA 1', "
                "'MILANO', '20100', 'MI', 'IT', '01234567890', '01234567890', 'RF01', 'EU')"));
    // A22 is the code ddt() writes on lines at the default rate, so the file can be built only for
    // lines using it.
    tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_RIVA) values ('A22', 'AL', "
                "'IVA 22%', 22)"));
    // One customer for each way a reference date can be stored, so the run makes three separate
    // invoices. NULL stays NULL and 1 January 1900 stays that date in the table, yet both are read
    // as BlankDate() and leave no Data element for the reference.
    struct Case {
        const char* customer;
        QVariant noteDate;    // the note's reference date as stored
        QVariant stored;      // the invoice's
        QDate read;           // as the invoice's e-invoice data read it
        QStringList xmlDates; // the file's Data elements: the invoice's own, then the reference's
    } cases[] = {
        {"C1", QVariant(), QVariant(), BlankDate(), {L("2024-03-31")}},
        {"C2", QDate(1900, 1, 1), QDate(1900, 1, 1), BlankDate(), {L("2024-03-31")}},
        {"C3",
         QDate(2024, 2, 20),
         QDate(2024, 2, 20),
         QDate(2024, 2, 20),
         {L("2024-03-31"), L("2024-02-20")}},
    };
    // Serves as note number and as day of March together: B1 on the 1st, B2 on the 2nd, B3 on the
    // 3rd.
    int day = 0;
    for (const Case& c : cases) {
        // C1 already exists from SetUp and is updated; C2 and C3 are inserted. All three end up
        // with the address and tax data the e-invoice needs.
        tdb->exec(L("update or insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, CONTO, "
                    "C_SOTTOCONTO, INDIRIZZO, CAP, CITTA, PROVINCIA, PARTITA_IVA, CODICE_FISCALE, "
                    "PERSONA_FISICA) values (?, 'BIANCHI SNC', 'RD', 'N', '14', '1400001', 'VIA PO 5', "
                    "'10121', 'TORINO', 'TO', '09876543210', '09876543210', 'N') matching (C_CLIFOR)"),
                  {L(c.customer)});
        tdb->exec(L("insert into FANAC_FE (C_CLIFOR, CODDESTI, EMAILPEC) values (?, 'ABC1234', '')"),
                  {L(c.customer)});
        const QString note = L("B") + QString::number(++day);
        ddt(note.toLatin1().constData(), day, {{"ART1C", "10"}}, c.customer);
        // Customer, date and number repeat those just given to ddt(), which is what ties the
        // references to that note.
        tdb->exec(L("insert into FTESS_DEXT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, CODDEST, TIPODOCRIF, "
                    "IDDOCUMENTO, DATA) values ('DDT', ?, ?, ?, ' ', 'OR', 'ORD-77', ?)"),
                  {L(c.customer), QDate(2024, 3, day), note, c.noteDate});
    }
    const Outcome o = run(params());
    ASSERT_TRUE(o.ok) << Messages::shownTexts().join(L(" // ")).toStdString();
    ASSERT_EQ(o.invoices, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer);
        // The number is looked up by customer, so the test does not depend on the order in which
        // the groups were billed.
        const auto invoice = tdb->query(
            L("select N_DOCUMENTO from FTESS where TIPO = 'FTD' and C_CLIFOR = ?"), {L(c.customer)});
        ASSERT_EQ(invoice.size(), 1u);
        const QString number = invoice[0].text(L("N_DOCUMENTO")).trimmed();
        const auto stored =
            tdb->query(L("select DATA from FTESS_DEXT where TIPO = 'FTD' and C_CLIFOR = ?"), {L(c.customer)});
        ASSERT_EQ(stored.size(), 1u);
        // Whether the column is NULL is checked on its own first, because a NULL and a stored 1900
        // date are read alike further on and would otherwise be taken for the same.
        EXPECT_EQ(stored[0].isNull(L("DATA")), c.stored.isNull());
        if (!c.stored.isNull()) {
            EXPECT_EQ(stored[0].date(L("DATA")), c.stored.toDate());
        }
        const auto data = ReadEInvoiceExtension(*dm, L("FTD"), L(c.customer), QDate(2024, 3, 31), number, {});
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(data->iddocumento, L("ORD-77"));
        EXPECT_EQ(data->data.date(), c.read);

        EInvoiceRequest r;
        r.programFolder = tdb->programFolder();
        r.party = L(c.customer);
        r.type = L("FTD");
        r.number = number;
        r.documentata = L("S");
        // Five characters made from the invoice number: "1" becomes "01" and then "00001".
        r.progressive = L("000") + number.rightJustified(2, QLatin1Char('0'));
        r.date = QDate(2024, 3, 31);
        r.nationality = L("N");
        QStringList warnings;
        const EInvoiceOutcome built = BuildEInvoice(*dm, r, warnings);
        ASSERT_TRUE(built.ok) << built.error.toStdString() << warnings.join(L(" // ")).toStdString();
        // The file is read back from disk, so the check covers what was really written and not
        // just the data handed to the builder.
        const QByteArray xml = test::readBytes(built.filePath);
        EXPECT_EQ(test::elementValues(xml, L("IdDocumento")), QStringList{L("ORD-77")});
        EXPECT_EQ(test::elementValues(xml, L("Data")), c.xmlDates);
    }
}

TEST_F(SummaryInvoiceTest, UngroupedEveryNoteIsAnInvoiceAndPaymentsSplitGroups) {
    ddt("B1", 5, {{"ART1C", "10"}});
    ddt("B2", 12, {{"ART1C", "20"}});
    ddt("B3", 20, {{"ART1C", "1"}});
    ddt("B4", 21, {{"ART1C", "1"}}, "C1", "RB30");
    // RB30 is refused without bank details, so they are given to the customer here and to note B4
    // below. The other three notes are paid by RD and need none.
    tdb->exec(
        L("update FANAC set BANCA_APPOGGIO = 'BANCA', BANCA_AGENZIA = 'AG', BANCA_ABI_CAB = '0100003200', "
          "BANCA_CIN = 'X', BANCA_N_CC = '123' where C_CLIFOR = 'C1'"));
    tdb->exec(
        L("update FTESS set BANCA_APPOGGIO = 'BANCA', BANCA_AGENZIA = 'AG', BANCA_ABI_CAB = '0100003200', "
          "BANCA_CIN = 'X', BANCA_N_CC = '123' where N_DOCUMENTO = 'B4'"));
    SummaryRunParams p = params();
    // With grouping off each of the four notes gets its own invoice and number, and each invoice
    // has two lines: the reference to the note and its article.
    p.grouped = false;
    const Outcome o = run(p);
    ASSERT_TRUE(o.ok) << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(o.invoices, 4);
    for (const char* n : {"1", "2", "3", "4"})
        EXPECT_EQ(invoiceLines(n).size(), 2) << n;
    // The one RB30 invoice has the bank code on its head.
    EXPECT_EQ(count(L("select count(*) as N from FTESS where TIPO = 'FTD' and CO_PAGAMENTO = 'RB30' and "
                      "BANCA_ABI_CAB = '0100003200'")),
              1);
    EXPECT_EQ(counter(), 4);
}

TEST_F(SummaryInvoiceTest, LineKindsAndZeroPrices) {
    // A "T" article and a zero price of any kind but "D" stay out of the invoice; every line of
    // the note is marked with it all the same.
    ddt("B1", 5,
        {{"ART1C", "10"}, {"ART2T", "10"}, {"ART1C", "0"}, {"ART3D", "0"}, {nullptr, "0"}, {"NOPE", "3"}});
    // Of the six lines three reach the invoice: ART1C at 10, ART3D although its price is 0, and
    // NOPE although it is no known article. ART2T, the ART1C at 0 and the text line stay out.
    ASSERT_TRUE(run(params()).ok);
    EXPECT_EQ(invoiceLines("1"), (QStringList{L(">DDT n.B1 del 05/03/2024"), L("ARTICOLO ART1C"),
                                              L("ARTICOLO ART3D"), L("ARTICOLO NOPE")}));
    EXPECT_EQ(count(L("select count(*) as N from FDETS where TIPO = 'DDT' and DOCUMENTATA = 'S' and "
                      "NU_DOCUMENTO = '1'")),
              6);
}

TEST_F(SummaryInvoiceTest, AnAllZeroInvoiceIsClosedAndPostedWithZero) {
    // Neither line may go on the invoice, as both have price 0 and neither is a "D" article. What
    // remains is the reference line alone, and the invoice is still closed with a total of 0 and
    // gets its FSCAD row.
    ddt("B1", 5, {{"ART1C", "0"}, {nullptr, "0"}});
    ASSERT_TRUE(run(params()).ok) << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(invoiceLines("1"), QStringList{L(">DDT n.B1 del 05/03/2024")});
    EXPECT_EQ(
        tdb->query(L("select TOT_DOCUMENTO from FTESS where TIPO = 'FTD'")).at(0).decimal(L("TOT_DOCUMENTO")),
        Decimal());
    EXPECT_EQ(count(L("select count(*) as N from FSCAD where N_DOCUMENTO = '1'")), 1);
}

TEST_F(SummaryInvoiceTest, ExemptCustomerLinesCarryTheExemptionAndNotes) {
    // The exemption runs through the whole of 2024 and so covers the invoice date of 31 March. E8
    // is the code that replaces the one on the note's lines.
    tdb->exec(
        L("insert into FCLI1 (FC_C_CLIFOR, FC_ESENZIONE, FC_DATA_INI, FC_DATA_FIN, COD_IVA, FC_RIGA1, "
          "FC_RIIN_DDT, FC_RIIN_FATT, FC_RIIN_FATTACC) values ('C1', 'S', '2024-01-01', '2024-12-31', 'E8', "
          "'LETTERA D''INTENTO 5/2024', 'N', 'S', 'S')"));
    ddt("B1", 5, {{"ART1C", "10"}, {"ART3D", "0"}});
    ASSERT_TRUE(run(params()).ok) << Messages::shownTexts().join(L(" // ")).toStdString();
    // The condition on CODART leaves out reference and note lines, which have no article, so the
    // two rows are the priced ART1C and the ART3D at 0, in that order.
    const auto lines = tdb->query(
        L("select CODART, IVA, COD_IVA from FDETS where TIPO = 'FTD' and CODART > ' ' order by PROGRESSIVO"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text(L("COD_IVA")).trimmed(), L("E8"));  // priced
    EXPECT_EQ(lines[1].text(L("COD_IVA")).trimmed(), L("A22")); // price 0 keeps its code
    for (const auto& l : lines)
        EXPECT_TRUE(l.decimal(L("IVA")).isZero());
    // The doubled quote in the insert is SQL's way of writing one, so the line is expected with a
    // single apostrophe.
    const QStringList texts = invoiceLines("1");
    EXPECT_TRUE(texts.contains(L("LETTERA D'INTENTO 5/2024")));
    // 10 times quantity 2 and no VAT on top; at 22 percent it would have been 24.40.
    EXPECT_EQ(
        tdb->query(L("select TOT_DOCUMENTO from FTESS where TIPO = 'FTD'")).at(0).decimal(L("TOT_DOCUMENTO")),
        D("20"));
}

TEST_F(SummaryInvoiceTest, SplitPaymentCustomersAreBusinessNeverPublicAdministration) {
    tdb->exec(
        L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, CONTO, C_SOTTOCONTO) values "
          "('C2', 'COMUNE DI LUCCA', 'RD', 'N', '14', '1400002')"));
    // Both customers have an office code in FANAC_PA, but SPLPAY leaves C1 among the business
    // customers, while the code of C2 makes it public administration.
    tdb->exec(L("insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values ('C1', 'SPLPAY')"));
    tdb->exec(L("insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values ('C2', 'UFX9Q1')"));
    ddt("B1", 5, {{"ART1C", "10"}});
    ddt("B2", 6, {{"ART1C", "10"}}, "C2");
    tdb->exec(
        L("insert into FTESS_DEXT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, CODDEST, CODICECIG) values "
          "('DDT', 'C2', '2024-03-06', 'B2', '00000', 'Z123')"));
    SummaryRunParams p = params();
    // Takes p by reference, so the second call selects by the kind changed in between.
    auto customers = [&] {
        QStringList c;
        for (const BillingGroup& g : ReadBillingGroups(*dm, p))
            c << g.customer;
        return c;
    };
    EXPECT_EQ(customers(), QStringList{L("C1")});
    p.kind = SummaryKind::PublicAdministration;
    EXPECT_EQ(customers(), QStringList{L("C2")});
    p.sw.fatturaPA = true;
    const Outcome o = run(p);
    ASSERT_TRUE(o.ok) << Messages::shownTexts().join(L(" // ")).toStdString();
    // In this run the log line also names the tender references. Only the first has a value; the
    // blank that may follow the last label is cut by logged().
    EXPECT_TRUE(logged(o, L("CLIENTE: C2 COMUNE DI LUCCA - Pag.: RD - Cig: Z123 - Cup:  - Com.Conv.:")));
    EXPECT_EQ(tdb->query(L("select CODICECIG from FTESS_DEXT where TIPO = 'FTD'"))
                  .at(0)
                  .text(L("CODICECIG"))
                  .trimmed(),
              L("Z123"));
}

TEST_F(SummaryInvoiceTest, MailTypesAreQueuedAndAgentsFollowTheType) {
    // Done before params() is called, since the type is copied from this row.
    tdb->exec(L("update FTIPDOC set TIPOSTAMPA = 'M', GEST_AGE = 'S' where CODICE = 'FTD'"));
    ddt("B1", 5, {{"ART1C", "10"}});
    ddt("B2", 6, {{"ART1C", "10"}});
    // Sets the same agent on the lines of both notes, after they have been entered. GEST_AGE 'S'
    // above is what the test pairs with their arrival on the invoice.
    tdb->exec(L("update FDETS set BP_AGENTE1 = 7, BP_PERCPR1 = 5, BP_TIPOPR1 = 'P', BP_GESTITO1 = 'A'"));
    SummaryRunParams p = params();
    p.grouped = false;
    p.print = SummaryPrint::Print;
    // The trial comes first, then the same notes are billed for real. Print mode and callbacks are
    // the same in both passes, so the test flag alone decides whether they are used.
    for (const bool testMode : {true, false}) {
        p.testMode = testMode;
        int printed = 0;
        SummaryInvoiceOutput out;
        out.printReport = [&](const records::TFTESSRecord&, const DocumentTotals&, bool) {
            ++printed;
            return true;
        };
        // Queues through the real mail code, so the rows counted in FMAILQUE are those a run would
        // leave.
        out.queueMail = [this](const records::TFTESSRecord& head) {
            return mail::QueueSummaryInvoiceMail(*dm, head);
        };
        const Outcome o = run(p, {}, out);
        ASSERT_TRUE(o.ok) << Messages::shownTexts().join(L(" // ")).toStdString();
        if (testMode) {
            // Nothing printed or queued in a trial; the run rolls it back afterwards.
            EXPECT_EQ(printed, 0);
            EXPECT_EQ(count(L("select count(*) as N from FMAILQUE")), 0);
            // run() commits even in test mode, so the trial is undone by hand: invoices and due
            // dates removed, notes and lines opened again, the counter back at 0. Without this the
            // second pass would find no open note, and its first invoice would not be number 1.
            tdb->exec(L("delete from FSCAD"));
            tdb->exec(L("delete from FDETS where TIPO = 'FTD'"));
            tdb->exec(L("delete from FTESS where TIPO = 'FTD'"));
            tdb->exec(L("update FDETS set DOCUMENTATA = 'N'"));
            tdb->exec(L("update FTESS set DOCUMENTATA = 'N'"));
            tdb->exec(L("update FNUMDOC set ND_PROGRESSIVO = 0"));
            continue;
        }
        // Both invoices pass through the print callback as well as the mail queue, one call and
        // one queued row each.
        EXPECT_EQ(printed, 2);
        EXPECT_EQ(count(L("select count(*) as N from FMAILQUE where SENT = 0")), 2);
        EXPECT_EQ(tdb->query(L("select NOTA1 from FTESS where TIPO = 'FTD' and N_DOCUMENTO = '1'"))
                      .at(0)
                      .text(L("NOTA1"))
                      .trimmed(),
                  L("Contributo CONAI assolto, ove dovuto."));
        // Two rows, one from each invoice. They are read without an order, but both notes had the
        // same agent data, so checking the first is enough.
        const auto line =
            tdb->query(L("select BP_AGENTE1, BP_PERCPR1, BP_GESTITO2 from FDETS where TIPO = 'FTD' and "
                         "CODART = 'ART1C'"));
        ASSERT_EQ(line.size(), 2u);
        EXPECT_EQ(line[0].integer(L("BP_AGENTE1")), 7);
        EXPECT_EQ(line[0].decimal(L("BP_PERCPR1")), D("5"));
    }
}

// The collection charge of the customer's nationality comes from the starter expense table
// (2.00 at 22%): under VAT for a business customer, outside it for an exempt one.
TEST_F(SummaryInvoiceTest, CollectionExpensesByTheCustomersVatRegime) {
    // Describes A22, the code expected on the charge when it is under VAT.
    tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values ('A22', 'AL', 22, "
                "'IVA 22%')"));
    tdb->exec(L("update FANAC set BOLLI_SPESE = 'S' where C_CLIFOR = 'C1'"));
    ddt("B1", 5, {{"ART1C", "10"}});
    // The same note is billed twice. The rollback at the end of each pass reopens it and frees the
    // number, and the exemption is added only for the second pass.
    for (const bool exempt : {false, true}) {
        SCOPED_TRACE(exempt);
        if (exempt)
            tdb->exec(
                L("insert into FCLI1 (FC_C_CLIFOR, FC_ESENZIONE, FC_DATA_INI, FC_DATA_FIN, COD_IVA) values "
                  "('C1', 'S', '2024-01-01', '2024-12-31', 'E8')"));
        ASSERT_EQ(dm->BeginDbTransaction(), QString());
        SummaryInvoiceBuilder b(*dm, params());
        for (const BillingGroup& g : ReadBillingGroups(*dm, params()))
            ASSERT_TRUE(b.BuildGroup(g)) << Messages::shownTexts().join(L(" // ")).toStdString();
        // Read before the rollback through dm, which holds the open transaction. The row is
        // copied, so it can be checked after the invoice itself is gone.
        const db::Row h = *dm->ReadOne(L("select * from FTESS where TIPO = 'FTD'"));
        dm->RollbackDbTransaction();
        // The charge goes to one of two sets of fields, each with its own amount, VAT code and
        // expense type. The other amount must stay 0, or the charge would be counted twice in the
        // total.
        EXPECT_EQ(h.decimal(exempt ? L("SPESE_NOIVA") : L("SPESE_IVA")), D("2"));
        EXPECT_TRUE(h.decimal(exempt ? L("SPESE_IVA") : L("SPESE_NOIVA")).isZero());
        EXPECT_EQ(h.text(exempt ? L("COD_IVAN") : L("COD_IVAI")).trimmed(), exempt ? L("E8") : L("A22"));
        EXPECT_EQ(h.text(exempt ? L("TIP_SPESAN") : L("TIP_SPESAI")).trimmed(), L("NINCASSO"));
        EXPECT_EQ(h.decimal(L("PSPESE_IVA")), exempt ? Decimal() : D("22"));
        // 20 of goods and 2 of charges, at 22% or outside VAT.
        EXPECT_EQ(h.decimal(L("TOT_DOCUMENTO")), exempt ? D("22") : D("26.84"));
    }
}

TEST_F(SummaryInvoiceTest, NotesWithoutPaymentTakeTheRegistryOneWhenTheOperatorAgrees) {
    // An empty payment on the note, whereas the registry has RD for C1.
    ddt("B1", 5, {{"ART1C", "10"}}, "C1", "");
    for (const Messages::Answer answer : {Messages::Answer::No, Messages::Answer::Yes}) {
        Messages::clear();
        // Set before BuildGroup, which asks the question. "No" is tried first and the rollback
        // leaves the note open for the "Yes".
        Messages::setNextAnswer(answer);
        ASSERT_EQ(dm->BeginDbTransaction(), QString());
        SummaryInvoiceBuilder b(*dm, params());
        const std::vector<BillingGroup> groups = ReadBillingGroups(*dm, params());
        ASSERT_EQ(groups.size(), 1u);
        // The answer decides the result: refusing the registry's payment stops the group,
        // accepting it lets the invoice be made.
        EXPECT_EQ(b.BuildGroup(groups[0]), answer == Messages::Answer::Yes);
        EXPECT_TRUE(Messages::shownTexts().first().startsWith(
            L("Attenzione il cliente :C1:ROSSI SRL ha DDT con pagamento\r\nnon valorizzato")));
        // The operator has already decided, so the abort is flagged without a second message.
        if (answer == Messages::Answer::No) {
            EXPECT_TRUE(b.aborted());
            EXPECT_EQ(Messages::shownTexts().size(), 1); // no further message
        } else {
            EXPECT_EQ(dm->ReadOne(L("select CO_PAGAMENTO from FTESS where TIPO = 'FTD'"))
                          ->text(L("CO_PAGAMENTO"))
                          .trimmed(),
                      L("RD"));
        }
        dm->RollbackDbTransaction();
    }
}

// ---- closing ----

TEST_F(SummaryInvoiceTest, FiveRatesCloseASixthIsRefusedAndTheInvoiceUndone) {
    // The first case fills the head with five different rates, where 0 counts as a rate like the
    // others. The second adds 7 as the sixth, one more than an invoice can be closed with.
    struct Case {
        std::vector<SummaryLine> lines;
        bool ok;
    } cases[] = {
        {{{"ART1C", "1", "22"},
          {"ART1C", "1", "10"},
          {"ART1C", "1", "4"},
          {"ART1C", "1", "5"},
          {"ART1C", "1", "0"}},
         true},
        {{{"ART1C", "1", "22"},
          {"ART1C", "1", "10"},
          {"ART1C", "1", "4"},
          {"ART1C", "1", "5"},
          {"ART1C", "1", "0"},
          {"ART1C", "1", "7"}},
         false},
    };
    // run() commits, so whatever the previous case left is deleted and the counter set back before
    // the next note, which is again B1.
    for (const Case& c : cases) {
        tdb->exec(L("delete from FDETS"));
        tdb->exec(L("delete from FTESS"));
        tdb->exec(L("delete from FSCAD"));
        tdb->exec(L("update FNUMDOC set ND_PROGRESSIVO = 0"));
        Messages::clear();
        ddt("B1", 5, c.lines);
        const Outcome o = run(params());
        EXPECT_EQ(o.ok, c.ok) << c.lines.size();
        if (c.ok) {
            EXPECT_EQ(count(L("select count(*) as N from FTESS where TIPO = 'FTD'")), 1);
            continue;
        }
        // The refusal comes at closing, after lines have been written and a number taken, so the
        // counts below check that all of it was taken back although run() committed.
        EXPECT_TRUE(Messages::shownTexts().contains(L("Cliente :C1 Troppe aliquote !")));
        // Nothing of the refused invoice is left: no head, no lines, the note still open, the number back.
        EXPECT_EQ(count(L("select count(*) as N from FTESS where TIPO = 'FTD'")), 0);
        EXPECT_EQ(count(L("select count(*) as N from FDETS where TIPO = 'FTD'")), 0);
        EXPECT_EQ(count(L("select count(*) as N from FDETS where TIPO = 'DDT' and DOCUMENTATA = 'N'")), 6);
        EXPECT_EQ(counter(), 0);
    }
}

TEST_F(SummaryInvoiceTest, WeightsAndConaiClosingLines) {
    // FC_INFATT_PESI asks for weights on this customer's invoices: on the reference line of the
    // note and as a total at the end.
    tdb->exec(L("insert into FCLI1 (FC_C_CLIFOR, FC_ESENZIONE, FC_INFATT_PESI) values ('C1', 'N', 1)"));
    // The weight of 12.5 is printed with two decimals, as 12.50. With one note the total equals
    // the note's own weight.
    ddt("B123", 5, {{"ART1C", "10"}}, "C1", "RD", "12.5");
    struct Case {
        const char* printMode;
        QStringList closing;
    } cases[] = {
        {"P", {L(""), L(">> Totale pesi DDT Kg.12.50")}},
        {"T",
         {L(""), L("-- CONTRIBUTO CONAI ASSOLTO --"), L("-- OVE DOVUTO --"), L(""),
          L(">> Totale pesi DDT Kg.12.50")}},
    };
    for (const Case& c : cases) {
        SummaryRunParams p = params();
        // Changed in the copied type, so the FTIPDOC row stays as it was for the next case.
        p.type.TIPOSTAMPA = L(c.printMode);
        ASSERT_EQ(dm->BeginDbTransaction(), QString());
        SummaryInvoiceBuilder b(*dm, p);
        for (const BillingGroup& g : ReadBillingGroups(*dm, p))
            ASSERT_TRUE(b.BuildGroup(g)) << Messages::shownTexts().join(L(" // ")).toStdString();
        const QStringList texts = invoiceLines("1");
        // Fatal, because the checks below index into the list.
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts[0], L(">DDT n.B123 del 05/03/2024 - Peso Kg.12.50")) << c.printMode;
        // Skips the reference line and the one article line; what is left are the closing lines.
        // Mode T adds the CONAI text before the weight total, mode P does not.
        EXPECT_EQ(texts.mid(2), c.closing) << c.printMode;
        // Reopens the note and gives the number back, so that the next case finds its invoice
        // under "1" again.
        dm->RollbackDbTransaction();
    }
}

// ---- bad input ----

TEST_F(SummaryInvoiceTest, BadInputStopsTheGroupWithItsMessage) {
    // Makes the type demand a contra account for the articles, which ART1C does not have. B1 is
    // refused for this; the RB30 group fails earlier, on its bank details.
    tdb->exec(L("update FTIPDOC set CONTROPARTITA = 'S' where CODICE = 'FTD'"));
    ddt("B1", 5, {{"ART1C", "10"}});
    ddt("B2", 6, {{"ART1C", "10"}}, "C1", "RB30");
    SummaryRunParams p = params();
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    SummaryInvoiceBuilder b(*dm, p);
    const std::vector<BillingGroup> groups = ReadBillingGroups(*dm, p);
    ASSERT_EQ(groups.size(), 2u);
    // The steps below pick groups by position, so the order is checked first: RB30 stands before
    // RD.
    ASSERT_EQ(groups[0].payment.trimmed(), L("RB30"));
    // RI.BA. needs the bank: the message names the last item missing.
    EXPECT_FALSE(b.BuildGroup(groups[0]));
    EXPECT_TRUE(b.aborted());
    EXPECT_TRUE(Messages::lastText().endsWith(L("  Dato mancante: numero del conto corrente")))
        << Messages::lastText().toStdString();
    // The abort raised by the refused group is cleared before the next is tried, so that the next
    // result belongs to that group alone.
    b.clearAbort();
    EXPECT_FALSE(b.BuildGroup(groups[1]));
    EXPECT_EQ(Messages::lastText(), L("Contropartita mancante per:ART1C\r\n doc tipo:DDT\r\n   cliente:C1\r\n"
                                      "   data   :05/03/2024\r\n   numero :B1"))
        << Messages::lastText().toStdString();
    b.clearAbort();
    // A copy of a real group with nothing but the customer changed, so the failed registry lookup
    // is what stops it.
    BillingGroup ghost = groups[0];
    ghost.customer = L("NOBODY");
    EXPECT_FALSE(b.BuildGroup(ghost));
    EXPECT_EQ(Messages::lastText(), L("Cliente :NOBODY non esistente !"));
    dm->RollbackDbTransaction();
}

TEST_F(SummaryInvoiceTest, NumberingHeldByAnotherWorkstationGivesUpAfterFiveAttempts) {
    ddt("B1", 5, {{"ART1C", "10"}});
    // A second connection changes the series row and leaves its transaction open, as another
    // workstation would in the middle of numbering. The run cannot update the row until that
    // transaction ends.
    auto other = tdb->attach();
    auto tx = other->begin();
    other->execute(*tx,
                   L("update FNUMDOC set ND_PROGRESSIVO = ND_PROGRESSIVO + 1 where ND_CODICE = 'FATTURE'"));
    int pauses = 0;
    // Replaces the empty pause set by run() with a counter. Five attempts have four pauses between
    // them, and none follows the last.
    const Outcome o = run(params(), [&](SummaryInvoiceBuilder& b) { b.numberingPause = [&] { ++pauses; }; });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(pauses, 4);
    const QStringList shown = Messages::shownTexts();
    // Fatal, because the last two entries are read by position; earlier messages are allowed.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[shown.size() - 2], L("Errore in generazione documento:FATTURA DIFFERITA"));
    EXPECT_EQ(shown.last(), L("Errore in lettura numero documento !"));
    // Lets go of the row before the checks, which find no invoice and the note still open.
    tx->rollback();
    EXPECT_EQ(count(L("select count(*) as N from FTESS where TIPO = 'FTD'")), 0);
    EXPECT_EQ(count(L("select count(*) as N from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'N'")), 1);
}

TEST_F(SummaryInvoiceTest, NumbersComeFromTheSeriesAndAnUncodedOneStopsTheRun) {
    ddt("B1", 5, {{"ART1C", "10"}});
    tdb->exec(L("delete from FNUMDOC where ND_CODICE = 'FATTURE'"));
    // A missing series is no passing condition like a held one: the whole message list is
    // compared, so any further message would fail the test.
    const Outcome refused = run(params());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(Messages::shownTexts(), (QStringList{L("FATAL:Numerazione assente per:FATTURA DIFFERITA"),
                                                   L("Errore in lettura numero documento !")}));
    EXPECT_EQ(count(L("select count(*) as N from FTESS where TIPO = 'FTD'")), 0);
    EXPECT_EQ(count(L("select count(*) as N from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'N'")), 1);

    // The series coded with its prefix: the invoice takes the next number of it.
    Messages::clear();
    // The refused run left B1 open, so the same note can be billed now. With prefix "F/" and the
    // counter at 41 the invoice becomes "F/42".
    tdb->exec(L("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) values "
                "('FATTURE', 'F/', 41, 0)"));
    const Outcome o = run(params());
    ASSERT_TRUE(o.ok) << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(invoiceLines("F/42"), (QStringList{L(">DDT n.B1 del 05/03/2024"), L("ARTICOLO ART1C")}));
    EXPECT_EQ(count(L("select count(*) as N from FTESS where TIPO = 'FTD' and TRANSNUM = 'F/42'")), 1);
    EXPECT_EQ(counter(), 42);
    EXPECT_TRUE(logged(o, L("Fattura (FTD) n.:F/42")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
