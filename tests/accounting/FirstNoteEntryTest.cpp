/*
 * Checks how cash and bank movements are validated, dated and stored. The fixture fills the
 * payment table with three terms, and the checks read them through the data module while a
 * PaymentFlags object carries the last term's settings from call to call. Storing is tested as a
 * round trip: a record is inserted, its number is taken from the table, and the row is then read
 * and updated by account and number. The company currency is shared by the whole process, so it is
 * put back after each test.
 */
#include "accounting/FirstNotes.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

const char* const Incongruous = "Attenzione! Conto e tipo Pagamento incongruenti ";

class FirstNoteEntry : public test::DataModuleTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because term() writes through the test database it
        // provides.
        DataModuleTest::SetUp();
        CompanyCurrency().ValutaDitta = L("EU");
        // Cash (no bank), through the bank (bank receipt), bank transfer.
        term("RD", "N", "S");
        term("RB", "S", "N");
        term("BB", "N", "B");
    }
    void TearDown() override {
        // CompanyCurrency() hands out a reference to shared values, so without this reset the "EU"
        // set above would leak into tests that run later.
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    // The code doubles as the description, and the two letters are what the movement checks depend
    // on: "S" for a term through the bank, "B" as remittance for a transfer.
    void term(const char* code, const char* bank, const char* remittance) {
        tdb->exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, N_RATE, TRAMITE_BANCA, RIMESSA_DIRETTA, "
                    "CN_PAGAMENTO) values (?, ?, 1, ?, ?, 1)"),
                  {L(code), L(code), L(bank), L(remittance)});
    }
};

