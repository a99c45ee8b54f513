// The printed schedule and the bank-receipt prints, read into their row models and laid out
// without a printer.
#include "accounting/ReceiptPrints.h"
#include "accounting/RibaFile.h"
#include "accounting/ScheduleReport.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// The fixture holds the terms, account and parties that the prints look up by code; each test adds
// its own instalments with add().
class SchedulePrints : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        c.ValutaDitta = L("EU");
        c.TotalDecimals = 2;
        c.CurrencyInitialised = true;
        // The two terms differ in RI_BA: instalments on RB30 count as bank receipts, those on BB30
        // do not.
        tdb->exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) values ('RB30', 'RIBA 30 "
                    "GG', 'S', 1)"));
        tdb->exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) values ('BB30', 'BONIFICO', "
                    "'N', 1)"));
        // B1 is the only sub-account given a description, so instalments on another one show what
        // the print does without it.
        tdb->exec(L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('BANCA', 'B1', 'BANCA "
                    "POPOLARE')"));
        tdb->exec(
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, PARTITA_IVA, "
              "BANCA_ABI_CAB) values ('C001', 'ROSSI SRL', 'VIA ROMA 1', '20100', 'MILANO', 'MI', "
              "'01234567890', '0306901600')"));
        tdb->exec(
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, PARTITA_IVA) "
              "values ('C002', 'VERDI SNC', 'VIA PO 2', '10100', 'TORINO', 'TO', '09876543210')"));
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA) "
                    "values ('F001', 'BIANCHI SPA', 'VIA PIAVE 3', '40100', 'BOLOGNA', 'BO')"));
        tdb->exec(
            L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F001', '10')"));
    }
    void TearDown() override {
        // Put back so that the euro settings do not reach tests that run later in the same
        // process.
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }

    // An instalment as the tests write it. The defaulted members are filled by position, so a test
    // that needs another conto has to spell out all those before it.
    struct Row {
        const char* party; // "C..." customer, "F..." supplier
        QDate due;
        const char* attivo;
        const char* passivo;
        const char* valuta = "EU";
        const char* sub = "B1";
        const char* payment = "RB30";
        const char* document = "1";
        const char* conto = "BANCA";
    };
    void add(const Row& r) {
        // The first letter of the code picks the column: a customer goes to C_CLIENTE and the
        // other column gets one blank, and the reverse for a supplier.
        const bool customer = r.party[0] == 'C';
        // T_DOCUMENTO is fixed at 500 for every row, which is where the document totals of the
        // receipts test come from.
        tdb->exec(
            L("insert into FSCAD (N_PROGRESSIVO, CONTO, C_SOTTOCONTO, D_SCADENZA, C_CLIENTE, C_FORNITORE, "
              "DESCRIZIONE1, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, IMPORTO_PASSIVO, "
              "C_PAGAMENTO, VALUTA, BANCA_ABI_CAB) values (gen_id(GEN_FSCAD, 1), ?, ?, ?, ?, ?, 'RATA', ?, "
              "'2026-02-01', 500, ?, ?, ?, ?, '0306901600')"),
            {L(r.conto), L(r.sub), r.due, customer ? L(r.party) : L(" "), customer ? L(" ") : L(r.party),
             L(r.document), QVariant::fromValue(D(r.attivo)), QVariant::fromValue(D(r.passivo)), L(r.payment),
             L(r.valuta)});
    }
    // Has no date condition, so keeping rows outside the period off the print is left to
    // BuildScheduleReportData. The order by due date matters because running values build up row
    // by row.
    static db::SqlFragment listQuery() {
        return {
            L("select FSCAD.*, FPAGA.D_PAGAMENTO as DE_PAGAMENTO from FSCAD left join FPAGA on "
              "FPAGA.C_PAGAMENTO = FSCAD.C_PAGAMENTO where 1 = 1 order by D_SCADENZA, CONTO, C_SOTTOCONTO"),
            {}};
    }
};

