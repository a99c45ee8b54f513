// The bank receipts' pass to the bank first note and change of bank, a schedule row typed by
// hand, a collection of a row, and an invoice entered into the schedule.
#include "accounting/BankReceipts.h"
#include "accounting/InvoiceEntry.h"
#include "accounting/ScheduleBrowsing.h"
#include "accounting/ScheduleItems.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "partners/PaymentTerms.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// One fixture serves four groups of tests. TEST_F names a suite after the identifier written in
// it, so the aliases further down give each group its own suite name while sharing this setup.
// Besides the currency it fixes the clock and fills the payment and sub-account tables that the
// checks look codes up in.
class ScheduleEntryBase : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        CompanyCurrency() = CompanyCurrencyValues();
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().TotalDecimals = 2;
        CompanyCurrency().CurrencyInitialised = true;
        // Today's date is a default in new schedule rows, so the clock is stopped at 10 March 2026
        // to make that default testable.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        // RB30 and BB30 both go through a bank, but RB30 is a receipt and BB30 is marked 'B' in
        // RIMESSA_DIRETTA, the one for which an IBAN is asked. RD does not go through a bank. They
        // have one instalment of 100 percent, so an invoice gives a single schedule row for its
        // full amount.
        for (const char* sql :
             {"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, "
              "GG1, "
              "P1, PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RB30', 'RI.BA. 30', 'S', 'S', 'N', 1, 30, 100, "
              "'+', '+')",
              "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, "
              "GG1, "
              "P1, PRIMARATA_F_R, SUCCESSIVE_F_R) values ('BB30', 'BONIFICO 30', 'N', 'S', 'B', 1, 30, 100, "
              "'+', '+')",
              "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, "
              "GG1, "
              "P1, PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RD', 'RIMESSA DIRETTA', 'N', 'N', 'N', 1, 30, "
              "100, '+', '+')",
              "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, "
              "GG1, "
              "P1, SCARICO_IVA, PRIMARATA_F_R, SUCCESSIVE_F_R) values ('IVA', 'IVA A PARTE', 'N', 'N', 'N', "
              "1, 30, 100, 'S', '+', '+')",
              "insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('BANCA', '01', 'BANCA UNO')",
              "insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('BANCA', '02', 'BANCA DUE')",
              "insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('CASSA', '01', 'CASSA')"})
            tdb->exec(L(sql));
    }
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        // A clock left fixed would give later tests in the same process a false today.
        Clock::reset();
        DataModuleTest::TearDown();
    }
    // One schedule row; its number.
    int add(const char* conto, const char* cliente, const char* fornitore, const char* attivo,
            const char* passivo, const char* payment = "RB30", const char* document = "7") {
        // One due date is used for every row: 30 April, with a value date two days later, 2 May.
        // Tests below count on the two dates falling in different months.
        const QDate due(2026, 4, 30);
        tdb->exec(
            L("insert into FSCAD (CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, DATA_VALUTA, "
              "DESCRIZIONE1, C_CLIENTE, C_FORNITORE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, "
              "IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA) values (?, '01', ?, ?, "
              "?, 'RATA', ?, ?, ?, '2026-03-01', 1000, ?, ?, ?, 'D', 'EU')"),
            {L(conto), due, due, due.addDays(2), L(cliente), L(fornitore), L(document),
             QVariant::fromValue(D(attivo)), QVariant::fromValue(D(passivo)), L(payment)});
        return MaxProgressivoScadenze(*dm);
    }
    size_t count(const char* sql) { return tdb->query(L(sql)).size(); }
};

// ---- bank receipts ----

using ReceiptsPass = ScheduleEntryBase;

