// The bank-receipt file for the bank and the definitive run that moves the collected
// instalments into the bank first note.
#include "accounting/RibaFile.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "support/FixedRecords.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// A file that cannot be opened reads as empty, so a missing file shows up in the tests as a wrong
// size or record count and not as a separate error.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test a fresh temporary folder, two payment terms and three customers. Tests add
// instalments, then call the writer or the definitive run with the selection from march(), so a
// row built with the default arguments and due in March 2026 is one the run takes.
class RibaTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        CompanyCurrencyValues& c = CompanyCurrency();
        // Back to the defaults before setting anything, so that no currency value from another
        // test has a part in the amounts.
        c = CompanyCurrencyValues();
        c.ValutaDitta = L("EU");
        c.TotalDecimals = 2;
        c.CurrencyInitialised = true;
        ASSERT_TRUE(dir.isValid());
        tdb->exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) values ('RB30', 'RIBA 30 "
                    "GG', 'S', 1)"));
        // BB30 is not a bank receipt (RI_BA is 'N'). Its rows serve to show that the selection
        // leaves them in the schedule.
        tdb->exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) values ('BB30', 'BONIFICO', "
                    "'N', 1)"));
        customer("C001", "ROSSI SRL", "VIA ROMA 1", "20100", "MILANO", "MI", "01234567890", "");
        // This customer has a fiscal code but no VAT number, and a name with accents and a euro
        // sign, which covers both the fallback code and the conversion to ASCII.
        customer("C002", "CAFFÈ À LA CARTE DI NICOLÒ € SNC", "PIAZZA DUOMO 2", "40100", "BOLOGNA", "BO", "",
                 "NCLCFF80A01A944X");
        customer("C003", "BIANCHI SPA", "VIA PO 3", "10100", "TORINO", "TO", "09876543210", "");
    }
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }

    void customer(const char* code, const char* name, const char* address, const char* cap, const char* town,
                  const char* province, const char* vat, const char* fiscal) {
        tdb->exec(
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, PARTITA_IVA, "
              "CODICE_FISCALE, CONTO, C_SOTTOCONTO) values (?, ?, ?, ?, ?, ?, ?, ?, 'BANCA', 'B1')"),
            {L(code), L(name), L(address), L(cap), L(town), L(province), L(vat), L(fiscal)});
    }
    // The due date also fills the movement and value dates, and the amount fills both T_DOCUMENTO
    // and IMPORTO_ATTIVO. Amounts arrive as text and become Decimal, so a value such as 1000.005
    // is stored exactly and the rounding tests do not depend on binary fractions.
    void instalment(const char* customer, const QDate& due, const char* abiCab, const char* amount,
                    const char* document, const char* payment = "RB30", const char* conto = "BANCA",
                    const char* sub = "B1") {
        tdb->exec(
            L("insert into FSCAD (N_PROGRESSIVO, CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, "
              "DATA_VALUTA, "
              "DESCRIZIONE1, C_CLIENTE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, "
              "IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA, BANCA_ABI_CAB) "
              "values (gen_id(GEN_FSCAD, 1), ?, ?, ?, ?, ?, 'FATTURA', ?, ?, ?, ?, ?, 0, ?, 'D', 'EU', ?)"),
            {L(conto), L(sub), due, due, due, L(customer), L(document), QDate(2026, 2, 28),
             QVariant::fromValue(Decimal::fromString(L(amount))),
             QVariant::fromValue(Decimal::fromString(L(amount))), L(payment), L(abiCab)});
    }

    // Both ends of the range are part of the selection: rows due on 31 March are taken, while one
    // due on 1 April is not.
    static RibaSelection march() {
        return {L("B1"), QString(), QDate(2026, 3, 1), QDate(2026, 3, 31), L("EU")};
    }
    // A complete set of bank data that passes CheckDatiBanca, so a test can spoil one field at a
    // time. The dates are fixed, since a real "today" would make the output differ from the golden
    // file.
    static RibaPresentation bank() {
        RibaPresentation p;
        p.abi = L("03069");
        p.cab = L("01600");
        p.conto = L("000012345678");
        p.sia = L("A1B2C");
        p.sinonimo = L("ROSSIMECC");
        p.supporto = L("RB100326");
        p.sinonimoBanca = L("B1");
        p.creationDate = L("100326");
        p.firmName = L("OFFICINE MECCANICHE ROSSI E FIGLI DI GIOVANNI ROSSI & C. SOCIETA IN NOME COLLETTIVO "
                       "CON SEDE IN MILANO");
        p.firmFiscalCode = L("12345678903");
        p.today = QDate(2026, 3, 10);
        return p;
    }
    RibaWriteResult write(const RibaSelection& s = march()) {
        return WriteRibaCBI(*dm, s, bank(), ribaPath(), listPath());
    }
    // The file name is the bank synonym followed by the support name, B1 + RB100326, and the list
    // adds a D. The fixture does not create the fileriba folder, so the writer has to.
    QString ribaPath() const { return dir.filePath(L("fileriba/B1RB100326.txt")); }
    QString listPath() const { return dir.filePath(L("fileriba/B1RB100326D.txt")); }

    QTemporaryDir dir;
};