TEST_F(SchedulePrints, RunningValuesStartFromThePreviousBalanceAndCountPrintedRowsOnly) {
    add({"C001", QDate(2026, 2, 20), "40", "0"}); // before the period: in the opening balance
    add({"F001", QDate(2026, 2, 25), "0", "15"});
    add({"C001", QDate(2026, 3, 5), "100", "0"});
    add({"F001", QDate(2026, 3, 10), "0", "30.5"});
    add({"C002", QDate(2026, 3, 20), "1936.27", "0", "LT"}); // one euro
    add({"F001", QDate(2026, 3, 25), "0", "3872.54", "LT"}); // two euro
    add({"C002", QDate(2026, 3, 26), "7", "0", "US"});       // taken as it is
    add({"C001", QDate(2026, 4, 2), "999", "0"});            // after the period
    // Takes what falls due before the given day: 40 to receive less 15 to pay leaves 25.
    const Decimal opening = SaldoPrecedente(*dm, QDate(2026, 3, 1));
    EXPECT_EQ(opening, D("25"));
    // No instalment is due before January, so the balance is zero.
    EXPECT_EQ(SaldoPrecedente(*dm, QDate(2026, 1, 1)), Decimal());

    const ScheduleReportData data =
        BuildScheduleReportData(*dm, listQuery(), opening, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Eight instalments were added; the two of February and the one of April are left out. The
    // size is asserted first because the rows are indexed below.
    ASSERT_EQ(data.rows.size(), 5u);
    EXPECT_EQ(data.rows[0].code, L("C001"));
    EXPECT_EQ(data.rows[0].name, L("ROSSI SRL"));
    EXPECT_EQ(data.rows[0].place, L("VIA ROMA 1 20100 MILANO MI"));
    EXPECT_EQ(data.rows[1].code, L("F001"));
    EXPECT_EQ(data.rows[1].name, L("BIANCHI SPA"));
    // The balance starts at 25: plus 100 is 125, less 30.5 is 94.5. The LT amounts count as 1 and
    // 2 euro, giving 95.5 and 93.5, and the US amount adds its 7 unconverted to reach 100.5.
    const struct {
        const char *totAttivo, *totPassivo, *saldo;
    } running[] = {{"100", "0", "125"},
                   {"100", "30.5", "94.5"},
                   {"101", "30.5", "95.5"},
                   {"101", "32.5", "93.5"},
                   {"108", "32.5", "100.5"}};
    for (size_t i = 0; i < data.rows.size(); ++i) {
        EXPECT_EQ(data.rows[i].totAttivo, D(running[i].totAttivo)) << i;
        EXPECT_EQ(data.rows[i].totPassivo, D(running[i].totPassivo)) << i;
        EXPECT_EQ(data.rows[i].saldo, D(running[i].saldo)) << i;
    }
    // The rows keep their own amounts; only the running values are in euro.
    EXPECT_EQ(data.rows[2].attivo, D("1936.27"));
    // The closing balance must agree with the opening one plus the totals: 25 + 108 - 32.5 =
    // 100.5.
    EXPECT_EQ(data.saldo, opening + data.totAttivo - data.totPassivo);

    const auto rec =
        report::RecordReport(ScheduleReport(data, QDate(2026, 3, 31), L("V"), L("QUARVO EL Vers.1")).build());
    EXPECT_TRUE(rec.contains(L("01.03.2026 - 31.03.2026")));
    EXPECT_TRUE(rec.contains(L("25.00")));
    EXPECT_TRUE(rec.contains(L("100.50")));
    EXPECT_TRUE(rec.contains(L("<FINE>")));
    // 999 is the April instalment, so its absence shows that the period also holds in the laid-out
    // pages.
    EXPECT_FALSE(rec.contains(L("999.00")));
}

TEST_F(SchedulePrints, AnEmptyListPrintsTheHeadingWithTheOpeningBalance) {
    // The opening balance is passed in directly, and is negative so that the sign is checked in
    // print as well.
    const ScheduleReportData data =
        BuildScheduleReportData(*dm, listQuery(), D("-12.5"), QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_TRUE(data.rows.empty());
    const auto rec = report::RecordReport(ScheduleReport(data, QDate(2026, 3, 31), L("V"), L("C")).build());
    // With no rows to carry it, the heading must still produce a page.
    EXPECT_EQ(rec.pageCount, 1);
    EXPECT_TRUE(rec.contains(L("Totale Saldo Precedente:")));
    EXPECT_TRUE(rec.contains(L("-12.50")));
    EXPECT_TRUE(rec.contains(L("SCADENZARIO")));
}

TEST_F(SchedulePrints, ReceiptsDueGroupBySubAccountAndCustomerWithTheirTotals) {
    // Two instalments of document 10 for one customer: both amounts are added, and the document's
    // 500 is added once per instalment.
    add({"C001", QDate(2026, 3, 5), "100", "0", "EU", "B1", "RB30", "10"});
    add({"C001", QDate(2026, 3, 6), "50", "0", "EU", "B1", "RB30", "10"});
    add({"C002", QDate(2026, 3, 7), "25", "0", "EU", "B1", "RB30", "11"});
    add({"C002", QDate(2026, 3, 8), "10", "0", "EU", "B9", "RB30", "12"}); // no description in FCONT
    add({"C002", QDate(2026, 3, 8), "99", "0", "EU", "B1", "BB30", "13"}); // not by bank receipt
    add({"C002", QDate(2026, 3, 8), "99", "0", "EU", "K1", "RB30", "14", "CASSA"});
    const auto rows = ReadReceiptsDue(*dm, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Six instalments were added. The BB30 one drops out for its term and the CASSA one for its
    // account, leaving three on B1 and one on B9.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].dSottoconto, L("BANCA POPOLARE"));
    EXPECT_EQ(rows[3].sottoconto, L("B9"));
    EXPECT_EQ(rows[3].dSottoconto, QString());

    const auto rec = report::RecordReport(
        ReceiptsDueReport(rows, QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2026, 3, 1), L("V")).build());
    EXPECT_EQ(rec.pageCount, 2) << "each sub-account starts a page";
    EXPECT_TRUE(rec.contains(L("Ricevute bancarie in scadenza (01.03.2026 - 31.03.2026)")));
    const QStringList texts = rec.allTexts();
    // Customer C001: 150 received on two instalments of one document counted twice (1000).
    const auto after = [&texts](const QString& caption, int nth) {
        int seen = 0;
        // The bound keeps two texts available after the caption; seen grows only on a match, since
        // && skips it otherwise.
        for (int i = 0; i + 2 < texts.size(); ++i)
            if (texts[i] == caption && seen++ == nth) return texts[i + 1] + L("|") + texts[i + 2];
        return QString();
    };
    EXPECT_EQ(after(L("Totali cliente"), 0), L("150.00|1000.00"));
    EXPECT_EQ(after(L("Totali cliente"), 1), L("25.00|500.00"));
    // B1 adds up 150 and 25 over three instalments, so 175 and 3 x 500; with the 10 on B9 the
    // general totals become 185 and 4 x 500.
    EXPECT_EQ(after(L("Totali sottoconto"), 0), L("175.00|1500.00"));
    EXPECT_EQ(after(L("Totali sottoconto"), 1), L("10.00|500.00"));
    EXPECT_EQ(after(L("Totali generali"), 0), L("185.00|2000.00"));
}

TEST_F(SchedulePrints, TheListHoldsTheFilesDispositionsWithTheSameAmounts) {
    add({"C001", QDate(2026, 3, 5), "100", "0", "EU", "B1", "RB30", "10"});
    add({"C001", QDate(2026, 3, 5), "50", "0", "EU", "B1", "RB30", "11"});
    add({"C002", QDate(2026, 3, 7), "25", "0", "EU", "B1", "RB30", "12"});
    add({"C002", QDate(2026, 3, 7), "25", "0", "EU", "B2", "RB30", "13"}); // another sub-account
    // Restricts the list to sub-account B1, March and EU. The same selection goes to ReadDistinta
    // and WriteRibaCBI, which makes their results comparable.
    const RibaSelection s{L("B1"), QString(), QDate(2026, 3, 1), QDate(2026, 3, 31), L("EU")};
    const auto rows = ReadDistinta(*dm, s);
    // Three instalments make two dispositions: the two of C001 share a due date and merge into one
    // of 150 that names both documents, while C002 keeps its own of 25.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].sum, D("150"));
    EXPECT_EQ(rows[0].references, L("Fatt. 10 11"));
    EXPECT_EQ(rows[0].place, L("VIA ROMA 1 20100 MILANO MI"));

    // The directory is deleted with this object, so the written files do not outlast the test.
    QTemporaryDir dir;
    RibaPresentation p;
    p.abi = L("03069");
    p.cab = L("01600");
    p.conto = L("1");
    p.sia = L("A1B2C");
    p.creationDate = L("010326");
    const RibaWriteResult file = WriteRibaCBI(*dm, s, p, dir.filePath(L("r.txt")), dir.filePath(L("rD.txt")));
    ASSERT_TRUE(file.ok) << file.error.toStdString();
    // Receipts count merged dispositions, not instalments: 2 here, with a total of 150 + 25 = 175.
    EXPECT_EQ(file.receipts, int(rows.size()));
    EXPECT_EQ(file.total, rows[0].sum + rows[1].sum);

    const auto rec = report::RecordReport(DistintaReport(rows, QDate(2026, 3, 1), L("V")).build());
    // The number of dispositions is printed padded with zeros to seven digits.
    EXPECT_TRUE(rec.contains(L("Numero Disposizioni : 0000002")));
    EXPECT_TRUE(rec.contains(L("Importo Totale Disposizioni: 175.00")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