// The list and the totals use the same filter but not the same rows. Receipts on a sub-account
// that FCONT does not know are still listed, yet they are not totalled.
TEST_F(ReceiptsPass, TheListTakesBankRowsToCollectByReceiptAndTotalsKnownSubAccounts) {
    tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI')"));
    add("BANCA", "C1", "", "100", "0");
    add("BANCA", "C1", "", "50", "0");
    add("BANCA", "C1", "", "70", "0", "RD"); // not by receipt
    add("CASSA", "C1", "", "30", "0");       // not the bank
    add("BANCA", "", "F1", "0", "40");       // a supplier's
    const int other = add("BANCA", "C1", "", "20", "0");
    tdb->exec(L("update FSCAD set C_SOTTOCONTO = '99' where N_PROGRESSIVO = ?"), {other}); // not in FCONT
    ReceiptsFilter all;
    auto q = ReceiptsListSql(all);
    // The three are 100, 50 and the 20 moved to sub-account 99. The other rows drop out by
    // payment, by account and for having a supplier.
    EXPECT_EQ(dm->ReadRows(q.sql, q.params).size(), 3u);
    q = ReceiptsTotalsSql(all);
    const auto totals = dm->ReadRows(q.sql, q.params);
    ASSERT_EQ(totals.size(), 1u);
    // 100 + 50 = 150; the 20 is absent because sub-account 99 has no entry in FCONT.
    EXPECT_EQ(totals[0].decimal(L("IMPORTO")), D("150"));

    // The rows are due on 30 April but have a value date of 2 May, so an empty list for May shows
    // that the range is compared with the due date.
    ReceiptsFilter due{true, false, QDate(2026, 5, 1), QDate(2026, 5, 31)};
    q = ReceiptsListSql(due);
    EXPECT_TRUE(dm->ReadRows(q.sql, q.params).empty());
    ReceiptsFilter range{false, false, QDate(1900, 1, 1), QDate(2026, 12, 31)};
    // applyRange sets allDates when the range runs from 1 January 1900 to 31 December 4999. An
    // earlier end, as here, keeps the date filter active.
    range.applyRange();
    EXPECT_FALSE(range.allDates);
    range.to = QDate(4999, 12, 31);
    range.applyRange();
    EXPECT_TRUE(range.allDates);
}

TEST_F(ReceiptsPass, MarksAreSortedAsTextAndASecondMarkUnmarks) {
    ReceiptMarks marks;
    // 9 is toggled three times, so it goes on, off and on again, and stays marked. The list is in
    // text order, which puts "10" before "2"; whoever walks through it must not expect numeric
    // order.
    for (int n : {9, 10, 2, 9, 9})
        marks.toggle(n);
    EXPECT_EQ(marks.list(), (QStringList{L("10"), L("2"), L("9")}));
    EXPECT_TRUE(marks.contains(9));
    marks.toggle(9);
    EXPECT_FALSE(marks.contains(9));
    EXPECT_EQ(marks.size(), 2);
}

// The pass handles the whole list in a transaction of its own. One receipt that cannot be deleted
// has to undo the receipts already moved, so the tables are counted after the failure and the same
// marks are then used again.
TEST_F(ReceiptsPass, AFailureOnTheThirdOfFiveLeavesAllInTheSchedule) {
    ReceiptMarks marks;
    std::vector<int> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back(add("BANCA", "C1", "", "100", "0"));
        marks.toggle(rows.back());
    }
    // Another workstation holds the third row: its delete fails.
    auto other = tdb->attach();
    auto tx = other->begin();
    other->execute(*tx, L("update FSCAD set DESCRIZIONE2 = 'X' where N_PROGRESSIVO = ?"), {rows[2]});
    const QString failed = PassaRicevuteInPrimaNota(*dm, marks.list());
    // Rolling back the other connection releases the third row; without that the second attempt
    // would fail in the same way.
    tx->rollback();
    EXPECT_TRUE(failed.startsWith(L("Errore in cancellazione Ricevuta Bancaria:"))) << failed.toStdString();
    EXPECT_EQ(count("select * from FSCAD"), 5u);
    EXPECT_EQ(count("select * from FPNBA"), 0u);
    // The caller opened no transaction, so none may be left open after a failure, or the next pass
    // would start inside it.
    EXPECT_FALSE(dm->InTransaction());

    // Free again: all five move, each with its own dates.
    EXPECT_EQ(PassaRicevuteInPrimaNota(*dm, marks.list()), QString());
    EXPECT_EQ(count("select * from FSCAD"), 0u);
    const auto moved = tdb->query(L("select DATA_VALUTA, IMPORTO_ATTIVO, C_CLIENTE from FPNBA"));
    ASSERT_EQ(moved.size(), 5u);
    // 2 May is the row's own value date, two days after its due date: the pass copies the dates of
    // the receipt instead of asking for one date for the whole list.
    EXPECT_EQ(moved[0].date(L("DATA_VALUTA")), QDate(2026, 5, 2));
    EXPECT_EQ(moved[0].decimal(L("IMPORTO_ATTIVO")), D("100"));

    // A mark whose row is gone stops the pass.
    EXPECT_EQ(PassaRicevuteInPrimaNota(*dm, {QString::number(rows[0])}), L(" Errore riposizionamento 001"));
}