// Rows with the same customer, due date and bank are merged: 1000 + 234.50 gives one receipt of
// 1234.50 that names both documents. Nine records are one head, seven for the receipt and one
// trailer.
TEST_F(RibaTest, TwoRowsOfOneCustomerDateAndBankMakeOneReceiptAsTheGoldenFile) {
    instalment("C001", QDate(2026, 3, 31), "0306901600", "1000", "12");
    instalment("C001", QDate(2026, 3, 31), "0306901600", "234.5", "13");
    const RibaWriteResult r = write();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.receipts, 1);
    EXPECT_EQ(r.records, 9);
    const QByteArray file = readAll(ribaPath());
    EXPECT_EQ(file, readAll(test::sourceDir() + L("/tests/accounting/golden/riba_one_receipt.txt")));
    // 122 bytes a record are 120 of data and two of line end.
    EXPECT_EQ(file.size(), 9 * 122);
    const auto recs = test::FixedRecords(file);
    ASSERT_EQ(recs.size(), 9u);
    // Field positions count from 1 and include both ends, so 34 to 46 is 13 digits. The amount is
    // in cents without a separator: 1234.50 becomes 0000000123450.
    EXPECT_EQ(test::RecordField(recs[1], 34, 46), "0000000123450");
    EXPECT_EQ(test::RecordField(recs[5], 11, 50), QByteArray("Fatt. 12 13").leftJustified(40, ' '));
    // The creditor's fiscal code in record "50", where the bank reads it; the debtor's VAT number
    // stays in record "30".
    EXPECT_EQ(test::RecordField(recs[5], 101, 116), "12345678903     ");
    EXPECT_EQ(test::RecordField(recs[3], 71, 86), "01234567890     ");
    // The list names the same disposition.
    const QByteArray list = readAll(listPath());
    EXPECT_TRUE(list.contains("ROSSI SRL")) << list.constData();
    EXPECT_TRUE(list.contains("  1.234,50  Fatt. 12 13\r\n"));
    EXPECT_TRUE(list.endsWith("Num.disposiz.: 0000001   Imp.tot.disposiz.: 1234.50\r\n"));
}

