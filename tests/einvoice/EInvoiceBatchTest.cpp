/*
 * Runs the batch that turns pending documents into e-invoice files and checks it from outside: the
 * rows of the register FATT_FE, the files in the output folder, the log and the generator that
 * supplies the progressives. A test seeds customers and documents, calls run() and compares these
 * with the returned counts. A registered document is no longer pending, so pendingNumbers() tells
 * whether a run took effect. Clock and settings are shared state: SetUp fixes the one and saves
 * the other, and TearDown undoes both. One test goes on to reject and rebuild single register rows
 * that a run has left.
 */
#include "einvoice/EInvoiceBatch.h"

#include "app/data/CurrencyService.h"
#include "app/util/Clock.h"
#include "einvoice/EInvoiceConfig.h"
#include "einvoice/EInvoiceFolders.h"
#include "einvoice/EInvoiceRegister.h"
#include "einvoice/EInvoiceXmlCheck.h"
#include "support/PaperArithmetic.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

const QDate Today(2026, 5, 10);

class EInvoiceBatch : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The log name is made from this time, and the test of failed documents expects it
        // literally, so a change here has to be carried over there.
        Clock::setFixed(QDateTime(Today, QTime(9, 45, 7)));
        saved_ = EInvoiceSettings();
        EInvoiceSettings().newVersion = true;
        EInvoiceSettings().gpag = L("FPAGA");
        tdb->exec(
            "insert into FDITT (CODDITTA, RAGIONESOCIALE, INDIRIZZO, LOCALITA, CAP, PROVINCIA, NAZIONE, "
            "CFISCALE, PIVA, REGIMEFISCALE, VALUTA) values (1, 'ROSSI MECCANICA SRL', 'VIA ROMA 1', "
            "'MILANO', '20100', 'MI', 'IT', '01234567890', '01234567890', 'RF01', 'EU')");
        for (const char* type : {"FTI", "FPF", "FAU"})
            tdb->exec("insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, MENU, TIPOEFF, CF) values (?, "
                      "'FATTURA', "
                      "'FAT', 'FA', 'FI', 'C')",
                      {L(type)});
        // FAFATFI is MENU, TIPOSHORT and TIPOEFF of the FTIPDOC rows above put together: FA + FAT
        // + FI. Being an update, it needs the TD01 row to be in the test database already.
        tdb->exec("update FDTBKI set DK_CHAR12 = 'FAFATFI' where DK_CODALF = 'TD01'");
        tdb->exec(
            "insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_RIVA) values ('22', 'AL', 'IVA 22%', "
            "22)");
        customer("C1", "BIANCHI SNC", true);
    }
    void TearDown() override {
        EInvoiceSettings() = saved_;
        CompanyCurrency() = CompanyCurrencyValues();
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // Without withAddress the customer gets no FANAC_FE row and so no recipient code. Tests use
    // this to get documents that fail with error 0001 while the rest of the run goes on.
    void customer(const char* code, const char* name, bool withAddress) {
        tdb->exec(
            "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, PARTITA_IVA, "
            "NAZIONALITA, NAZIONE, PERSONA_FISICA) values (?, ?, 'VIA PO 2', '10121', 'TORINO', 'TO', "
            "'09876543210', 'N', 'IT', 'N')",
            {L(code), L(name)});
        if (withAddress)
            tdb->exec("insert into FANAC_FE (C_CLIFOR, CODDESTI) values (?, 'ABC1234')", {L(code)});
    }

    // Writes a head and its single line of 100 at 22%, with totals of 100 and 122 to match.
    // rifRegf is the SDI type: with the default 1 a document can be pending, 0 makes it an anomaly
    // and 3 leaves it out.
    void document(const char* number, const QDate& date, const char* party = "C1", const char* type = "FTI",
                  int rifRegf = 1) {
        tdb->exec("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, SCONTO, "
                  "BOLLI, "
                  "NAZIONALITA, SPESE_NOIVA, SPESE_IVA, PSPESE_IVA, RIF_REGF, TOT_IMPONIBILE, TOT_DOCUMENTO) "
                  "values "
                  "(?, ?, 'S', ?, ?, 'EU', 0, 0, 'N', 0, 0, 0, ?, 100, 122)",
                  {L(type), L(party), date, L(number), rifRegf});
        tdb->exec(
            "insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DESCART, "
            "QTA, LIST_NETTO, IMPORTO, IVA, COD_IVA) values (?, ?, 'S', ?, ?, 1, 'TORNITURA', 1, 100, 100, "
            "22, "
            "'22')",
            {L(type), L(party), date, L(number)});
    }

    // An invoice of today of one line: the figures as its line keeps them.
    void lineDocument(const char* number, const char* qty, const char* list, const char* d1, const char* d2,
                      const char* d3, const Decimal& amount) {
        // The line keeps the amount as given while the head takes it rounded to cents: 13106.38935
        // gives totals of 13106.39 and, times 1.22, 15989.80.
        tdb->exec("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, SCONTO, "
                  "BOLLI, NAZIONALITA, SPESE_NOIVA, SPESE_IVA, PSPESE_IVA, RIF_REGF, TOT_IMPONIBILE, "
                  "TOT_DOCUMENTO) values ('FTI', 'C1', 'S', ?, ?, 'EU', 0, 0, 'N', 0, 0, 0, 1, ?, ?)",
                  {Today, L(number), QVariant::fromValue(amount.round(2)),
                   QVariant::fromValue((amount * test::D("1.22")).round(2))});
        tdb->exec("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                  "CODART, DESCART, QTA, LIST_NETTO, SCONTO_P1, SCONTO_P2, SCONTO_P3, IMPORTO, IVA, COD_IVA) "
                  "values ('FTI', 'C1', 'S', ?, ?, 1, 'ART1', 'TORNITURA', ?, ?, ?, ?, ?, ?, 22, '22')",
                  {Today, L(number), L(qty), L(list), L(d1), L(d2), L(d3), QVariant::fromValue(amount)});
    }

    // A step of 0 returns the current value without drawing one, so reading it before and after a
    // run shows how many the run used.
    qint64 generator() const {
        return tdb->query("select gen_id(SDI_NUM_GEN, 0) as N from RDB$DATABASE").at(0).integer(L("N"));
    }

    QStringList pendingNumbers() {
        QStringList out;
        for (const PendingEInvoice& p : PendingEInvoices(*dm, EInvoiceBatchPeriod(Today)))
            out << p.N_DOCUMENTO;
        return out;
    }

    // The callback gives the same answer to whatever the run asks; with false the run ends as
    // cancelled.
    EInvoiceBatchResult run(bool answer = true) {
        QStringList asked;
        const EInvoiceBatchResult r =
            RunEInvoiceBatch(*dm, EInvoiceBatchPeriod(Today), [&](const QString& q) {
                asked << q;
                return answer;
            });
        return r;
    }

    QString logText(const EInvoiceBatchResult& r) { return QString::fromUtf8(test::readBytes(r.logPath)); }

    EInvoiceConfig saved_;
};