TEST_F(ReceiptsPass, ChangingTheBankMovesAllMarkedRowsOrNone) {
    const int a = add("BANCA", "C1", "", "100", "0");
    const int b = add("BANCA", "C1", "", "100", "0");
    auto other = tdb->attach();
    auto tx = other->begin();
    other->execute(*tx, L("update FSCAD set DESCRIZIONE2 = 'X' where N_PROGRESSIVO = ?"), {b});
    // The free row comes first in the list and the held one second, so the first is changed before
    // the failure. The count of zero below shows that this change was taken back, and the message
    // names the number of the row that failed.
    const QString failed = CambiaBancaRicevute(*dm, {QString::number(a), QString::number(b)}, L("02"));
    tx->rollback();
    EXPECT_TRUE(failed.startsWith(L("Errore in aggiornamento Rec ") + QString::number(b)))
        << failed.toStdString();
    EXPECT_EQ(count("select * from FSCAD where C_SOTTOCONTO = '02'"), 0u);
    EXPECT_EQ(CambiaBancaRicevute(*dm, {QString::number(a), QString::number(b)}, L("02")), QString());
    EXPECT_EQ(count("select * from FSCAD where C_SOTTOCONTO = '02'"), 2u);
}

// ---- a schedule row by hand ----

using ScheduleItem = ScheduleEntryBase;

// CheckScadenza goes on after a failure and keeps the latest message, so the order of its checks
// decides what the user reads. Moving a check changes the message whenever two of them fail.
TEST_F(ScheduleItem, TheChecksShowTheLastFailure) {
    // An input that passes, filled in by position; a field inserted into the struct would shift
    // the values after it. Dates and amounts are text, so the check has to parse them as well.
    const ScheduleItemInput good{L("BANCA"), L("01"), L("RB30"),       L("0542811101"), {},       L("C1"), {},
                                 L("RATA"),  {},      L("30/04/2026"), L("10/03/2026"), L("100"), {}};
    struct Case {
        const char* name;
        std::function<void(ScheduleItemInput&)> change;
        // Some rules wait for the confirmation. An amount of "0" is accepted while the user is
        // still typing and refused with "Nessun importo !!!" on confirm.
        bool onConfirm;
        const char* message; // empty: accepted
    };
    const std::vector<Case> cases = {
        {"accepted", [](ScheduleItemInput&) {}, true, ""},
        {"no party at all", [](ScheduleItemInput& i) { i.cliente.clear(); }, true, ""},
        {"unknown payment", [](ScheduleItemInput& i) { i.pagamento = L("XX"); }, false,
         "Codice Pagamento errato"},
        {"cash with a bank payment", [](ScheduleItemInput& i) { i.conto = L("CASSA"); }, false,
         "Attenzione! Conto e tipo Pagamento incongruenti "},
        {"bank with a payment not by bank",
         [](ScheduleItemInput& i) {
             i.pagamento = L("RD");
             i.abiCab.clear();
         },
         false, "Attenzione! Conto e tipo Pagamento incongruenti "},
        {"bank payment without ABI-CAB", [](ScheduleItemInput& i) { i.abiCab.clear(); }, false,
         "Banca AbiCab  richiesto "},
        {"transfer without IBAN", [](ScheduleItemInput& i) { i.pagamento = L("BB30"); }, false,
         "Banca Codice IBAN richiesto"},
        {"unknown sub-account", [](ScheduleItemInput& i) { i.sottoconto = L("77"); }, false,
         "Conto-sottoconto errato"},
        {"customer and supplier", [](ScheduleItemInput& i) { i.fornitore = L("F1"); }, false,
         "Attenzione! Inserire solo il cliente o solo il fornitore, non entrambi !"},
        {"no description", [](ScheduleItemInput& i) { i.descrizione1 = L("  "); }, false,
         "Attenzione! Inserire almeno una descrizione !"},
        {"no amounts, while typing", [](ScheduleItemInput& i) { i.attivo = L("0"); }, false, ""},
        {"no amounts, on confirm", [](ScheduleItemInput& i) { i.attivo = L("0"); }, true,
         "Nessun importo !!!"},
        {"bad due date", [](ScheduleItemInput& i) { i.dueDate = L("31/02/2026"); }, true,
         "Data scadenza errata"},
        {"the last failure wins",
         [](ScheduleItemInput& i) {
             // Two failures at once: the unknown payment is found first, and the missing
             // description, checked later, replaces its message.
             i.pagamento = L("XX");
             i.descrizione1.clear();
         },
         false, "Attenzione! Inserire almeno una descrizione !"},
    };
    for (const Case& c : cases) {
        ScheduleItemInput in = good;
        c.change(in);
        const ScheduleItemCheck check = CheckScadenza(*dm, in, c.onConfirm);
        // The flag and the message must agree: a check is ok exactly when its message is empty.
        EXPECT_EQ(check.ok, QString::fromUtf8(c.message).isEmpty()) << c.name;
        EXPECT_EQ(check.message, L(c.message)) << c.name;
    }
    // The same call looks up the sub-account, so the caller gets the name to show without a second
    // query.
    EXPECT_EQ(CheckScadenza(*dm, good, true).subAccountDescription, L("BANCA UNO"));
}