TEST_F(RibaTest, EveryRecordIs120BytesOfAsciiAndTheTrailerAddsUp) {
    // An accented name and a euro sign, a customer with no VAT number, three customers.
    instalment("C002", QDate(2026, 3, 15), "0542811101", "99.99", "7");
    instalment("C001", QDate(2026, 3, 31), "0306901600", "1000", "12");
    // These two rows share customer, date and bank and become one receipt of 50.01. The next row
    // is due a day later, which is enough to make a receipt of its own.
    instalment("C003", QDate(2026, 3, 20), "0200801000", "0.01", "30");
    instalment("C003", QDate(2026, 3, 20), "0200801000", "50", "31");
    instalment("C003", QDate(2026, 3, 21), "0200801000", "77.77", "32");
    // Outside the selection: another payment, cash, another sub-account, April.
    instalment("C001", QDate(2026, 3, 31), "0306901600", "5", "90", "BB30");
    instalment("C001", QDate(2026, 3, 31), "0306901600", "5", "91", "RB30", "CASSA");
    instalment("C001", QDate(2026, 3, 31), "0306901600", "5", "92", "RB30", "BANCA", "B2");
    instalment("C001", QDate(2026, 4, 1), "0306901600", "5", "93");

    const RibaTotals totals = ComputeRibaTotals(*dm, march());
    // The totals count rows of the schedule and not receipts: five rows here, although the file
    // holds four receipts.
    EXPECT_EQ(totals.count, 5);
    const RibaWriteResult r = write();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const auto recs = test::FixedRecords(readAll(ribaPath()));
    // Head and trailer plus seven records for each of the four receipts, 30 in all.
    ASSERT_EQ(recs.size(), 2u + 7u * 4u);
    for (const QByteArray& rec : recs) {
        EXPECT_EQ(rec.size(), 120) << rec.constData();
        for (char c : rec)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << rec.constData();
    }
    // The accented customer comes first (C001 < C002 < C003).
    EXPECT_EQ(test::RecordField(recs[1 + 7 + 2], 11, 40), "CAFFE A LA CARTE DI NICOLO    ");
    // The index skips the head and the seven records of the first receipt, then goes to the third
    // record of the second. With no VAT number, the fiscal code takes its place in the field.
    EXPECT_EQ(test::RecordField(recs[1 + 7 + 2], 71, 86), "NCLCFF80A01A944X");
    EXPECT_EQ(test::RecordField(recs[1 + 7 + 4], 101, 116), "12345678903     ");
    EXPECT_EQ(test::RecordField(recs[1 + 7 + 3], 41, 70), "40100BOLOGNA BO               ");

    // The trailer against an independent sum of the rows the selection takes.
    const auto sum =
        tdb->query(L("select sum(IMPORTO_ATTIVO) as S from FSCAD where C_PAGAMENTO = 'RB30' "
                     "and CONTO = 'BANCA' and C_SOTTOCONTO = 'B1' and D_SCADENZA <= '2026-03-31'"));
    // Two decimals are forced before the point is removed, so the digits are always cents: 1227.77
    // becomes 122777. Without them a sum such as 50 would come out a hundred times too small.
    const QString cents = sum.at(0).decimal(L("S")).toString(2).remove(u'.');
    const QByteArray& trailer = recs.back();
    EXPECT_EQ(test::RecordField(trailer, 2, 3), "EF");
    // The trailer carries three different figures: 4 receipts, the total in cents, and 30 records
    // with the head and the trailer itself counted.
    EXPECT_EQ(test::RecordField(trailer, 46, 52), "0000004");
    EXPECT_EQ(test::RecordField(trailer, 53, 67), cents.rightJustified(15, u'0').toLatin1());
    EXPECT_EQ(test::RecordField(trailer, 68, 82), "000000000000000");
    EXPECT_EQ(test::RecordField(trailer, 83, 89), "0000030");
    EXPECT_EQ(r.total, sum.at(0).decimal(L("S")));
    // Receipt numbers run 1..4 in each of its records.
    for (size_t i = 1; i + 1 < recs.size(); ++i)
        EXPECT_EQ(test::RecordField(recs[i], 4, 10).toInt(), int((i - 1) / 7 + 1));
}