TEST_F(EInvoiceBatch, PendingDocumentsOfTheLastTwoMonths) {
    // Seen from 10 May the period reaches back to 10 March inclusive: document 1 lies on its first
    // day, document 2 one day before it.
    document("1", QDate(2026, 3, 10));
    document("2", QDate(2026, 3, 9));
    // FPF and FAU are entered in SetUp just like FTI apart from the code, and are still left out.
    // So is number FSV5 below, although its type is FTI.
    document("3", Today, "C1", "FPF");
    document("4", Today, "C1", "FAU");
    document("FSV5", Today);
    document("6", Today, "C1", "FTI", 0);
    document("7", Today, "C1", "FTI", 3); // an SDI type that is not an invoice or a note
    EXPECT_EQ(pendingNumbers(), QStringList{L("1")});
    // The document without SDI type is an anomaly, listed with its customer.
    EXPECT_EQ(CountEInvoiceAnomalies(*dm, EInvoiceBatchPeriod(Today)), 1);
    const auto anomalies = EInvoiceAnomalies(*dm, EInvoiceBatchPeriod(Today));
    ASSERT_EQ(anomalies.size(), 1u);
    EXPECT_EQ(anomalies[0].N_DOCUMENTO, L("6"));
    // Month, day, hour, minute and second go in without leading zeros: 2024, 3, 15 gives 2024315
    // and 9:45:07 gives 9457.
    EXPECT_EQ(EInvoiceLogName(QDateTime(QDate(2024, 3, 15), QTime(9, 45, 7))), L("logUFE_2024315_9457.txt"));
}

