// Commission payments to web users: matured, paid and residue; a payment with its schedule or
// first-note row written together; payments locked once an accounting row holds their key.

#include "accounting/CommissionPayments.h"
#include "accounting/CommissionsToPayReport.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// Exercises the payment of matured commissions to web users against a test database, from the list
// of what is owed to the stored payment and its accounting row. SetUp stores users, matured
// amounts, accounts and a payment code; payment() reads a user's residue and builds an input,
// posted() adds the document data for the schedule or first note, and SavePagamento checks and
// writes it. The fixed clock ties these steps together: a payment's key is made of its moment, so
// two payments of one user need the clock moved between them.
class CommissionPayment : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The milliseconds matter: the key spells day, month, two-digit year and time down to
        // them, so this moment gives 070426101112345.
        Clock::setFixed(QDateTime(QDate(2026, 4, 7), QTime(10, 11, 12, 345)));
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().CurrencyInitialised = true;
        // The firm's bank account and cash box, as a new installation starts with.
        tdb->exec(L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('BANCA', '01', 'BANCA "
                    "PRINCIPALE')"));
        tdb->exec(L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('CASSA', '01', 'CASSA "
                    "CONTANTI')"));
        // Web users as the web data import stores them.
        tdb->exec(L("insert into UM_ACCR_TIPI (ID, AT_DESCRI) values (1, 'Bonifico')"));
        // Users 1, 2 and 4 have listed roles, while 3 has role 96, which the list leaves out. User
        // 2 is not a natural person, so the name comes from the company column and the surname and
        // name stay empty.
        user(1, 32, "S", "Rossi", "Anna", "", "F001");
        user(2, 224, "N", "", "", "Verdi srl", "F002");
        user(3, 96, "S", "Neri", "Luca", "", "F003");
        user(4, 64, "S", "Blu", "Ugo", "", "F004");
        // Matured amounts are 100 for user 1, 50 for user 2 and 70 for user 3. User 4 gets no row
        // at all, which is not the same as a row of 0.
        tdb->exec(L("insert into UM_PMATU_VIEW (ID, PM_TOT_DA_PAGARE, PM_MIN_MESE, PM_MAX_MESE) values "
                    "(1, 100, '2026-01-01', '2026-03-01')"));
        tdb->exec(L("insert into UM_PMATU_VIEW (ID, PM_TOT_DA_PAGARE) values (2, 50)"));
        tdb->exec(L("insert into UM_PMATU_VIEW (ID, PM_TOT_DA_PAGARE) values (3, 70)"));
        tdb->exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, N_RATE, TRAMITE_BANCA, RIMESSA_DIRETTA, "
                    "CN_PAGAMENTO) values ('RD', 'RIMESSA DIRETTA', 1, 'N', 'S', 1)"));
    }
    // CompanyCurrency() returns a shared object, so it is put back to its default values before
    // the next test runs.
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    void user(int id, int role, const char* natural, const char* surname, const char* name,
              const char* company, const char* account) {
        tdb->exec(L("insert into UM_UTENTI (ID, US_RUOLI, US_PERSONA_FISICA, US_COGNOME, US_NOME, "
                    "US_RAGIONE_SOCIALE, US_COD_CONTAB, ID_ACCR_TIPO) values (?, ?, ?, ?, ?, ?, ?, 1)"),
                  {id, role, L(natural), L(surname), L(name), L(company), L(account)});
    }
    // The residue is the one stored at the moment of the call and is not kept up to date
    // afterwards. A caller that changes an existing payment must add that payment's amount back to
    // it.
    CommissionPaymentInput payment(int id, const char* amount) {
        const auto u = ReadWebUserCommission(*dm, id);
        EXPECT_TRUE(u.has_value());
        CommissionPaymentInput in;
        in.id = id;
        in.userName = u->name;
        in.codContab = u->codContab;
        in.residue = u->residue;
        in.amount = L(amount);
        in.dataPag = Clock::now();
        in.drif = Clock::now();
        return in;
    }
    // Turns a plain payment into one that also writes an accounting row. The 100 to pay is
    // independent of the amount paid set by payment(), and the document total of 122 covers it.
    void posted(CommissionPaymentInput& in, PaymentPosting where, const char* conto) {
        in.posting = where;
        in.nrif = L("FT 12");
        in.conto = L(conto);
        in.subAccount = L("01");
        in.payment = L("RD");
        in.documentTotal = L("122");
        in.toPay = L("100");
    }
    int count(const char* sql) { return int(tdb->query(L(sql)).size()); }
};