// The texts are cut between words, and the blank at the cut is dropped. A line that is full to its
// last column must therefore neither lose its last word nor push it to the next line.
TEST_F(RibaTest, TextsThatFillALineToItsLastColumnAreWrittenWhole) {
    customer("C004", "FERRAMENTA E COLORI DEL CENTRO DI GIUSEPPE VERDI E FIGLI SNC", "VIA PO 1", "10100",
             "TORINO", "TO", "11111111111", "");
    // Six documents on the same customer, date and bank make one receipt, so all the numbers have
    // to fit its two lines of 40 columns. "Fatt. " with the first three takes 6 + 10 + 1 + 11 + 1
    // + 11 = 40.
    for (const char* document :
         {"2026000001", "FT202600002", "FT202600003", "FT202600004", "FT202600005", "FT202600006"})
        instalment("C004", QDate(2026, 3, 31), "0306901600", "10", document);
    RibaPresentation p = bank();
    p.firmName = L("PERU PERU DI MARIO ROSSI & FIGLI COSTRUZIONI EDILI SOCIETA PER AZIONI MILANO");
    ASSERT_TRUE(WriteRibaCBI(*dm, march(), p, ribaPath(), listPath()).ok);
    const auto recs = test::FixedRecords(readAll(ribaPath()));
    ASSERT_EQ(recs.size(), 9u);
    // The firm's name goes into four parts of 24 columns. "PERU PERU DI MARIO ROSSI" and "EDILI
    // SOCIETA PER AZIONI" are exactly 24 long, so no blank separates them from what follows.
    EXPECT_EQ(test::RecordField(recs[2], 11, 106), "PERU PERU DI MARIO ROSSI"
                                                   "& FIGLI COSTRUZIONI     "
                                                   "EDILI SOCIETA PER AZIONI"
                                                   "MILANO                  ");
    // The debtor's name has two parts of 30 columns, and the first one is full.
    EXPECT_EQ(test::RecordField(recs[3], 11, 70), "FERRAMENTA E COLORI DEL CENTRO"
                                                  "DI GIUSEPPE VERDI E FIGLI SNC ");
    EXPECT_EQ(test::RecordField(recs[5], 11, 90), "Fatt. 2026000001 FT202600002 FT202600003"
                                                  "FT202600004 FT202600005 FT202600006     ");
}

TEST_F(RibaTest, TheTrailerSumsTheAmountsAsRecords14WriteThem) {
    // Amounts of the schedule keep four decimals: each receipt is rounded to the cent once.
    instalment("C001", QDate(2026, 3, 10), "0306901600", "1000.005", "1");
    instalment("C001", QDate(2026, 3, 11), "0306901600", "1000.005", "2");
    // Two rows of one receipt are added before rounding: 0.3349 + 0.3349 = 0.6698, hence 67 cents.
    // Rounding each row first would give 33 + 33 = 66.
    instalment("C003", QDate(2026, 3, 12), "0200801000", "0.3349", "3");
    instalment("C003", QDate(2026, 3, 12), "0200801000", "0.3349", "4");
    const RibaWriteResult r = write();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const auto recs = test::FixedRecords(readAll(ribaPath()));
    ASSERT_EQ(recs.size(), 2u + 7u * 3u);
    // 1000.005 rounds up to 1000.01, so the first two receipts are 100001 cents each.
    const QByteArray expected[] = {"0000000100001", "0000000100001", "0000000000067"};
    qint64 sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Record "14" is the first of a receipt's seven, so receipt i has it at 1 + 7 * i, after
        // the head.
        const QByteArray amount = test::RecordField(recs[1 + 7 * i], 34, 46);
        EXPECT_EQ(amount, expected[i]) << i;
        sum += amount.toLongLong();
    }
    // 100001 + 100001 + 67 = 200069. Rounding the raw sum 2000.6798 just once would give 2000.68,
    // a cent less than the amounts in the file add up to.
    EXPECT_EQ(sum, 200069);
    EXPECT_EQ(test::RecordField(recs.back(), 53, 67), "000000000200069");
    EXPECT_EQ(r.total, Decimal::fromString(L("2000.69")));
    // The totals the form shows before the file is written are the same.
    const RibaTotals totals = ComputeRibaTotals(*dm, march());
    EXPECT_EQ(totals.count, 4);
    EXPECT_EQ(totals.total, Decimal::fromString(L("2000.69")));
    EXPECT_TRUE(readAll(listPath()).endsWith("Imp.tot.disposiz.: 2000.69\r\n"));
}