TEST_F(FirstNoteEntry, MovementsAreCheckedInOrder) {
    struct Case {
        const char* name;
        // Read the values in order as account, payment, ABI CAB, one more bank field, customer,
        // supplier, amount in and amount out. Exactly one of the two amounts has to be other than
        // zero; blank and "0" both count as none.
        MovementInput in;
        std::vector<const char*> messages;
        std::optional<MovementField> focus;
    };
    using F = MovementField;
    const std::vector<Case> cases = {
        {"cash in", {"CASSA", "RD", "", "", "C1", "", "10", "0"}, {}, {}},
        {"bank out without a bank term", {"BANCA", "RD", "", "", "", "F1", "0", "10"}, {}, {}},
        {"bank in needs a term through the bank",
         {"BANCA", "RD", "", "", "", "", "10", "0"},
         {Incongruous},
         F::Payment},
        {"bank in through the bank", {"BANCA", "RB", "0306901234", "", "", "", "10", ""}, {}, {}},
        {"through the bank: ABI CAB of ten digits",
         {"BANCA", "RB", "12345", "", "", "", "10", "0"},
         {"Banca AbiCab :"},
         F::AbiCab},
        {"through the bank: ABI CAB required",
         {"BANCA", "RB", "", "", "", "", "10", "0"},
         {"Banca AbiCab  richiesto "},
         F::AbiCab},
        {"through the bank on the cash",
         {"CASSA", "RB", "0306901234", "", "", "", "10", "0"},
         {Incongruous},
         F::Payment},
        {"transfer needs the IBAN",
         {"BANCA", "BB", "", "", "", "", "0", "10"},
         {"Banca Codice IBAN richiesto"},
         F::Iban},
        {"unknown payment skips the bank checks",
         {"BANCA", "ZZ", "", "", "", "", "10", "0"},
         {"Codice Pagamento errato"},
         F::Payment},
        {"customer and supplier",
         {"CASSA", "", "", "", "C1", "F1", "10", "0"},
         {"Attenzione! Inserire solo il cliente o solo il fornitore, non entrambi !"},
         F::Supplier},
        {"no amounts typed", {"CASSA", "", "", "", "", "", " ", ""}, {"IMPORTI NON CORRETTI"}, F::Attivo},
        {"both amounts", {"CASSA", "", "", "", "", "", "10", "10"}, {"IMPORTI NON CORRETTI"}, F::Attivo},
        {"both zero", {"CASSA", "", "", "", "", "", "0", "0"}, {"IMPORTI NON CORRETTI"}, F::Attivo},
        {"several faults, the last one focused",
         {"CASSA", "RB", "", "", "C1", "F1", "10", "0"},
         {"Banca AbiCab  richiesto ", Incongruous,
          "Attenzione! Inserire solo il cliente o solo il fornitore, non entrambi !"},
         F::Supplier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh flags for each case, because a term read by one case would otherwise still be in
        // force for a later case with no payment code.
        PaymentFlags flags;
        const MovementCheck r = CheckMovimento(*dm, c.in, flags);
        EXPECT_EQ(r.ok, c.messages.empty());
        // Stops here on a wrong count, so the loop below cannot index past the end of the
        // messages.
        ASSERT_EQ(r.messages.size(), static_cast<qsizetype>(c.messages.size()))
            << r.messages.join(L("|")).toStdString();
        // Only the start of each message is compared, but the order counts: the last case expects
        // ABI CAB, then payment, then supplier, with the focus left on the last.
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_TRUE(r.messages[static_cast<qsizetype>(i)].startsWith(L(c.messages[i])));
        EXPECT_EQ(r.focus, c.focus);
    }
}

TEST_F(FirstNoteEntry, AnEmptyPaymentKeepsTheFlagsOfTheLastTerm) {
    PaymentFlags flags;
    (void)CheckMovimento(*dm, {"BANCA", "RB", "0306901234", "", "", "", "10", "0"}, flags);
    EXPECT_TRUE(flags.throughBank);
    // The same flags go in again. With no payment code nothing replaces the RB term, so money
    // coming into the bank is still accepted as passing through the bank.
    const MovementCheck r = CheckMovimento(*dm, {"BANCA", "", "0306901234", "", "", "", "10", "0"}, flags);
    EXPECT_TRUE(r.ok) << r.messages.join(L("|")).toStdString();
}

TEST_F(FirstNoteEntry, ValueDatesUpToTheEndOf2001AreInLire) {
    // The two sides of the limit: 31/12/2001 still gives "LT" and the very next day gives "EU".
    EXPECT_EQ(CurrencyForValueDate(QDate(2001, 12, 31)), L("LT"));
    EXPECT_EQ(CurrencyForValueDate(QDate(1998, 5, 1)), L("LT"));
    EXPECT_EQ(CurrencyForValueDate(QDate(2002, 1, 1)), L("EU"));
}

// One record is inserted three times with only the account changed: CASSA lands in FPNCA, BANCA in
// FPNBA, and an account that is neither is refused with a message and adds no row.
TEST_F(FirstNoteEntry, MovementsAreWrittenToTheNoteOfTheirAccountAndNumberedByTheDatabase) {
    records::TFPNBARecord m;
    m.CONTO = L("CASSA");
    m.C_SOTTOCONTO = L("01");
    m.DATA_VALUTA = m.DATA_MOVIMENTO = m.DATA_DOCUMENTO = QDateTime(QDate(2024, 5, 2), QTime(0, 0));
    m.DESCRIZIONE1 = L("VERSAMENTO \"CONTANTI\"");
    m.IMPORTO_ATTIVO = Decimal(50);
    m.N_PROTOCOLLO = L("   ");
    m.VALUTA = L("EU");
    m.TIPO = L("000");
    ASSERT_EQ(InsertMovimento(*dm, m), QString());
    m.CONTO = L("BANCA");
    ASSERT_EQ(InsertMovimento(*dm, m), QString());
    m.CONTO = L("ALTRO");
    EXPECT_EQ(InsertMovimento(*dm, m), L("Errore interno né banca né cassa"));

    const auto cash = tdb->query(L("select * from FPNCA"));
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_FALSE(cash[0].isNull(L("N_PROTOCOLLO"))); // one blank, not nothing
    EXPECT_EQ(cash[0].text(L("DESCRIZIONE1")).trimmed(), L("VERSAMENTO \"CONTANTI\""));
    EXPECT_EQ(tdb->query(L("select * from FPNBA")).size(), 1u);

    // Read back and changed by its number and account.
    const int n = static_cast<int>(cash[0].integer(L("N_PROGRESSIVO")));
    auto stored = ReadMovimento(*dm, L("CASSA"), n);
    ASSERT_TRUE(stored.has_value());
    stored->IMPORTO_ATTIVO = Decimal(75);
    ASSERT_EQ(UpdateMovimento(*dm, *stored), QString());
    EXPECT_EQ(tdb->query(L("select IMPORTO_ATTIVO from FPNCA"))[0].decimal(L("IMPORTO_ATTIVO")), Decimal(75));
    EXPECT_FALSE(ReadMovimento(*dm, L("BANCA"), n + 1000).has_value());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