// Follows one record through creation, insert, reading back and update. The update receives
// nothing but the record, so the record read back has to carry the number that identifies its row.
TEST_F(ScheduleItem, ANewRowTakesItsDefaultsAndIsWrittenAndChanged) {
    records::TFSCADRecord r = NewScadenza();
    // This is the day of the fixed clock, and the currency below comes from the fixture's company
    // currency.
    EXPECT_EQ(r.D_SCADENZA.date(), QDate(2026, 3, 10));
    EXPECT_EQ(r.T_INSERIMENTO, L("M"));
    EXPECT_EQ(r.TIPO, L("000"));
    EXPECT_EQ(r.VALUTA, L("EU"));
    r.CONTO = L("CASSA");
    r.C_SOTTOCONTO = L("01");
    r.DESCRIZIONE1 = L("AFFITTO \"MARZO\"");
    r.C_FORNITORE = L("F1");
    r.IMPORTO_PASSIVO = D("300");
    // A cleared protocol number still has to be stored as a value and not as null, as the count on
    // N_PROTOCOLLO below checks.
    r.N_PROTOCOLLO.clear();
    QString error;
    const auto n = InsertScadenza(*dm, r, error);
    ASSERT_TRUE(n) << error.toStdString();
    auto stored = ReadScadenza(*dm, *n);
    ASSERT_TRUE(stored);
    // The quotes must come back unchanged. Text is trimmed before comparing so that padding from
    // the column does not matter.
    EXPECT_EQ(stored->DESCRIZIONE1.trimmed(), L("AFFITTO \"MARZO\""));
    EXPECT_EQ(count("select * from FSCAD where N_PROTOCOLLO is not null"), 1u);
    EXPECT_EQ(stored->C_CLIENTE.trimmed(), QString());
    stored->IMPORTO_PASSIVO = D("250");
    EXPECT_EQ(UpdateScadenza(*dm, *stored), QString());
    EXPECT_EQ(ReadScadenza(*dm, *n)->IMPORTO_PASSIVO, D("250"));
    // The table holds a single row, so the next number does not exist; reading it gives an empty
    // result.
    EXPECT_FALSE(ReadScadenza(*dm, *n + 1));
}

// ---- collections ----

using Collection = ScheduleEntryBase;