// The limits on both sides: thirteen nines of cents still fit and a fourteenth digit does not;
// 0.005 rounds up to one cent, while 0.004 rounds to nothing and is refused.
TEST_F(RibaTest, AnAmountTheFieldCannotHoldStopsTheFileNamingTheReceipt) {
    const struct {
        const char* amount;
        const char* written; // positions 34-46 of record "14", or nothing when refused
        const char* message;
    } cases[] = {
        {"99999999999.99", "9999999999999", ""},
        {"0.005", "0000000000001", ""},
        {"123456789012.34", "",
         "Importo troppo grande per il file RIBA (massimo 99.999.999.999,99): cliente C001 ROSSI SRL, "
         "scadenza 31/03/2026, importo 123.456.789.012,34"},
        {"0.004", "",
         "Importo nullo al centesimo per il file RIBA: cliente C001 ROSSI SRL, scadenza 31/03/2026, "
         "importo 0,004"},
    };
    for (const auto& c : cases) {
        // Rows of the previous case would otherwise be merged into the same receipt, because
        // customer, date and bank do not change.
        tdb->exec(L("delete from FSCAD"));
        instalment("C001", QDate(2026, 3, 31), "0306901600", c.amount, "1");
        const RibaWriteResult r = write();
        const auto recs = test::FixedRecords(readAll(ribaPath()));
        // An empty expected amount marks a case that must be refused.
        if (*c.written) {
            ASSERT_TRUE(r.ok) << c.amount << ": " << r.error.toStdString();
            ASSERT_EQ(recs.size(), 9u);
            EXPECT_EQ(test::RecordField(recs[1], 34, 46), c.written);
            EXPECT_EQ(test::RecordField(recs.back(), 53, 67), QByteArray(c.written).rightJustified(15, '0'));
        } else {
            EXPECT_FALSE(r.ok) << c.amount;
            EXPECT_EQ(r.error, L(c.message));
            // Nothing of the receipt and no trailer: the file cannot pass for a whole one.
            EXPECT_EQ(recs.size(), 1u) << c.amount;
        }
    }
    // Receipts that each fit but whose total passes the trailer's 15 digits.
    tdb->exec(L("delete from FSCAD"));
    // Each receipt holds the largest amount its field can take. A hundred of them make
    // 999,999,999,999,900 cents, still 15 digits; the 101st brings the total to 16.
    for (int i = 0; i < 101; ++i) {
        // Day and last digit of the bank together keep the rows apart, or they would merge into
        // fewer receipts and fail on the receipt limit instead. For i = 40 the bank ends in 1 and
        // the day is 10.
        const QByteArray abiCab = "030690160" + QByteArray::number(i / 31);
        instalment("C001", QDate(2026, 3, i % 31 + 1), abiCab.constData(), "99999999999.99", "1");
    }
    const RibaWriteResult r = write();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(L("Totale delle ricevute troppo grande per il file RIBA")))
        << r.error.toStdString();
}

// Record "51" numbers each receipt with four digits after the day: the 10,000th would repeat one.
TEST_F(RibaTest, AFileOfMoreReceiptsThanItCanNumberIsRefused) {
    // One block executed by the database avoids 10,000 separate inserts. Customer and due date are
    // the same in all rows, so it is the bank code, the counter padded to ten digits, that makes
    // each row a receipt of its own.
    tdb->exec(
        L("execute block as declare i integer = 0; begin "
          "while (i < 10000) do begin "
          "insert into FSCAD (N_PROGRESSIVO, CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, DATA_VALUTA, "
          "DESCRIZIONE1, C_CLIENTE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, "
          "IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA, BANCA_ABI_CAB) values (gen_id(GEN_FSCAD, 1), "
          "'BANCA', 'B1', '2026-03-10', '2026-03-10', '2026-03-10', 'FATTURA', 'C001', :i, '2026-02-28', "
          "'1', 1, 0, 'RB30', 'D', 'EU', lpad(:i, 10, '0')); i = i + 1; end end"));
    const RibaWriteResult r = write();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error,
              L("Troppe ricevute per un file RIBA (massimo 9.999): 10000, restringere la selezione"));
    // One receipt fewer is a whole file.
    tdb->exec(L("delete from FSCAD where BANCA_ABI_CAB = '0000009999'"));
    const RibaWriteResult fits = write();
    EXPECT_TRUE(fits.ok) << fits.error.toStdString();
    EXPECT_EQ(fits.receipts, 9999);
}