TEST_F(CommissionPayment, ListShowsMaturedPaidAndResidueOfTheFiveRolesOnly) {
    auto users = ReadWebUserCommissions(*dm);
    ASSERT_EQ(users.size(), 3u); // role 96 is not listed
    EXPECT_EQ(users[0].name, L("ROSSI ANNA"));
    EXPECT_EQ(users[0].role, L("INCARICATO"));
    EXPECT_EQ(users[0].tipoAccredito, L("BONIFICO"));
    EXPECT_EQ(users[0].minMese, QDate(2026, 1, 1));
    EXPECT_EQ(users[1].name, L("VERDI SRL"));
    EXPECT_EQ(users[1].role, L("AFF/COORD"));
    // User 4 has no matured row: the value is absent, while the residue still reads as 0.00
    // further down.
    EXPECT_FALSE(users[2].matured.has_value());

    // The residue to the cent: one cent more is refused, the residue itself accepted.
    CommissionPaymentInput over = payment(1, "100.01");
    const auto refused = CheckPagamento(*dm, over);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, L("Importo maggiore del residuo da pagare !"));
    // SavePagamento repeats the check itself and returns the same text, so a caller that skips
    // CheckPagamento cannot store the excess.
    EXPECT_EQ(SavePagamento(*dm, over).error, L("Importo maggiore del residuo da pagare !"));
    for (const char* bad : {"abc", "0"})
        EXPECT_TRUE(CheckPagamento(*dm, payment(1, bad)).has_value()) << bad;
    const PaymentSaveResult saved = SavePagamento(*dm, payment(1, "100"));
    ASSERT_EQ(saved.error, QString());
    EXPECT_EQ(saved.key, L("070426101112345"));
    EXPECT_EQ(count("select 1 from FSCAD union all select 1 from FPNBA union all select 1 from FPNCA"), 0);

    // A user without matured commissions owes nothing, so a payment to them is refused.
    EXPECT_TRUE(CheckPagamento(*dm, payment(4, "1")).has_value());
    users = ReadWebUserCommissions(*dm);
    EXPECT_EQ(users[0].paid.toString(2), L("100.00"));
    EXPECT_TRUE(users[0].residue.isZero());
    EXPECT_EQ(users[2].residue.toString(2), L("0.00"));
    // Only users still owed something are printed.
    const auto toPay = CommissionsToPay(*dm);
    // User 1 is paid up, user 4 is owed nothing and user 3's 70 stays out with the role, which
    // leaves the 50 of user 2.
    ASSERT_EQ(toPay.size(), 1u);
    EXPECT_EQ(toPay[0].id, 2);
    EXPECT_EQ(toPay[0].residue.toString(2), L("50.00"));
    const auto printed = report::RecordReport(CommissionsToPayReport(toPay, Clock::today(), L("V1")).build());
    EXPECT_TRUE(printed.contains(L("Stampa provvigioni da pagare")));
    EXPECT_TRUE(printed.contains(L("VERDI SRL")));
    EXPECT_TRUE(printed.contains(L("50.00")));
    EXPECT_TRUE(printed.contains(L("<FINE>")));
    EXPECT_EQ(CommissionAmountText(Decimal::fromString(L("-1234567.5"))), L("-1,234,567.50"));
}