TEST_F(EInvoiceBatch, ProgressivesPerRunAndPerDocument) {
    // A run of several documents draws one progressive for the package and one for each document,
    // so 3 documents take 4. A single document gets no package number: it draws 1, and
    // TRASM_PROGRES holds one blank.
    struct Case {
        int documents;
        qint64 drawn;
        bool packageBlank;
    } cases[] = {{3, 4, false}, {1, 1, true}};
    // Counts on across the cases, so the second run gets document 4 and not a number that the
    // first run has already registered.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.documents);
        for (int i = 0; i < c.documents; ++i)
            document(QByteArray::number(++number).constData(), Today);
        const qint64 before = generator();
        const EInvoiceBatchResult r = run();
        EXPECT_FALSE(r.failed) << logText(r).toStdString();
        EXPECT_EQ(r.correct, c.documents);
        EXPECT_EQ(generator() - before, c.drawn);
        // Limits the check to the rows of this run, whose progressives lie above the value read
        // before it. One distinct TRASM_PROGRES means that all its documents share the package
        // number.
        const auto rows = tdb->query("select distinct TRASM_PROGRES from FATT_FE where DATAPREPAXML = ? and "
                                     "SDI_PROGRE > ?",
                                     {Today, SdiProgressiveText(before)});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text(L("TRASM_PROGRES")) == L(" "), c.packageBlank);
        EXPECT_TRUE(pendingNumbers().isEmpty());
    }
    for (const db::Row& r : tdb->query("select PATHDOC, FATT_TIPO from FATT_FE"))
        EXPECT_EQ(test::schemaVerdict(OutFilePath(r.text(L("FATT_TIPO")), r.text(L("PATHDOC")))), QString());
}

TEST_F(EInvoiceBatch, FailedDocumentsGetTheirRowAndTheRunGoesOn) {
    // C2 has no recipient code. Its name holds an apostrophe and double quotes, which must reach
    // the register unchanged.
    customer("C2", "O'BRIEN \"IL TORNIO\"", false);
    document("1", Today);
    document("2", Today, "C2");
    document("3", Today);
    document("4", Today, "C2");
    document("5", Today);
    const EInvoiceBatchResult r = run();
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.processed, 5);
    // Failed documents count as processed and get a register row too: 3 good + 2 failed = 5, the
    // same split that the log reports.
    EXPECT_EQ(tdb->query("select * from FATT_FE").size(), 5u);
    const auto failed =
        tdb->query("select RAGSOC, XMLOUT, IN_ERRORE, DESC_ERR from FATT_FE where C_CLIFOR = 'C2'");
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].text(L("RAGSOC")), L("O'BRIEN \"IL TORNIO\""));
    EXPECT_EQ(failed[0].integer(L("IN_ERRORE")), 1);
    EXPECT_TRUE(failed[0].text(L("DESC_ERR")).startsWith(L("0001:Codice Destinatario")));
    const QString log = logText(r);
    EXPECT_TRUE(log.contains(L("DI CUI: 3 CORRETTE E PRONTE PER L'INVIO E 2 DA CORREGGERE PER ERRORI.")));
    EXPECT_TRUE(log.contains(L("*** ERRORE GENERAZIONE FATTURA: CLI:C2-TIPO:FTI-NUMERO:2-DATA:10.05.2026")));
    EXPECT_TRUE(log.trimmed().endsWith(L("=== FINE ELABORAZIONE E-FATTURE!")));
    EXPECT_EQ(QFileInfo(r.logPath).fileName(), L("logUFE_2026510_9457.txt"));
}