TEST_F(RibaTest, RunsThatStopTellWhy) {
    // With nothing to write, the run stops without leaving even an empty file behind.
    EXPECT_EQ(write().error, L("Non esistono ricevute per la selezione richiesta !"));
    EXPECT_FALSE(QFile::exists(ribaPath()));

    instalment("C001", QDate(2026, 3, 10), "0306901600", "10", "1");
    // C999 has no row in FANAC. The gap is found only when the run reaches its receipt, after the
    // one of C001 has been written.
    instalment("C999", QDate(2026, 3, 11), "0306901600", "20", "2");
    const RibaWriteResult r = write();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, L("Cliente inesistente in anagrafica: C999"));
    // What was written before the missing customer stays: the head and the first receipt.
    EXPECT_EQ(readAll(ribaPath()).size(), 8 * 122);
}

TEST_F(RibaTest, BankDataIsCheckedInOrder) {
    const struct {
        // Lambdas without captures convert to this plain function pointer, so each case can carry
        // its own change to the bank data.
        void (*change)(RibaPresentation&);
        const char* message;
    } cases[] = {
        {[](RibaPresentation& p) { p.cab = L("  "); }, "ABI o CAB o CC non corretti (richiesti)!"},
        {[](RibaPresentation& p) {
             // Account and SIA code are both missing here, and the message about the account shows
             // that it is checked before the SIA code.
             p.conto.clear();
             p.sia.clear();
         },
         "ABI o CAB o CC non corretti (richiesti)!"},
        {[](RibaPresentation& p) { p.sinonimo = L(" "); },
         "Sinonimo (denominazione ditta in forma abbreviata) richiesto! "},
        {[](RibaPresentation& p) { p.supporto.clear(); }, "Nome supporto richiesto!"},
        {[](RibaPresentation& p) { p.sia.clear(); }, "Codice SIA richiesto!"},
        {[](RibaPresentation& p) { p.sinonimoBanca.clear(); }, "Sinonimo Banca richiesto!"},
    };
    // The unchanged data has to pass, otherwise the failures below could come from a field that no
    // case touched.
    EXPECT_FALSE(CheckDatiBanca(bank()));
    for (const auto& c : cases) {
        RibaPresentation p = bank();
        c.change(p);
        const auto failed = CheckDatiBanca(p);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->message, L(c.message));
    }
}

// A branch is offered only when its account data is complete. Each entry joins ABI and CAB, the
// account and the SIA code with bars, and the SIA code comes from the BASE column of the bank's
// row in FTBKI.
TEST_F(RibaTest, TheFirmsBanksComeFromBranchesWithFullAccountData) {
    tdb->exec(
        L("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB, BASE) values (2, 'BIN', 'BANCA INTESA', 'A1B2C')"));
    tdb->exec(L("insert into FBANAGEN (BANCA, AGENZIA, ABICAB, BANCA_IBAN, BANCA_CIN, BANCA_N_CC) "
                "values ('BIN', '001', '0306901600', 'IT60X', 'X', '000012345678')"));
    // The empty IBAN keeps this second branch out of the list for now.
    tdb->exec(L("insert into FBANAGEN (BANCA, AGENZIA, ABICAB, BANCA_IBAN, BANCA_CIN, BANCA_N_CC) "
                "values ('BIN', '002', '0306901601', '', 'X', '000099999999')"));
    const QStringList one = LoadNsBanche(*dm);
    ASSERT_EQ(one, QStringList{L("0306901600|000012345678|A1B2C")});
    // The ten digits are split in half: 0306901600 gives ABI 03069 and CAB 01600.
    const NsBanca b = ParseNsBanca(one.at(0));
    EXPECT_EQ(b.abi, L("03069"));
    EXPECT_EQ(b.cab, L("01600"));
    EXPECT_EQ(b.conto, L("000012345678"));
    EXPECT_EQ(b.sia, L("A1B2C"));
    tdb->exec(L("update FBANAGEN set BANCA_IBAN = 'IT99Y' where AGENZIA = '002'"));
    const QStringList two = LoadNsBanche(*dm);
    // With two usable branches the choice is the user's, so a prompt is put in front and the list
    // has three entries. A single branch comes without it.
    ASSERT_EQ(two.size(), 3);
    EXPECT_EQ(two.at(0), L(">> Seleziona BANCA"));
    // The prompt can be picked like any other entry, so it must parse to an empty ABI and not to
    // part of its own text.
    EXPECT_TRUE(ParseNsBanca(two.at(0)).abi.isEmpty());
}