// A collection writes a movement to the first note of the chosen account, then reduces the
// schedule row or removes it. The cases cover a full amount, a part, more than is due, and a
// movement that cannot be written.
TEST_F(Collection, FullPartialAndAFailedFirstNote) {
    struct Case {
        const char* name;
        const char* conto;
        const char* attivo;
        const char* passivo;
        const char* description;
        bool removed;
        const char* left; // the row's active amount after, "" when gone or unchanged
        const char* error;
        size_t bank, cash;
    };
    // The part of 200.004 is rounded to the currency's two decimals before it is subtracted, so
    // exactly 600 - 200 = 400 stays due. Collecting 650 against 600 removes the row and leaves no
    // negative remainder.
    const std::vector<Case> cases = {
        {"whole, into the bank", "BANCA", "600", "", "INCASSO", true, "", "", 1, 0},
        {"part, into the cash", "CASSA", "200.004", "", "ACCONTO", false, "400", "", 0, 1},
        {"more than due removes the row", "BANCA", "650", "0", "INCASSO", true, "", "", 1, 0},
        {"a description too long for the first note", "BANCA", "600", "", nullptr, false, "600",
         "Errore inseriemnto in FPNBA:", 0, 0},
    };
    for (const Case& c : cases) {
        // The cases share one database, so the three tables are emptied to let the counts at the
        // end of the loop refer to the current case alone.
        tdb->exec(L("delete from FSCAD"));
        tdb->exec(L("delete from FPNBA"));
        tdb->exec(L("delete from FPNCA"));
        const int n = add("BANCA", "C1", "", "600", "0");
        // A null description in the table stands for sixty letters X, more than the first note's
        // column takes.
        const CollectionInput in{L(c.conto),
                                 L("01"),
                                 QDate(2026, 3, 10),
                                 QDate(2026, 3, 11),
                                 c.description ? L(c.description) : QString(60, u'X'),
                                 L(c.attivo),
                                 L(c.passivo)};
        // The check accepts even the overlong description, so that case fails at the insert
        // itself, after the checks have let it through.
        ASSERT_TRUE(CheckIncasso(*dm, in, true).ok) << c.name;
        const CollectionResult r = RegistraIncasso(*dm, n, in);
        // Database failures are compared by their beginning, because the rest of the text comes
        // from the database.
        if (*c.error) {
            EXPECT_TRUE(r.error.startsWith(L(c.error))) << c.name << ": " << r.error.toStdString();
        } else {
            EXPECT_EQ(r.error, QString()) << c.name;
        }
        EXPECT_EQ(r.removed, c.removed) << c.name;
        const auto row = tdb->query(L("select IMPORTO_ATTIVO from FSCAD"));
        EXPECT_EQ(row.size(), c.removed ? 0u : 1u) << c.name;
        if (!row.empty()) {
            EXPECT_EQ(row[0].decimal(L("IMPORTO_ATTIVO")), D(c.left)) << c.name;
        }
        EXPECT_EQ(count("select * from FPNBA"), c.bank) << c.name;
        EXPECT_EQ(count("select * from FPNCA"), c.cash) << c.name;
        EXPECT_FALSE(dm->InTransaction()) << c.name;
    }
    const auto cash = tdb->query(L("select * from FPNCA"));
    EXPECT_TRUE(cash.empty());
}

// Here the movement succeeds and the second step fails. A partial collection needs an update of
// the row and a whole one a delete, so both ways of failing are tried, and each must take the
// movement back.
TEST_F(Collection, AScheduleChangeThatFailsTakesTheMovementWithIt) {
    struct Case {
        const char* name;
        const char* conto;
        const char* attivo;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"part, into the cash: the update fails", "CASSA", "200",
         "Problemi in aggiornamento del record Su scadenzario !"},
        {"whole, into the bank: the delete fails", "BANCA", "600", "Delete:"},
    };
    for (const Case& c : cases) {
        // The first notes are not emptied here, so a movement wrongly left by the first case would
        // also be counted in the second.
        tdb->exec(L("delete from FSCAD"));
        const int n = add("BANCA", "C1", "", "600", "0");
        // Another workstation holds the row: the movement is written, the schedule step fails.
        auto other = tdb->attach();
        auto tx = other->begin();
        other->execute(*tx, L("update FSCAD set DESCRIZIONE2 = 'X' where N_PROGRESSIVO = ?"), {n});
        const CollectionResult r = RegistraIncasso(
            *dm, n,
            {L(c.conto), L("01"), QDate(2026, 3, 10), QDate(2026, 3, 11), L("INCASSO"), L(c.attivo), {}});
        tx->rollback();
        EXPECT_TRUE(r.error.startsWith(L(c.error))) << c.name << ": " << r.error.toStdString();
        EXPECT_FALSE(r.removed) << c.name;
        EXPECT_EQ(count("select * from FPNBA"), 0u) << c.name;
        EXPECT_EQ(count("select * from FPNCA"), 0u) << c.name;
        const auto row =
            tdb->query(L("select IMPORTO_ATTIVO, IMPORTO_PASSIVO from FSCAD where N_PROGRESSIVO = ?"), {n});
        ASSERT_EQ(row.size(), 1u) << c.name;
        // Still the full 600, not the 400 that a partial collection of 200 would have left.
        EXPECT_EQ(row[0].decimal(L("IMPORTO_ATTIVO")), D("600")) << c.name;
        EXPECT_EQ(row[0].decimal(L("IMPORTO_PASSIVO")), D("0")) << c.name;
        EXPECT_FALSE(dm->InTransaction()) << c.name;
    }
}