TEST_F(CommissionPayment, ScheduledPaymentCarriesItsKeyAndIsLockedFromThenOn) {
    CommissionPaymentInput in = payment(1, "80");
    posted(in, PaymentPosting::Schedule, "BANCA");
    in.note = L("saldo \"marzo\"");
    // One field at a time is broken and then repaired, so each message can be traced to a single
    // cause: no document number, then a sub-account that BANCA does not have, then a document
    // total of 70, below both the 80 paid and the 100 to pay.
    in.nrif.clear();
    ASSERT_EQ(CheckPagamento(*dm, in)->message, L("Numero documento richiesto !"));
    in.nrif = L("FT 12");
    in.subAccount = L("99");
    ASSERT_EQ(CheckPagamento(*dm, in)->message, L("Sottoconto errato !"));
    in.subAccount = L("01");
    in.documentTotal = L("70");
    ASSERT_EQ(CheckPagamento(*dm, in)->message, L("Totale documento < del totale provvigioni da pagare !"));
    in.documentTotal = L("122");
    const PaymentSaveResult saved = SavePagamento(*dm, in);
    ASSERT_EQ(saved.error, QString());
    const auto rows = tdb->query(L("select * from FSCAD"));
    ASSERT_EQ(rows.size(), 1u);
    // N_PROTOCOLLO carries the payment's key and T_INSERIMENTO the letter P. EsisteMovimento is
    // asked with this same pair, so the two columns tie the accounting row to the payment and lock
    // it.
    EXPECT_EQ(rows[0].text(L("N_PROTOCOLLO")).trimmed(), saved.key);
    EXPECT_EQ(saved.key.size(), 15);
    EXPECT_EQ(rows[0].text(L("T_INSERIMENTO")), L("P"));
    // The schedule row takes the amount to pay, 100, and not the 80 recorded as paid.
    EXPECT_EQ(rows[0].decimal(L("IMPORTO_PASSIVO")).toString(2), L("100.00"));
    EXPECT_EQ(rows[0].decimal(L("T_DOCUMENTO")).toString(2), L("122.00"));
    EXPECT_EQ(rows[0].text(L("DESCRIZIONE1")).trimmed(), L("ROSSI ANNA"));
    EXPECT_EQ(rows[0].text(L("DESCRIZIONE2")).trimmed(), L("saldo \"marzo\""));
    EXPECT_EQ(rows[0].text(L("C_CLIENTE")).trimmed(), L("F001"));
    EXPECT_EQ(rows[0].date(L("D_SCADENZA")), QDate(2026, 4, 7));

    EXPECT_TRUE(EsisteMovimento(*dm, saved.key, L("P")));
    EXPECT_EQ(DeletePagamento(*dm, 1, saved.key),
              MovementExistsText + L("\r\nCancellazione non possibile !!"));
    CommissionPaymentInput change = payment(1, "10");
    change.key = saved.key;
    EXPECT_EQ(SavePagamento(*dm, change).error, MovementExistsText + L("\r\nModifica non possibile !!"));
    EXPECT_EQ(count("select 1 from UM_PMATU_PAGA where PM_TOT_PAGATO = 80"), 1);

    // Once the schedule row has gone to the bank first note it still holds the payment.
    tdb->exec(L("insert into FPNBA (N_PROTOCOLLO, T_INSERIMENTO, CONTO) select N_PROTOCOLLO, T_INSERIMENTO, "
                "CONTO from FSCAD"));
    tdb->exec(L("delete from FSCAD"));
    EXPECT_TRUE(EsisteMovimento(*dm, saved.key, L("P")));
    tdb->exec(L("delete from FPNBA"));
    EXPECT_EQ(DeletePagamento(*dm, 1, saved.key), QString());
    EXPECT_EQ(count("select 1 from UM_PMATU_PAGA"), 0);
}

TEST_F(CommissionPayment, PaymentAndFirstNoteRowAreWrittenTogetherOrNotAtAll) {
    CommissionPaymentInput in = payment(1, "40");
    posted(in, PaymentPosting::FirstNote, "CASSA");
    // The first-note row cannot be written: nothing is.
    in.swift = L("SWIFTCODEMUCHTOOLONG");
    EXPECT_FALSE(SavePagamento(*dm, in).error.isEmpty());
    EXPECT_EQ(count("select 1 from FPNCA"), 0);
    EXPECT_EQ(count("select 1 from UM_PMATU_PAGA"), 0);

    // The clock has not moved, so this attempt gets the same key as the failed one; it can succeed
    // because that one left no payment row behind.
    in.swift.clear();
    const PaymentSaveResult first = SavePagamento(*dm, in);
    ASSERT_EQ(first.error, QString());
    const auto cash = tdb->query(L("select * from FPNCA"));
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(cash[0].text(L("N_PROTOCOLLO")).trimmed(), first.key);
    EXPECT_EQ(cash[0].text(L("VALUTA")).trimmed(), L("EU"));

    // The payment row cannot be written (same key, same moment): its first-note row goes too.
    in.amount = L("10");
    // An amount of 10 passes the checks, so the refusal comes from the write of the duplicate key,
    // as the "Errore in Post:" prefix shows.
    EXPECT_TRUE(SavePagamento(*dm, in).error.startsWith(L("Errore in Post:")));
    EXPECT_EQ(count("select 1 from FPNCA"), 1);
    EXPECT_EQ(count("select 1 from UM_PMATU_PAGA"), 1);

    // A payment not yet posted anywhere can be changed up to its own amount plus the residue.
    Clock::setFixed(Clock::now().addSecs(1));
    const PaymentSaveResult plain = SavePagamento(*dm, payment(1, "20"));
    ASSERT_EQ(plain.error, QString());
    CommissionPaymentInput change = payment(1, "60");
    change.key = plain.key;
    // With 40 and 20 already paid out of 100, payment() read a residue of 40. The 20 being changed
    // are added back to give 60, exactly the new amount; without them the change would exceed the
    // residue.
    change.residue = change.residue + Decimal::fromString(L("20"));
    ASSERT_EQ(SavePagamento(*dm, change).error, QString());
    EXPECT_EQ(ReadPayment(*dm, 1, plain.key)->amount.toString(2), L("60.00"));
    EXPECT_TRUE(ReadWebUserCommission(*dm, 1)->residue.isZero());
}