// The bank whose coordinates the banks form opens on: the one named as the sub-account, else the
// first still without a branch that holds the firm's account, else the first.
TEST_F(RibaTest, TheBanksFormOpensOnTheBankThatNeedsItsCoordinates) {
    // With no banks on record the answer is empty.
    EXPECT_EQ(RibaBankToComplete(*dm, L("BANCA PRINCIPALE")), QString());
    tdb->exec(L("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'A', 'BANCA A')"));
    tdb->exec(L("insert into FBANAGEN (BANCA, AGENZIA, ABICAB, BANCA_IBAN, BANCA_CIN, BANCA_N_CC) "
                "values ('A', '001', '0306901600', 'IT60', 'X', '000012345678')"));
    // No bank bears the name asked for and A already has its branch, so the last choice applies:
    // the first bank.
    EXPECT_EQ(RibaBankToComplete(*dm, L("BANCA PRINCIPALE")), L("A"));
    tdb->exec(L("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B', 'BANCA B')"));
    // B has no branch yet and is preferred to A, although A comes first.
    EXPECT_EQ(RibaBankToComplete(*dm, L("BANCA PRINCIPALE")), L("B"));
    tdb->exec(L("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'P', 'BANCA PRINCIPALE')"));
    // The name is matched without regard to case and wins over B, which still lacks a branch as
    // well.
    EXPECT_EQ(RibaBankToComplete(*dm, L("banca principale")), L("P"));
}

TEST_F(RibaTest, DefinitiveRunMovesEverySelectedRowWhateverTheirNumber) {
    // More rows than an old fixed store of 1000 held.
    tdb->exec(L(
        "execute block as declare i integer = 0; begin while (i < 1001) do begin "
        "insert into FSCAD (N_PROGRESSIVO, CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, DATA_VALUTA, "
        "DESCRIZIONE1, C_CLIENTE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, IMPORTO_PASSIVO, "
        "C_PAGAMENTO, T_INSERIMENTO, VALUTA, N_PROTOCOLLO) values (gen_id(GEN_FSCAD, 1), 'BANCA', 'B1', "
        "'2026-03-15', '2026-03-15', '2026-03-16', 'ROSSI \"SRL\"', 'C001', :i, '2026-02-01', 100, 1, 0, "
        "'RB30', 'D', 'EU', ''); i = i + 1; end end"));
    // Due inside the range but paid by transfer, so it must be the one row left in the schedule.
    instalment("C001", QDate(2026, 3, 31), "0306901600", "5", "90", "BB30");
    const RibaDefinitiveResult r = PassaInPrimaNota(*dm, march());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.moved, 1001);
    // Called outside a transaction, the run opens its own and has to close it before returning.
    EXPECT_FALSE(dm->InTransaction());
    const auto left = tdb->query(L("select N_DOCUMENTO from FSCAD"));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].text(L("N_DOCUMENTO")).trimmed(), L("90"));
    // The moved rows hold the same values in these columns, so a minimum is enough to see them.
    // The value date, the 16th, differs from the due date, the 15th, which shows that it is
    // carried over on its own. Quotes in the description must survive too.
    const auto moved =
        tdb->query(L("select count(*) as N, sum(IMPORTO_ATTIVO) as S, min(DESCRIZIONE1) as D, "
                     "min(N_PROTOCOLLO) as P, min(DATA_VALUTA) as V, min(C_SOTTOCONTO) as B from FPNBA"));
    EXPECT_EQ(moved[0].integer(L("N")), 1001);
    // Each row has an amount of 1 but a T_DOCUMENTO of 100, so a sum of 1001 shows that the
    // instalment is what moves and not the other figure.
    EXPECT_EQ(moved[0].decimal(L("S")), Decimal(1001));
    EXPECT_EQ(moved[0].text(L("D")).trimmed(), L("ROSSI \"SRL\""));
    EXPECT_FALSE(moved[0].isNull(L("P"))) << "an empty protocol number is written as a blank";
    EXPECT_EQ(moved[0].date(L("V")), QDate(2026, 3, 16));
    EXPECT_EQ(moved[0].text(L("B")).trimmed(), L("B1"));
}