// 99.996 rounds to 100.00, and that rounded figure is used for both the movement and the
// remainder: 600 - 100 = 500. Using the typed value in one of the two places would make the books
// differ by fractions of a cent.
TEST_F(Collection, TheMovementCarriesTheRowAndTheRoundedAmount) {
    const int n = add("BANCA", "C1", "", "600", "0");
    const auto r = RegistraIncasso(
        *dm, n, {L("CASSA"), L("01"), QDate(2026, 3, 10), QDate(2026, 3, 12), L("ACCONTO"), L("99.996"), {}});
    ASSERT_EQ(r.error, QString());
    EXPECT_EQ(r.residue, D("500"));
    const auto m = tdb->query(L("select * from FPNCA"));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].decimal(L("IMPORTO_ATTIVO")), D("100"));
    // Customer and document number come from the schedule row, while the account is the one given
    // for the collection: CASSA, although the row is on BANCA.
    EXPECT_EQ(m[0].text(L("C_CLIENTE")).trimmed(), L("C1"));
    EXPECT_EQ(m[0].text(L("N_DOCUMENTO")).trimmed(), L("7"));
    EXPECT_EQ(m[0].text(L("CONTO")).trimmed(), L("CASSA"));
    EXPECT_EQ(m[0].date(L("DATA_VALUTA")), QDate(2026, 3, 12));
    EXPECT_EQ(m[0].text(L("T_INSERIMENTO")), L("D"));
}

TEST_F(Collection, TheChecksRefuseBadAmountsAndAnUnknownSubAccount) {
    // Each tuple holds sub-account, active amount, passive amount and expected message. An empty
    // amount is fine if the other is present, both together are refused, and "1,2,3" is not a
    // number. The dates are passed as null and do not cause a refusal.
    const std::vector<std::tuple<const char*, const char*, const char*, const char*>> cases = {
        {"01", "100", "", ""},
        {"01", "100", "50", "Non ci possono essere tutti e due i valori !!!"},
        {"01", "", "", "Nessun importo !!!"},
        {"01", "abc", "", "Importo Attivo errato !!!"},
        {"01", "", "1,2,3", "Importo Passivo Errato !!!"},
        {"77", "100", "", "Conto-sottoconto errato"},
    };
    for (const auto& [sub, attivo, passivo, message] : cases) {
        const auto check =
            CheckIncasso(*dm, {L("BANCA"), L(sub), QDate(), QDate(), L("X"), L(attivo), L(passivo)}, true);
        EXPECT_EQ(check.message, L(message)) << attivo << "/" << passivo;
    }
}

// ---- invoice entry ----

using InvoiceEntry = ScheduleEntryBase;

TEST_F(InvoiceEntry, TheBbanIsComposedForItalianAndEuParties) {
    // The code is put together from the trimmed IBAN start, one CIN letter, the ten digits of
    // ABI-CAB and the account number filled with zeros to twelve: IT60 + X + 0542811101 +
    // 000000001234, 27 characters.
    EXPECT_EQ(ComposeBBAN(L("N"), L(" IT60 "), L("X"), L("0542811101"), L("1234")),
              std::optional<QString>(L("IT60X0542811101000000001234")));
    // Of the CIN "XY" just the first letter is used, and an account number of twelve digits needs
    // no zeros.
    EXPECT_EQ(ComposeBBAN(L("E"), L("IT60"), L("XY"), L("0542811101"), L("123456789012")),
              std::optional<QString>(L("IT60X0542811101123456789012")));
    // A nationality other than N or E gives no code at all, even with complete bank data.
    EXPECT_FALSE(ComposeBBAN(L("X"), L("IT60"), L("X"), L("0542811101"), L("1234")));

    records::TFANACRecord supplier;
    supplier.NAZIONALITA = L("N");
    supplier.BANCA_APPOGGIO = L("B1");
    supplier.BANCA_ABI_CAB = L("0542811101");
    supplier.BANCA_CIN = L("X");
    supplier.BANCA_N_CC = L("1234");
    supplier.NS_BANCA_IBAN = L("IT60");
    supplier.NS_BANCA_APPOGGIO = L("NS");
    supplier.NS_BANCA_ABI_CAB = L("0306901600");
    // The last argument decides whose bank is proposed. With true it is the supplier's own, with
    // the composed code; with false it is the one in the NS_ fields, and no code is composed.
    const InvoiceBank transfer = ProposeBank(supplier, true, true);
    EXPECT_EQ(transfer.bank, L("B1"));
    EXPECT_EQ(transfer.bban, L("IT60X0542811101000000001234"));
    const InvoiceBank firms = ProposeBank(supplier, true, false);
    EXPECT_EQ(firms.bank, L("NS"));
    EXPECT_EQ(firms.abiCab, L("0306901600"));
    EXPECT_TRUE(firms.bban.isEmpty());
}

