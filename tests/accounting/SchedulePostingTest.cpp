/*
 * Checks how ScheduleService::addInstallments splits a document into rows of FSCAD, FPNBA and
 * FPNCA, which errors it reports, and what survives when an insert fails. A fixture fills a test
 * database with payment terms, accounts and parties, and the tests post small documents against
 * them by code. The rows are then read back through tdb, while dm shows whether a transaction is
 * still open. Company currency settings and the ScadenzeErrorText() buffer are shared state
 * outside the fixture, so they are reset around the tests. A derived fixture adds a trigger that
 * makes the database refuse later instalments.
 */
#include "accounting/ScheduleService.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "partners/PaymentTerms.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// Each term and party below exists for a particular case, so changing its days, percentages or
// account changes expected rows further down.
class SchedulePosting : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The reference points at shared settings: they are put back to defaults first, so that
        // only the three values set here differ from them.
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        c.ValutaDitta = L("EU");
        // Two decimals are what turns a total of 122.456 into an instalment of 122.46.
        c.TotalDecimals = 2;
        c.CurrencyInitialised = true;
        ScadenzeErrorText().clear();
        // Terms: days and percentages of up to three instalments, VAT apart, remittance.
        term("R1", 1, {30}, {"100"});
        // The percentages add up to exactly 100, so a total of 100 gives 33.33, 33.33 and 33.34.
        term("R3", 3, {30, 60, 90}, {"33.33", "33.33", "33.34"});
        term("IVA2", 2, {30, 60}, {"50", "50"}, "S");
        // RD0 and RD30 both ask for direct remittance but differ in the first due day: 0 days
        // sends the first share to FPNBA or FPNCA, 30 days leaves every share in FSCAD.
        term("RD0", 3, {0, 30, 60}, {"40", "30", "30"}, "N", "S");
        term("RD30", 2, {30, 60}, {"50", "50"}, "N", "S");
        tdb->exec(
            L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('BANCA', 'B1', 'BANCA 1')"));
        tdb->exec(
            L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('CASSA', 'K1', 'CASSA 1')"));
        // CB and CK differ in their account, BANCA against CASSA, which decides whether an
        // immediate payment lands in FPNBA or in FPNCA.
        party("FANAC", "CB", "ROSSI SRL", "BANCA", "B1");
        party("FANAC", "CK", "VERDI SNC", "CASSA", "K1");
        party("FANAC", "C60", QString(L("A")).repeated(40) + QString(L("B")).repeated(20), "BANCA", "B1");
        // 38 letters, a double quote and a Z make exactly 40 characters, so this name fills the
        // first description line to its end with the quote inside it.
        party("FANAC", "C40", QString(L("Q")).repeated(38) + L("\"Z"), "BANCA", "B1");
        // The blank account and sub-account make this customer exist and still be refused.
        party("FANAC", "CNOSC", "SENZA CONTO", "", "");
        party("FANAF", "F1", "BIANCHI SPA", "BANCA", "B1");
        tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                    "(gen_id(GEN_FCTAN, 1), 'F1', '10')"));
    }
    void TearDown() override {
        // The settings outlive the fixture, so they go back to defaults before the base class
        // tears down.
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }

    // Inserts one payment term. Up to three days and percentages may be given, and n is stored as
    // the number of instalments without being checked against them.
    void term(const char* code, int n, std::vector<int> days, std::vector<const char*> percents,
              const char* vatApart = "N", const char* remittance = "N") {
        db::Params p{L(code), L(code), n};
        // The statement has three day and percentage pairs, so missing ones are padded with 0.
        // RD30 becomes 30/50, 60/50, 0/0. The values are pushed in the order of the placeholders,
        // which must stay in step.
        for (int i = 0; i < 3; ++i) {
            p.push_back(i < int(days.size()) ? days[i] : 0);
            p.push_back(L(i < int(percents.size()) ? percents[i] : "0"));
        }
        p.push_back(L(vatApart));
        p.push_back(L(remittance));
        tdb->exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, PRIMARATA_F_R, SUCCESSIVE_F_R, N_RATE, "
                    "GG1, P1, GG2, P2, GG3, P3, SCARICO_IVA, RIMESSA_DIRETTA, CN_PAGAMENTO) "
                    "values (?, ?, '+', '+', ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                  p);
    }
    void party(const char* table, const char* code, const QString& name, const char* account,
               const char* sub) {
        tdb->exec(L("insert into ") + L(table) +
                      L(" (C_CLIFOR, RAGIONESOCIALE, CONTO, C_SOTTOCONTO) values (?, ?, ?, ?)"),
                  {L(code), name, L(account), L(sub)});
    }

    // Builds a document dated 15 March 2024, the base for the due dates expected below: 30 days
    // later is 14 April, 60 days later is 14 May. Taxable amount and VAT stay at their defaults
    // unless the test sets them.
    static TRecXScad document(const char* kind, const char* party, const char* payment, const char* total) {
        TRecXScad r;
        r.TipoCliFor = L(kind);
        r.CodCliFor = L(party);
        r.DataDoc = QDate(2024, 3, 15);
        r.NumDoc = L("FT/000012");
        r.TotDoc = r.ImportoRate = D(total);
        r.CodPagamento = L(payment);
        r.TipoDoc = L("FTI");
        return r;
    }

    // "table:amount" per written row, FSCAD in due-date order after the first notes.
    std::vector<std::string> written() const {
        std::vector<std::string> out;
        for (const char* table : {"FPNBA", "FPNCA", "FSCAD"}) {
            for (const db::Row& r : tdb->query(L("select * from ") + L(table) + L(" order by DATA_VALUTA"))) {
                const Decimal a = r.decimal(L("IMPORTO_ATTIVO"));
                const Decimal p = r.decimal(L("IMPORTO_PASSIVO"));
                // A zero active amount means the row is read from the passive side and marked with
                // a minus, so a supplier row of 80 becomes "FSCAD:-80.00".
                out.push_back(std::string(table) + ":" +
                              (a.isZero() ? "-" + p.toString(2) : a.toString(2)).toStdString());
            }
        }
        return out;
    }
};