// A file is written and checked while the next document is built: one the schema refuses keeps
// its row in the run's order, and only the good files stay.
TEST_F(EInvoiceBatch, AFileTheSchemaRefusesKeepsItsPlaceInTheRun) {
    customer("C3", "VERDI SPA", true);
    // The FatturaPA schema wants a CAP of five digits. With 101 the document gets through the
    // build, and it is the check of the finished file that refuses it, with a different error text
    // from that of a missing recipient code.
    tdb->exec("update FANAC set CAP = '101' where C_CLIFOR = 'C3'");
    document("1", Today);
    document("2", Today, "C3");
    document("3", Today);
    document("4", Today, "C3");
    const EInvoiceBatchResult r = run();
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.processed, 4);
    EXPECT_EQ(r.correct, 2);
    const auto rows = tdb->query(
        "select N_DOCUMENTO, IN_ERRORE, XMLOUT, PATHDOC, FATT_TIPO, DESC_ERR from FATT_FE order by "
        "SDI_PROGRE");
    ASSERT_EQ(rows.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const db::Row& row = rows[static_cast<size_t>(i)];
        // Indexes start at 0, so the odd ones are documents 2 and 4, the two of C3. Rows are
        // sorted by progressive, which makes this a check of the run's order as well.
        const bool refused = i % 2 == 1;
        EXPECT_EQ(row.text(L("N_DOCUMENTO")).trimmed(), QString::number(i + 1));
        EXPECT_EQ(row.integer(L("IN_ERRORE")), refused ? 1 : 0);
        EXPECT_EQ(row.integer(L("XMLOUT")), refused ? 0 : 1);
        if (refused) {
            EXPECT_TRUE(row.text(L("DESC_ERR")).startsWith(L("Fattura in errore:")));
            EXPECT_TRUE(row.text(L("PATHDOC")).trimmed().isEmpty());
        } else {
            EXPECT_EQ(test::schemaVerdict(OutFilePath(row.text(L("FATT_TIPO")), row.text(L("PATHDOC")))),
                      QString());
        }
    }
    EXPECT_EQ(QDir(FeOutPath(QString())).entryList({L("*.xml")}, QDir::Files).size(), 2);
    const QString log = logText(r);
    // The log must keep the order too, even if the check of one file ends while another document
    // is being built.
    EXPECT_LT(log.indexOf(L("NUMERO:2-")), log.indexOf(L("NUMERO:4-")));
    EXPECT_TRUE(log.contains(L("DI CUI: 2 CORRETTE E PRONTE PER L'INVIO E 2 DA CORREGGERE PER ERRORI.")));
}

TEST_F(EInvoiceBatch, ACancelledOrRefusedRunChangesNothing) {
    document("1", Today);
    // The question is answered with no: the run writes its log but no register row, so document 1
    // is still pending for the next run.
    const EInvoiceBatchResult no = run(false);
    EXPECT_TRUE(no.cancelled);
    EXPECT_TRUE(tdb->query("select * from FATT_FE").empty());
    EXPECT_TRUE(logText(no).trimmed().endsWith(L("=== AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO")));

    // A run that stops half-way (the register refuses the second row) leaves the register and
    // the progressives as they were.
    customer("C9", "MULLER GMBH", true);
    tdb->exec("update FANAC set NAZIONE = 'GERMANIA' where C_CLIFOR = 'C9'");
    // Document 1 is still there from the cancelled run and comes first, so a register row has
    // already been written when the one for document 2 is refused. Both must be gone afterwards.
    document("2", Today, "C9");
    const qint64 before = generator();
    const EInvoiceBatchResult halfway = run();
    EXPECT_TRUE(halfway.failed);
    EXPECT_TRUE(
        logText(halfway).contains(L("*** ERRORE 03: AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO PER ERRORE:")));
    EXPECT_TRUE(tdb->query("select * from FATT_FE").empty());
    // Firebird generators stand outside transactions, so a rollback alone would not bring the
    // value back. For this to hold the run has to set it back itself.
    EXPECT_EQ(generator(), before);
    tdb->exec("update FANAC set NAZIONE = 'DE' where C_CLIFOR = 'C9'");

    // This transaction belongs to the caller. The run must neither join nor end it: it reports the
    // foreign transaction without starting, and the caller still finds it open and rolls it back.
    ASSERT_TRUE(dm->BeginDbTransaction().isEmpty());
    const EInvoiceBatchResult refused = run();
    EXPECT_FALSE(refused.started);
    EXPECT_EQ(refused.error, ForeignTransactionText());
    EXPECT_TRUE(dm->InTransaction());
    dm->RollbackDbTransaction();
    EXPECT_EQ(pendingNumbers(), (QStringList{L("1"), L("2")}));
}