// The amounts of a payment are taken as typed, with either decimal mark, or refused by the
// field's name: never more decimals than the euro's cents, never below 0 (a negative payment
// would raise the residue). A refused payment writes nothing.
TEST_F(CommissionPayment, TypedAmountsAreTakenAsTypedOrRefusedByName) {
    struct Case {
        const char* amount;
        const char* documentTotal;
        const char* toPay;
        const char* result; // the message, or the amount paid as stored
    };
    // The first two rows are accepted and the others break one rule each, with a message naming
    // the field at fault. "1.000,00" has both marks and is refused rather than read as a thousand;
    // "10,005" and "5,001" have a third decimal; "100,01" is one cent over the residue of 100.
    const Case cases[] = {
        {"100,00", "122", "100", "100.00"},
        {"12.5", "122,40", "99,99", "12.50"},
        {"-10", "122", "100", "Totale provvigioni pagate: non sono ammessi valori negativi"},
        {"10,005", "122", "100", "Totale provvigioni pagate: al massimo 2 decimali"},
        {"1.000,00", "122", "100", "Errore importo pagato non numerico !"},
        {"", "122", "100", "Errore importo pagato non numerico !"},
        {"100,01", "122", "100", "Importo maggiore del residuo da pagare !"},
        {"10", "-122", "100", "Totale documento: non sono ammessi valori negativi"},
        {"10", "122", "-5", "Totale  a pagare: non sono ammessi valori negativi"},
        {"10", "122", "5,001", "Totale  a pagare: al massimo 2 decimali"},
        {"10", "122 euro", "100", "Errore totale documento non numerico !"},
    };
    int second = 0;
    for (const Case& c : cases) {
        Clock::setFixed(Clock::now().addSecs(++second)); // each payment its own key
        CommissionPaymentInput in = payment(1, c.amount);
        posted(in, PaymentPosting::Schedule, "BANCA");
        in.documentTotal = L(c.documentTotal);
        in.toPay = L(c.toPay);
        const PaymentSaveResult saved = SavePagamento(*dm, in);
        const QString result = QString::fromUtf8(c.result);
        // A stored amount starts with a digit and a message does not, which is how the one column
        // serves both outcomes. It must not be empty, since front() needs a character.
        if (result.front().isDigit()) {
            ASSERT_EQ(saved.error, QString()) << c.amount;
            EXPECT_EQ(ReadPayment(*dm, 1, saved.key)->amount.toString(2), result);
            const auto row = tdb->query(L("select * from FSCAD where N_PROTOCOLLO = ?"), {saved.key});
            ASSERT_EQ(row.size(), 1u);
            EXPECT_EQ(row[0].decimal(L("T_DOCUMENTO")),
                      Decimal::fromString(L(c.documentTotal).replace(u',', u'.')));
            EXPECT_EQ(row[0].decimal(L("IMPORTO_PASSIVO")),
                      Decimal::fromString(L(c.toPay).replace(u',', u'.')));
            // Removing both rows restores the residue of 100 for the next case. Otherwise the
            // first one, which pays it all, would make "12.5" exceed what is left.
            tdb->exec(L("delete from FSCAD"));
            tdb->exec(L("delete from UM_PMATU_PAGA"));
        } else {
            EXPECT_EQ(saved.error, result) << c.amount << " " << c.documentTotal << " " << c.toPay;
            EXPECT_EQ(count("select 1 from UM_PMATU_PAGA"), 0);
            EXPECT_EQ(count("select 1 from FSCAD"), 0);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