// A row that has vanished by the time it should be deleted makes the whole run fail, since its
// amount may already have been moved elsewhere.
TEST_F(RibaTest, DefinitiveRunRollsBackWhenAnotherWorkstationRemovedARow) {
    instalment("C001", QDate(2026, 3, 10), "0306901600", "10", "1");
    instalment("C002", QDate(2026, 3, 11), "0542811101", "20", "2");
    instalment("C003", QDate(2026, 3, 12), "0200801000", "30", "3");
    // Another workstation moves instalment 2 away once this run has read its rows.
    const RibaDefinitiveResult r = PassaInPrimaNota(*dm, march(), [&](int done, int) {
        if (done == 0) tdb->exec(L("delete from FSCAD where N_DOCUMENTO = '2'"));
    });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(L("Errore eliminazione scadenze:"))) << r.error.toStdString();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(tdb->query(L("select * from FPNBA")).empty());
    // Instalments 1 and 3 are back in the schedule. The second stays away, because its deletion
    // was not part of the run.
    EXPECT_EQ(tdb->query(L("select * from FSCAD")).size(), 2u);

    // Inside the caller's transaction the failed run takes back its own work only.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(dm->ExecSql(L("t"), L("update FSCAD set DESCRIZIONE2 = 'KEPT' where N_DOCUMENTO = '1'")),
              QString());
    const RibaDefinitiveResult again = PassaInPrimaNota(*dm, march(), [&](int done, int) {
        if (done == 0) tdb->exec(L("delete from FSCAD where N_DOCUMENTO = '3'"));
    });
    EXPECT_FALSE(again.ok);
    // Still open after the failure, which leaves the decision to the caller, who commits on the
    // next line.
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_TRUE(tdb->query(L("select * from FPNBA")).empty());
    const auto left = tdb->query(L("select DESCRIZIONE2 from FSCAD"));
    // Only document 1 remains, as 2 and 3 were removed by the callbacks. The mark "KEPT", set
    // before the run, proves that the caller's earlier update was not undone with it.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].text(L("DESCRIZIONE2")).trimmed(), L("KEPT"));
}

// An accented letter falls back to its base letter, and a character with none, such as ß, becomes
// one blank. Control characters such as the tab do the same. The emoji takes two UTF-16 units but
// must give a single blank, so the conversion has to go by character and not by unit.
TEST(RibaAscii, AccentsGoAndOtherCharactersBecomeBlanks) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"à", "a"},     {"È", "E"}, {"NICOLÒ", "NICOLO"}, {"ç ñ ü", "c n u"},
                 {"5 €", "5  "}, {"ß", " "}, {"A\tB", "A B"},      {"😀x", " x"}};
    for (const auto& c : cases)
        EXPECT_EQ(RibaAscii(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