// The firm's register data would fail every document alike: the run does not start, says which
// field of the firm's form is missing, and the documents stay pending.
TEST_F(EInvoiceBatch, IncompleteRegisterDataOfTheFirmStopTheRunBeforeItStarts) {
    // REA office, number and share capital are now filled in but STATOLIQUI is not, so the REA
    // entry is incomplete. SetUp fills in none of the four, and the runs of the other tests do
    // start: leaving out the whole entry is accepted, half of it is not.
    tdb->exec("update FDITT set REAPR = 'MI', REANO = '123456', CAPITALESOC = 50000");
    document("1", Today);
    document("2", Today);
    const qint64 before = generator();
    const EInvoiceBatchResult r = run();
    EXPECT_FALSE(r.started);
    const QString expected =
        L("Cedente-Prestatore dati non completi: manca il campo \"Stato liquidazione\" dell'iscrizione REA "
          "nei \"Dati di base DITTA\" (menu Sistema), Fine elaborazione!");
    EXPECT_EQ(r.error, expected);
    EXPECT_TRUE(logText(r).contains(L("*** ") + expected));
    EXPECT_TRUE(tdb->query("select * from FATT_FE").empty());
    // The firm's data are checked before a progressive is drawn, so the refused run leaves no gap
    // in the numbering.
    EXPECT_EQ(generator(), before);
    EXPECT_EQ(pendingNumbers(), (QStringList{L("1"), L("2")}));
    EXPECT_TRUE(QDir(FeOutPath(QString())).entryList({L("*.xml")}, QDir::Files).isEmpty());

    // The one missing field is enough: the same two documents are then converted without being
    // entered again.
    tdb->exec("update FDITT set STATOLIQUI = 'LN'");
    const EInvoiceBatchResult fixed = run();
    EXPECT_EQ(fixed.correct, 2);
    EXPECT_TRUE(pendingNumbers().isEmpty());
}

// A document whose register row cannot be written stops the run: it is not counted among the
// converted ones, correct or not.
TEST_F(EInvoiceBatch, OnlyRegisteredDocumentsCount) {
    document("1", Today);
    document("2", Today);
    document("3", Today);
    // A register row already holds the progressive the second document draws (a database put
    // back from a copy whose generator stood behind its register).
    tdb->exec("insert into FATT_FE (SDI_PROGRE, TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO) "
              "values (?, 'FTI', 'C1', 'S', ?, '99')",
              {SdiProgressiveText(generator() + 3), Today.addMonths(-6)});
    // With the generator at g, the package takes g+1 and the documents g+2, g+3 and g+4, so the
    // row planted at g+3 collides with document 2. That row is dated six months back, outside the
    // batch period.
    const EInvoiceBatchResult r = run();
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(logText(r).contains(L("*** ERRORE 03: AGGIORNAMENTO NUOVE E-FATTURE ANNULLATO PER ERRORE:")));
    // Document 1 is the only one whose row was written before the stop; 2 and 3 enter neither
    // count.
    EXPECT_EQ(r.processed, 1);
    EXPECT_EQ(r.correct, 1);
}

TEST_F(EInvoiceBatch, TheRegisterRejectsAndRebuilds) {
    document("1", Today);
    document("2", Today);
    ASSERT_FALSE(run().failed);
    const auto rows = tdb->query("select SDI_PROGRE, PATHDOC from FATT_FE order by N_DOCUMENTO");
    ASSERT_EQ(rows.size(), 2u);
    // The rows are sorted by document number: first belongs to document 1, which is rejected
    // below, and second to document 2, which is marked as delivered and later rebuilt.
    const QString first = rows[0].text(L("SDI_PROGRE")), second = rows[1].text(L("SDI_PROGRE"));
    ASSERT_TRUE(RecomputeRegisterFlags(*dm).isEmpty());

    // A delivered file cannot be rejected.
    tdb->exec("update FATT_FE set SDI_OK = 1 where SDI_PROGRE = ?", {second});
    EXPECT_FALSE(RejectEInvoice(*dm, second, L("MOTIVO")).done);
    EXPECT_EQ(tdb->query("select * from FATT_FE").size(), 2u);

    // Rejecting moves the row: it leaves FATT_FE and appears in FATT_FERR with SDI_OK -10, the
    // error flag and the given reason. With no register row left, document 1 is pending again.
    const RegisterActionResult rejected = RejectEInvoice(*dm, first, L("P.IVA ERRATA"));
    EXPECT_TRUE(rejected.done) << rejected.message.toStdString();
    const auto moved =
        tdb->query("select SDI_OK, IN_ERRORE, DESC_ERR from FATT_FERR where SDI_PROGRE = ?", {first});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].integer(L("SDI_OK")), -10);
    EXPECT_EQ(moved[0].integer(L("IN_ERRORE")), 1);
    EXPECT_EQ(moved[0].text(L("DESC_ERR")), L("P.IVA ERRATA"));
    EXPECT_TRUE(tdb->query("select * from FATT_FE where SDI_PROGRE = ?", {first}).empty());
    EXPECT_EQ(pendingNumbers(), QStringList{L("1")});

    // A rebuild keeps the progressive and the file name.
    tdb->exec("update FATT_FE set DATAPREPAXML = '2026-05-01' where SDI_PROGRE = ?", {second});
    // The preparation date was set back to 1 May so that its refresh to Today shows. SDI_OK stays
    // 1, since a rebuild does not take back the delivered state.
    const RebuildOutcome rebuilt = RebuildRegisterRow(*dm, second);
    EXPECT_TRUE(rebuilt.sqlOk && rebuilt.built) << rebuilt.message.toStdString();
    const auto again =
        tdb->query("select PATHDOC, DATAPREPAXML, SDI_OK from FATT_FE where SDI_PROGRE = ?", {second});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].text(L("PATHDOC")), rows[1].text(L("PATHDOC")));
    EXPECT_EQ(again[0].date(L("DATAPREPAXML")), Today);
    EXPECT_EQ(again[0].integer(L("SDI_OK")), 1);
}