TEST_F(InvoiceEntry, TaxablePlusVatGivesTheTotal) {
    // An empty amount counts as zero, so 0 + 22 gives 22.00, while text that is not a number gives
    // no total.
    EXPECT_EQ(TotaleDaImponibile(L("100"), L("22"))->toString(2), L("122.00"));
    EXPECT_EQ(TotaleDaImponibile(L(""), L("22"))->toString(2), L("22.00"));
    EXPECT_FALSE(TotaleDaImponibile(L("100"), L("ventidue")));
}

// Takes one supplier invoice from its checks to the stored rows. The checks run on copies with one
// fault each, and the valid input is then entered twice, once as coming from the loading document
// and once from the schedule.
TEST_F(InvoiceEntry, TheChecksAndTheRecordOfEachOrigin) {
    tdb->exec(
        L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, CONTO, C_SOTTOCONTO, NAZIONALITA) values ('F1', "
          "'BIANCHI', 'BANCA', '01', 'E')"));
    tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F1', '10')"));
    InvoiceInput in;
    in.supplier = true;
    in.party = L("F1");
    in.nationality = L("E");
    in.dataDoc = QDate(2026, 3, 10);
    in.numDoc = L("A/15");
    in.pagamento = L("BB30");
    // The bank data is filled by position and leaves the composed code empty. CheckFattura returns
    // that code separately and does not write it into the input.
    in.bank = {L("B1"), L("0542811101"), {}, L("X"), L("IT60"), L("1234"), {}};
    in.totale = L("122");
    in.imponibile = L("100");
    in.imposta = L("22");
    // A successful check also returns the supplier's name and the composed bank code, which the
    // caller needs for the next step.
    InvoiceCheck check = CheckFattura(*dm, in, true);
    EXPECT_TRUE(check.ok) << check.message.toStdString();
    EXPECT_EQ(check.partyName, L("BIANCHI"));
    EXPECT_EQ(check.composedBban.value_or(QString()), L("IT60X0542811101000000001234"));

    struct Case {
        const char* name;
        std::function<void(InvoiceInput&)> change;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"unknown supplier", [](InvoiceInput& i) { i.party = L("F9"); }, "Fornitore errato"},
        {"unknown payment", [](InvoiceInput& i) { i.pagamento = L("ZZ"); }, "Pagamento errato !"},
        {"no ABI-CAB", [](InvoiceInput& i) { i.bank.abiCab.clear(); },
         "Banca Abi Cab richiesto per Pagamento tramite Banca!"},
        {"no CIN", [](InvoiceInput& i) { i.bank.cin.clear(); },
         "Banca Cin richiesto per Pagamento in Bonifico!"},
        {"a foreign party needs the IBAN", [](InvoiceInput& i) { i.bank.iban.clear(); },
         "Banca Iban richiesto per Pagamento in Bonifico!"},
        {"no number", [](InvoiceInput& i) { i.numDoc = L(" "); }, "Numero documento richiesto !"},
        {"bad total", [](InvoiceInput& i) { i.totale = L("12a"); }, "Totale documento errato !"},
    };
    // Each change is made to a fresh copy, so the single fault explains the message. The input has
    // nationality E, without which the case of the missing IBAN would be accepted.
    for (const Case& c : cases) {
        InvoiceInput changed = in;
        c.change(changed);
        EXPECT_EQ(CheckFattura(*dm, changed, true).message, L(c.message)) << c.name;
    }
    InvoiceInput italian = in;
    italian.nationality = L("N");
    italian.bank.iban.clear();
    EXPECT_TRUE(CheckFattura(*dm, italian, true).ok) << "an Italian party goes without the IBAN";

    // From the loading document: its type and "D"; from the schedule: no type and "M".
    in.bank.bban = *check.composedBban;
    const TRecXScad fromLoading = BuildRecXScad(in, L("D"), L("EFA"));
    EXPECT_EQ(fromLoading.TipoInserimento, L("D"));
    EXPECT_EQ(fromLoading.TipoDoc, L("EFA"));
    // A supplier's invoice is not active, so the 122 ends up in IMPORTO_PASSIVO.
    EXPECT_FALSE(fromLoading.Attivo);
    EXPECT_EQ(fromLoading.TotDoc, D("122"));
    EXPECT_EQ(fromLoading.NumProtocollo, L(" "));
    // addInstallments reports failure by its return value, and the reason is fetched from
    // ScadenzeErrorText. With BB30's single instalment of 100 percent, each of the two calls adds
    // one row of 122.
    ASSERT_TRUE(ScheduleService(*dm).addInstallments(fromLoading)) << ScadenzeErrorText().toStdString();
    ASSERT_TRUE(ScheduleService(*dm).addInstallments(BuildRecXScad(in, L("M"), QString())));
    const auto rows = tdb->query(L("select TIPO, T_INSERIMENTO, IMPORTO_PASSIVO, BANCA_COD_BBAN from FSCAD "
                                   "order by N_PROGRESSIVO"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(L("TIPO")).trimmed(), L("EFA"));
    EXPECT_EQ(rows[0].text(L("T_INSERIMENTO")), L("D"));
    EXPECT_EQ(rows[0].decimal(L("IMPORTO_PASSIVO")), D("122"));
    EXPECT_EQ(rows[0].text(L("BANCA_COD_BBAN")).trimmed(), L("IT60X0542811101000000001234"));
    EXPECT_EQ(rows[1].text(L("TIPO")).trimmed(), QString());
    EXPECT_EQ(rows[1].text(L("T_INSERIMENTO")), L("M"));
}