TEST_F(SchedulePosting, SplitsTheDocumentIntoRowsByItsTerms) {
    struct Case {
        const char* name;
        const char* kind;
        const char* party;
        const char* payment;
        const char* total;
        const char* taxable;
        const char* vat;
        std::vector<std::string> rows;
    };
    // For the VAT case, 122 is 100 taxable plus 22 VAT: the taxable part splits 50/50 and the
    // first row also carries the whole VAT, giving 72.00 and 50.00.
    const std::vector<Case> cases = {
        {"one instalment, total rounded", "C", "CB", "R1", "122.456", "0", "0", {"FSCAD:122.46"}},
        {"rounding difference on the first",
         "C",
         "CB",
         "R3",
         "100",
         "0",
         "0",
         {"FSCAD:33.33", "FSCAD:33.33", "FSCAD:33.34"}},
        {"VAT apart on the first", "C", "CB", "IVA2", "122", "100", "22", {"FSCAD:72.00", "FSCAD:50.00"}},
        {"remittance at 0 days to the bank",
         "C",
         "CB",
         "RD0",
         "100",
         "0",
         "0",
         {"FPNBA:40.00", "FSCAD:30.00", "FSCAD:30.00"}},
        {"remittance at 0 days to the cash",
         "C",
         "CK",
         "RD0",
         "100",
         "0",
         "0",
         {"FPNCA:40.00", "FSCAD:30.00", "FSCAD:30.00"}},
        {"remittance later than 0 days", "C", "CB", "RD30", "100", "0", "0", {"FSCAD:50.00", "FSCAD:50.00"}},
        {"supplier: amounts to pay", "f", "F1", "R1", "80", "0", "0", {"FSCAD:-80.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so rows of the previous case must go or written() would
        // return both.
        for (const char* t : {"FSCAD", "FPNBA", "FPNCA"})
            tdb->exec(L("delete from ") + L(t));
        TRecXScad doc = document(c.kind, c.party, c.payment, c.total);
        doc.Imponibile = D(c.taxable);
        doc.Imposta = D(c.vat);
        // Follows the same case-insensitive reading of the kind that the supplier case relies on
        // with its lower-case "f".
        doc.Attivo = QString::fromLatin1(c.kind).toUpper() == QLatin1String("C");
        ASSERT_TRUE(ScheduleService(*dm).addInstallments(doc)) << ScadenzeErrorText().toStdString();
        EXPECT_EQ(written(), c.rows);
        // With no caller transaction open, the service has to close the one it worked in.
        EXPECT_FALSE(dm->InTransaction());
    }
}

TEST_F(SchedulePosting, RowsCarryTheDocumentThePartyAndTheDueDates) {
    TRecXScad doc = document("C", "CB", "RD0", "100");
    // A protocol number of blanks only must come back empty once trimmed.
    doc.NumProtocollo = L("  ");
    doc.BancaAbiCab = L("0306901234");
    ASSERT_TRUE(ScheduleService(*dm).addInstallments(doc));

    const auto note = tdb->query(L("select * from FPNBA"));
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(note[0].date(L("DATA_MOVIMENTO")), QDate(2024, 3, 15));
    EXPECT_EQ(note[0].text(L("CONTO")).trimmed(), L("BANCA"));
    EXPECT_EQ(note[0].text(L("C_SOTTOCONTO")).trimmed(), L("B1"));
    EXPECT_GT(note[0].integer(L("N_PROGRESSIVO")), 0);

    // Only two rows are expected because the 0-day share of RD0 went to FPNBA; these are the
    // shares at 30 and 60 days.
    const auto rows = tdb->query(L("select * from FSCAD order by D_SCADENZA"));
    ASSERT_EQ(rows.size(), 2u);
    const db::Row& r = rows[0];
    EXPECT_EQ(r.date(L("D_SCADENZA")), QDate(2024, 4, 14));
    EXPECT_EQ(r.date(L("DATA_VALUTA")), QDate(2024, 4, 14));
    EXPECT_EQ(r.date(L("DATA_DOCUMENTO")), QDate(2024, 3, 15));
    EXPECT_EQ(r.text(L("C_CLIENTE")).trimmed(), L("CB"));
    EXPECT_FALSE(r.isNull(L("C_FORNITORE"))); // one blank, not nothing
    EXPECT_EQ(r.text(L("DESCRIZIONE1")).trimmed(), L("ROSSI SRL"));
    EXPECT_EQ(r.text(L("N_DOCUMENTO")).trimmed(), L("FT/000012"));
    EXPECT_EQ(r.text(L("N_PROTOCOLLO")).trimmed(), QString());
    EXPECT_EQ(r.decimal(L("T_DOCUMENTO")), D("100"));
    EXPECT_EQ(r.text(L("T_INSERIMENTO")), L("D"));
    EXPECT_EQ(r.text(L("VALUTA")), L("EU"));
    EXPECT_EQ(r.text(L("TIPO")).trimmed(), L("FTI"));
    EXPECT_EQ(r.text(L("BANCA_ABI_CAB")), L("0306901234"));
    EXPECT_EQ(r.integer(L("N_SORG")), 0);
    // Progressive numbers rise with the due date, so they are handed out in instalment order.
    EXPECT_LT(r.integer(L("N_PROGRESSIVO")), rows[1].integer(L("N_PROGRESSIVO")));
}

// A description line holds 40 characters: the name of 60 continues on the second line, while the
// one of exactly 40 leaves it empty.
TEST_F(SchedulePosting, LongNamesGoOverTwoLinesAndQuotesStayIntact) {
    struct Case {
        const char* party;
        QString first;
        QString second;
    };
    const std::vector<Case> cases = {
        {"C60", QString(L("A")).repeated(40), QString(L("B")).repeated(20)},
        {"C40", QString(L("Q")).repeated(38) + L("\"Z"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.party);
        tdb->exec(L("delete from FSCAD"));
        ASSERT_TRUE(ScheduleService(*dm).addInstallments(document("C", c.party, "R1", "10")));
        const auto rows = tdb->query(L("select DESCRIZIONE1, DESCRIZIONE2 from FSCAD"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text(L("DESCRIZIONE1")).trimmed(), c.first);
        EXPECT_EQ(rows[0].text(L("DESCRIZIONE2")).trimmed(), c.second);
    }
}

TEST_F(SchedulePosting, RefusedDocumentsWriteNothingAndLeaveNoTransaction) {
    struct Case {
        const char* kind;
        const char* party;
        const char* payment;
        QString text;
    };
    const std::vector<Case> cases = {
        {"", "CB", "R1", L("Tipo fornitore/cliente errato")},
        {"X", "CB", "R1", L("Tipo fornitore/cliente errato")},
        {"C", "NOPE", "R1", L("Cliente:NOPE: inesistente")},
        {"F", "NOPE", "R1", L("Fornitore:NOPE: inesistente")},
        {"C", "CNOSC", "R1", L("Cliente:CNOSC: senza conto/sottoconto")},
        {"C", "CB", "ZZ", L("COD.PAGAM:ZZ NON TROVATO")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The first two cases expect the same text, so without clearing, the second could pass on
        // what the first left behind.
        ScadenzeErrorText().clear();
        EXPECT_FALSE(ScheduleService(*dm).addInstallments(document(c.kind, c.party, c.payment, "100")));
        EXPECT_EQ(ScadenzeErrorText(), c.text);
        EXPECT_FALSE(dm->InTransaction());
    }
    // Nothing is deleted between the cases, so this one check covers all of them.
    EXPECT_TRUE(written().empty());
}

// A database that refuses instalments due after April: the second of three fails.
class SchedulePostingRefused : public SchedulePosting {
protected:
    void SetUp() override {
        SchedulePosting::SetUp();
        // The exception is created before the trigger because the trigger body names it.
        tdb->exec(L("create exception E_RATA 'rata rifiutata'"));
        tdb->exec(L("create trigger FSCAD_TEST for FSCAD before insert as begin "
                    "if (new.D_SCADENZA > '2024-04-30') then exception E_RATA; end"));
    }
};

// R3 falls due on 14 April, 14 May and 13 June. The first passes the trigger and the second is
// refused, so an empty result proves that a row already inserted was undone.
TEST_F(SchedulePostingRefused, AFailingSecondInstalmentTakesTheFirstAway) {
    EXPECT_FALSE(ScheduleService(*dm).addInstallments(document("C", "CB", "R3", "100")));
    EXPECT_TRUE(ScadenzeErrorText().startsWith(L("Errore in inserimento scadenze:AggiungiScadenze:")));
    EXPECT_TRUE(ScadenzeErrorText().contains(L("rata rifiutata")));
    // The failing statement follows the database message after a line break.
    EXPECT_TRUE(ScadenzeErrorText().contains(L("\r\ninsert into FSCAD")));
    EXPECT_TRUE(written().empty());
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(SchedulePostingRefused, InsideTheCallersTransactionOnlyTheScheduleIsDropped) {
    TransactionScope caller(*dm);
    // Goes through dm, not tdb, so that the insert belongs to the caller's open transaction.
    // ExecSql returns an error text, empty on success.
    ASSERT_TRUE(
        dm->ExecSql(L("t"), L("insert into FCONT (CONTO, C_SOTTOCONTO) values ('CASSA', 'K9')")).isEmpty());
    EXPECT_FALSE(ScheduleService(*dm).addInstallments(document("C", "CB", "R3", "100")));
    // The failure must leave the caller's transaction open and still able to commit; rolling all
    // of it back would also lose the K9 account looked up at the end.
    ASSERT_TRUE(dm->InTransaction());
    ASSERT_TRUE(caller.commit().isEmpty());
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(tdb->query(L("select * from FCONT where C_SOTTOCONTO = 'K9'")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