// The run hands each build the head it selected and the register's rebuild reads its own: both
// write the same file for a document of several rates, delivery notes and discounts.
TEST_F(EInvoiceBatch, TheRunAndTheRegistersRebuildWriteTheSameFile) {
    tdb->exec(
        "insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_RIVA) values ('10', 'AL', 'IVA 10%', 10)");
    // The totals follow from the lines below: 22% on 200 + 80 is 61.60, 10% on 40 is 4.00, and 320
    // + 65.60 = 385.60. A changed line needs them changed as well.
    tdb->exec(
        "insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, SCONTO, BOLLI, "
        "NAZIONALITA, SPESE_NOIVA, SPESE_IVA, PSPESE_IVA, RIF_REGF, TOT_IMPONIBILE, TOT_DOCUMENTO) values "
        "('FTI', 'C1', 'S', ?, '7', 'EU', 0, 0, 'N', 0, 0, 0, 1, 320, 385.6)",
        {Today});
    // Each amount is quantity x price less the discount, for example 1 x 50 less 20% = 40.
    const struct {
        int row;
        const char* description;
        const char* note; // delivery note the line came from
        const char* quantity;
        const char* price;
        const char* discount;
        const char* amount;
        const char* rate;
    } lines[] = {
        {1, "TORNITURA", "DDT 11", "2", "100", "0", "200", "22"},
        {2, "FRESATURA", "DDT 11", "1", "50", "20", "40", "10"},
        {3, "RETTIFICA", "DDT 12", "4", "20", "0", "80", "22"},
        {4, "IMBALLO", "", "1", "0", "0", "0", "22"}, // no amount: not in the file
    };
    // The rate text goes into both IVA and COD_IVA, so it has to be a code that FCTCI knows, here
    // 22 or 10.
    for (const auto& l : lines)
        tdb->exec(
            "insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, "
            "DESCART, UNMISURA, QTA, LIST_NETTO, SCONTO_P1, IMPORTO, IVA, COD_IVA, NU_DOCUMENTO, "
            "DA_DOCUMENTO) values ('FTI', 'C1', 'S', ?, '7', ?, 'A' || ?, ?, 'PZ', ?, ?, ?, ?, ?, ?, ?, ?)",
            {Today, l.row, l.row, L(l.description), L(l.quantity), L(l.price), L(l.discount), L(l.amount),
             L(l.rate), L(l.rate), L(l.note), Today.addDays(-3)});
    ASSERT_FALSE(run().failed);
    const auto rows = tdb->query("select SDI_PROGRE, PATHDOC, FATT_TIPO, XMLOUT from FATT_FE");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].integer(L("XMLOUT")), 1);
    const QString path = OutFilePath(rows[0].text(L("FATT_TIPO")), rows[0].text(L("PATHDOC")));
    const QByteArray fromRun = test::readBytes(path);
    ASSERT_FALSE(fromRun.isEmpty()) << path.toStdString();
    EXPECT_EQ(test::schemaVerdict(path), QString());
    EXPECT_EQ(test::elementValues(fromRun, L("NumeroDDT")), (QStringList{L("DDT 11"), L("DDT 12")}));
    EXPECT_EQ(test::elementValues(fromRun, L("AliquotaIVA")).size(), 5); // three lines, two rates
    // Without this the comparison at the end could read the run's own file and pass even if the
    // rebuild had written nothing.
    ASSERT_TRUE(QFile::remove(path));

    const RebuildOutcome rebuilt = RebuildRegisterRow(*dm, rows[0].text(L("SDI_PROGRE")));
    ASSERT_TRUE(rebuilt.sqlOk && rebuilt.built) << rebuilt.message.toStdString();
    // The whole content is compared, so a difference in order or number format fails as much as a
    // wrong figure.
    EXPECT_EQ(test::readBytes(path).toStdString(), fromRun.toStdString());
}