// An invoice closes the delivery notes it covers. The test first checks which notes are offered as
// open, then that closing them is undone as a whole when one of them is held by another
// connection.
TEST_F(InvoiceEntry, TheDeliveryNoteCheckListsOpenNotesAndClosesAllOrNone) {
    // Writes a note's heading and one detail line of 100 with IVA 22. A null last argument leaves
    // DOCUMENTATA null, which has to count as open just like 'N'.
    const auto note = [this](const char* tipo, const char* number, const QDate& day,
                             const char* documentata) {
        tdb->exec(
            L("insert into FTEST (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) values (?, 'F1', ?, "
              "?, ?)"),
            {L(tipo), day, L(number), documentata ? QVariant(L(documentata)) : QVariant()});
        tdb->exec(L("insert into FDETT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, IMPORTO, IVA) "
                    "values (?, 'F1', ?, ?, 1, 100, 22)"),
                  {L(tipo), day, L(number)});
    };
    note("EFA", "D1", QDate(2026, 2, 1), nullptr);
    note("EFL", "D2", QDate(2026, 2, 5), "N");
    note("EFA", "D3", QDate(2026, 2, 6), "S");       // already closed
    note("EFA", "FSV9", QDate(2026, 2, 7), nullptr); // excluded by its number
    note("EFA", "D4", QDate(2026, 3, 10), nullptr);  // on the invoice's date
    const QDate invoice(2026, 3, 10);
    // The range ends the day before the invoice, 9 March, so D4, dated 10 March, is not offered.
    // D3 is already closed and FSV9 is excluded, which leaves D1 and D2.
    const auto rows = DdtDaControllare(*dm, L("F1"), QDate(2007, 1, 1), invoice.addDays(-1));
    ASSERT_EQ(rows.size(), 2u);
    // The total with tax comes from the detail line: 100 + 22 = 122.
    EXPECT_EQ(rows[0].totIvato.exact(), D("122"));

    std::vector<DdtKey> keys;
    for (const DdtToCheck& r : rows)
        keys.push_back(r.key);
    auto other = tdb->attach();
    auto tx = other->begin();
    // D2 is one of the two notes to close, so closing fails at it, and D1 must not stay closed on
    // its own.
    other->execute(*tx, L("update FTEST set PESO = 1 where N_DOCUMENTO = 'D2'"));
    EXPECT_TRUE(ChiudiDdtSelezionati(*dm, L("F1"), keys, L("A/15"), invoice)
                    .startsWith(L("Errore in chiusura documento:")));
    tx->rollback();
    // The one closed note is D3, which was inserted that way.
    EXPECT_EQ(count("select * from FTEST where DOCUMENTATA = 'S'"), 1u) << "none closed";
    EXPECT_EQ(ChiudiDdtSelezionati(*dm, L("F1"), keys, L("A/15"), invoice), QString());
    const auto closed = tdb->query(L("select N_ORDINE, D_ORDINE from FTEST where N_DOCUMENTO = 'D1'"));
    // Closing also records the invoice on the note: its number goes into N_ORDINE and its date
    // into D_ORDINE.
    EXPECT_EQ(closed[0].text(L("N_ORDINE")).trimmed(), L("A/15"));
    EXPECT_EQ(closed[0].date(L("D_ORDINE")), invoice);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