// Each line's amount is checked against R(list x (1 - d1/100) x (1 - d2/100) x (1 - d3/100) x qty)
// at five decimals, whatever the digits on the way: each amount here is stored a cent off, so the
// log tells what the run computed. A line whose product no number of the file holds refuses its
// own document, by its line, and the run goes on with the others.
TEST_F(EInvoiceBatch, EachLineIsCheckedAgainstTheFormulaRoundedOnce) {
    const struct {
        const char* qty;
        const char* list;
        const char* d1;
        const char* d2;
        const char* d3;
    } lines[] = {
        {"43", "5.17082", "47.24", "5.61", "11.56"},    // a price of five decimals from 97.93
        {"2000", "123.4567", "17.84", "9.42", "49.05"}, // the supplier order's line
        {"628259", "0.23619", "51.02", "35.28", "13.43"},
        {"12.3456", "926.82", "10", "20", "30"}, // four-decimal quantity
        {"1.5", "9246.123", "5.5", "0", "0"},
        {"3", "0.01", "0", "0", "0"},       // cents
        {"1000000", "1000", "0", "0", "0"}, // 10^9
        {"-5", "19.99", "10", "0", "0"},    // a return
    };
    int number = 0;
    QStringList computed;
    for (const auto& l : lines) {
        // The expected amount comes from the test support's own arithmetic, rounded once at the
        // fifth decimal. For 12.3456 x 926.82 less 10, 20 and 30% the unit price is 467.11728 and
        // the amount 5766.84309; rounding the price to 467.12 first would give 5766.87667.
        const std::string formula = test::PaperLineAmount(
            test::D(l.list), {test::D(l.d1), test::D(l.d2), test::D(l.d3)}, test::D(l.qty), 5);
        computed << L("calcImpo: ") + QString::fromStdString(formula) + L(" --> ");
        // Stored is the formula plus a cent: the return computes to -89.955 and is kept as
        // -89.945. The difference brings the calcImpo text into the log but does not make the
        // document fail.
        lineDocument(QByteArray::number(++number).constData(), l.qty, l.list, l.d1, l.d2, l.d3,
                     test::D(formula.c_str()) + test::D("0.01"));
    }
    // The product is 9999999999999990, 16 digits before the decimal point. The line of 10^9 in the
    // table has 10 and still passes.
    lineDocument("99", "1000000", "9999999999.99999", "0", "0", "0", test::D("100"));
    const EInvoiceBatchResult r = run();
    const QString log = logText(r);
    EXPECT_FALSE(r.failed) << log.toStdString();
    // number is 8 here, one per line of the table. Document 99 makes the ninth processed one and
    // is the only one not correct.
    EXPECT_EQ(r.processed, number + 1);
    EXPECT_EQ(r.correct, number);
    for (const QString& c : computed)
        EXPECT_TRUE(log.contains(c)) << c.toStdString() << "\n" << log.toStdString();
    const auto refused = tdb->query("select IN_ERRORE, DESC_ERR from FATT_FE where N_DOCUMENTO = '99'");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].integer(L("IN_ERRORE")), 1);
    // The message names document, line and article and repeats the factors with fixed decimals, so
    // the line can be found from the register row alone.
    EXPECT_EQ(refused[0].text(L("DESC_ERR")),
              L("Documento C1-FTI-99-10.05.2026, riga 1 (articolo ART1): importo non calcolabile, fuori dai "
                "limiti (lis: 9999999999.99999 qta: 1000000.00000 sc: 0.00+0.00+0.00)"));
    EXPECT_TRUE(log.contains(L("*** ERRORE GENERAZIONE FATTURA: CLI:C1-TIPO:FTI-NUMERO:99-DATA:10.05.2026")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
