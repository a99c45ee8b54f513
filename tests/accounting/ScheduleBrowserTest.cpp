// The schedule browser's query, totals and passes to the first notes; the first notes' totals;
// the double registration.
#include "accounting/DoubleRegistration.h"
#include "accounting/FirstNoteBrowsing.h"
#include "accounting/ScheduleBrowsing.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// Tests built on this fixture write rows with direct SQL through tdb, call the accounting
// functions, then check the result in the tables or in what was returned. It supplies the two
// things those functions read from outside their arguments: a company currency of "EU" with two
// decimals, and two payment codes that differ in RI_BA.
class ScheduleBrowser : public test::DataModuleTest {
protected:
    // The base SetUp has to come first, because the inserts below already need tdb. The currency
    // is shared state that outlives a test, so it is replaced whole before its three fields are
    // set; setting just the fields would keep whatever else an earlier test had left there.
    void SetUp() override {
        DataModuleTest::SetUp();
        CompanyCurrency() = CompanyCurrencyValues();
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().TotalDecimals = 2;
        CompanyCurrency().CurrencyInitialised = true;
        // RB30 is marked RI_BA 'S' and BB30 'N', the difference PagamentoRiBa is tested on. The
        // description 'RI.BA.' also comes back joined to the schedule rows as DE_PAGAMENTO.
        tdb->exec(L(
            "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) values ('RB30', 'RI.BA.', 'S', 1)"));
        tdb->exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) values ('BB30', 'BONIFICO', "
                    "'N', 1)"));
    }
    // The shared currency is put back to its default values so that tests outside this fixture do
    // not inherit "EU" and two decimals.
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    // One schedule row; its number.
    int add(const char* conto, const char* sub, const char* cliente, const char* fornitore, const QDate& due,
            const QDate& document, const char* attivo, const char* passivo, const char* payment = "RB30") {
        // The due date doubles as the movement date, and the value date is one day later: due 5
        // March gives value 6 March. An invalid document date is bound as null, which is how a
        // test gets a row without one.
        tdb->exec(
            L("insert into FSCAD (CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, DATA_VALUTA, "
              "DESCRIZIONE1, "
              "C_CLIENTE, C_FORNITORE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, "
              "IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA) values (?, ?, ?, ?, ?, 'RATA', ?, ?, "
              "'7', ?, 100, ?, ?, ?, 'D', 'EU')"),
            {L(conto), L(sub), due, due, due.addDays(1), L(cliente), L(fornitore),
             document.isValid() ? QVariant(document) : QVariant(), QVariant::fromValue(D(attivo)),
             QVariant::fromValue(D(passivo)), L(payment)});
        // The insert does not hand back the number, so it is read afterwards as the highest in the
        // table. This holds as long as no other row is added in between.
        return MaxProgressivoScadenze(*dm);
    }
    // Runs the view's own query with its bound parameters. The ordering is appended here, so the
    // built SQL has to end where an "order by" may follow; without it the comparisons by position
    // would depend on the order the database happens to choose.
    std::vector<db::Row> list(const ScheduleView& v) {
        const db::SqlFragment q = ScheduleListSql(v);
        return dm->ReadRows(q.sql + L(" order by N_PROGRESSIVO"), q.params);
    }
    static QStringList numbers(const std::vector<db::Row>& rows) {
        QStringList out;
        for (const db::Row& r : rows)
            out << QString::number(r.integer(L("N_PROGRESSIVO")));
        return out;
    }
};

// Runs one table of filters against four fixed rows. Each case starts from a default view, changes
// a few fields and is checked twice: the list must give the expected rows, and the sums query must
// agree with amounts added up from that same list.
TEST_F(ScheduleBrowser, TheQueryFollowsTheViewAndItsFilters) {
    // The rows are chosen so that filters overlap without coinciding: c1 and f1 share the due date
    // of 5 March, the customers have active amounts and the suppliers passive ones, and c2 has no
    // document date.
    const int c1 = add("BANCA", "01", "C1", "", QDate(2026, 3, 5), QDate(2026, 2, 1), "100", "0");
    const int c2 = add("BANCA", "01", "C2", "", QDate(2026, 4, 5), QDate(), "50", "0"); // no document date
    const int f1 = add("BANCA", "01", "", "F1", QDate(2026, 3, 5), QDate(2026, 2, 10), "0", "30");
    const int f2 = add("CASSA", "01", "", "F2", QDate(2026, 5, 1), QDate(2026, 3, 10), "0", "20");
    const auto ids = [](std::initializer_list<int> n) {
        QStringList out;
        for (int i : n)
            out << QString::number(i);
        return out;
    };
    ScheduleView all;
    EXPECT_EQ(numbers(list(all)), ids({c1, c2, f1, f2}))
        << "the default range keeps rows without a document date";

    const struct {
        const char* what;
        void (*change)(ScheduleView&);
        std::vector<int> expected; // positions in {c1, c2, f1, f2}
    } cases[] = {
        {"customers", [](ScheduleView& v) { v.partyKind = 1; }, {0, 1}},
        {"suppliers", [](ScheduleView& v) { v.partyKind = 2; }, {2, 3}},
        {"active", [](ScheduleView& v) { v.amountKind = L("A"); }, {0, 1}},
        {"passive", [](ScheduleView& v) { v.amountKind = L("P"); }, {2, 3}},
        {"one customer",
         [](ScheduleView& v) {
             // The range is left alone and applyRange is not called, so C2's row is found although
             // it has no document date.
             v.kind = ScheduleViewKind::Customer;
             v.order = ScheduleOrder::Customer;
             v.party = L("C2");
         },
         {1}},
        {"one supplier",
         [](ScheduleView& v) {
             v.kind = ScheduleViewKind::Supplier;
             v.order = ScheduleOrder::Supplier;
             v.party = L("F1");
         },
         {2}},
        {"document dates from 1900 to a day",
         [](ScheduleView& v) {
             // Once an upper day is applied, the document date filter is in force. 1 and 10
             // February pass, 10 March is too late, and c2 drops out because it has no document
             // date to compare.
             v.to = QDate(2026, 2, 28);
             v.applyRange();
         },
         {0, 2}},
        {"due dates of March",
         [](ScheduleView& v) {
             // Switching to due dates makes c2's missing document date irrelevant. It is left out
             // here because it falls due on 5 April; c1 and f1, both due 5 March, remain.
             v.dateOnDocument = false;
             v.from = QDate(2026, 3, 1);
             v.to = QDate(2026, 3, 31);
             v.applyRange();
         },
         {0, 2}},
        {"a supplier's dates",
         [](ScheduleView& v) {
             // Only the order is set, not the kind: applyRange brings the kind into line with it,
             // as the end of this test checks. F2's due date of 1 May is after the lower bound,
             // and the upper one stays at its default.
             v.order = ScheduleOrder::Supplier;
             v.party = L("F2");
             v.dateOnDocument = false;
             v.from = QDate(2026, 4, 1);
             v.applyRange();
         },
         {3}},
    };
    // Must keep the order in which the cases count positions: {0, 2} stands for the numbers of c1
    // and f1.
    const int all4[] = {c1, c2, f1, f2};
    for (const auto& c : cases) {
        ScheduleView v;
        c.change(v);
        QStringList expected;
        for (int i : c.expected)
            expected << QString::number(all4[i]);
        const auto rows = list(v);
        EXPECT_EQ(numbers(rows), expected) << c.what;
        // The footer's sums cover the same rows.
        Decimal attivo, passivo;
        // Adding up the listed rows gives the footer's expected values without a second table of
        // figures. For "customers" that is 100 + 50 = 150 active and 0 passive, so a filter
        // applied to one query and not to the other shows up here.
        for (const db::Row& r : rows) {
            attivo += r.decimal(L("IMPORTO_ATTIVO"));
            passivo += r.decimal(L("IMPORTO_PASSIVO"));
        }
        const db::SqlFragment sums = ScheduleSumsSql(v);
        const auto s = dm->ReadOne(sums.sql, sums.params);
        EXPECT_EQ(s->decimal(L("A")), attivo) << c.what;
        EXPECT_EQ(s->decimal(L("P")), passivo) << c.what;
    }
    ScheduleView back;
    // With nothing but the order set, applyRange derives the supplier kind and recognises the
    // untouched default range as no date filter at all.
    back.order = ScheduleOrder::Supplier;
    back.applyRange();
    EXPECT_EQ(back.kind, ScheduleViewKind::Supplier);
    EXPECT_TRUE(back.noDateFilter);
}

// A row's TOTALE adds the passive amounts sharing its supplier, sub-account and due date, leaving
// out rows that also have an active amount. The six rows each differ from the first group in one
// respect, to show which differences separate them.
TEST_F(ScheduleBrowser, TheTotalColumnSumsWhatFallsDueToTheSupplierThatDay) {
    add("BANCA", "01", "", "F1", QDate(2026, 3, 5), QDate(2026, 2, 1), "0", "30");
    add("BANCA", "01", "", "F1", QDate(2026, 3, 5), QDate(2026, 2, 2), "0", "12.5");
    add("BANCA", "01", "", "F1", QDate(2026, 3, 5), QDate(2026, 2, 3), "5", "7");    // has an active amount
    add("BANCA", "02", "", "F1", QDate(2026, 3, 5), QDate(2026, 2, 4), "0", "100");  // another sub-account
    add("BANCA", "01", "", "F1", QDate(2026, 3, 6), QDate(2026, 2, 5), "0", "1");    // another day
    add("BANCA", "01", "", "F2", QDate(2026, 3, 5), QDate(2026, 2, 6), "0", "1000"); // another supplier
    ScheduleView v;
    v.kind = ScheduleViewKind::Supplier;
    v.order = ScheduleOrder::Supplier;
    v.party = L("F1");
    const auto rows = list(v);
    // The size must hold before the loop, since totals has exactly five entries and is indexed by
    // row. F2's row is missing because the view asks for F1.
    ASSERT_EQ(rows.size(), 5u);
    // In insertion order: 30 + 12.5 = 42.5 for the first two. The third row shows the same 42.5
    // although its own 7 is not counted in it, because it has an active amount of 5.
    const char* totals[] = {"42.5", "42.5", "42.5", "100", "1"};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].decimal(L("TOTALE")), D(totals[i])) << i;
    EXPECT_EQ(rows[0].text(L("DE_PAGAMENTO")).trimmed(), L("RI.BA."));

    // The totals per year, account and sub-account of the supplier's view.
    const auto t = ReadTotals(*dm, BuildTotaliSql(v), QDate(1990, 1, 1), QDate(2499, 12, 31));
    // Five rows of one year and one account fold into two groups, sub-accounts 01 and 02.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].anno, 2026);
    EXPECT_EQ(t[0].sottoconto, L("01"));
    // Unlike TOTALE, this sum includes the 7 of the row with an active amount: 30 + 12.5 + 7 + 1 =
    // 50.5. The balance is active less passive, 5 - 50.5 = -45.5.
    EXPECT_EQ(t[0].passivo, D("50.5"));
    EXPECT_EQ(t[0].saldo, D("-45.5"));
    // A cell is right-aligned text: "100.00" is padded with six blanks to twelve characters, so
    // that columns line up.
    EXPECT_EQ(TotalsCell(t[1].passivo), L("      100.00"));
}

// Moving a schedule row means an insert into the bank or cash first note and a delete from FSCAD.
// The test covers the normal move to both tables, then two ways the delete can go wrong, and
// checks that the insert does not survive alone.
TEST_F(ScheduleBrowser, APassMovesTheRowWholeOrLeavesBothTablesAsTheyWere) {
    const int bank = add("BANCA", "01", "C1", "", QDate(2026, 3, 5), QDate(2026, 2, 1), "100", "0");
    const int cash = add("CASSA", "02", "C1", "", QDate(2026, 3, 6), QDate(2026, 2, 1), "40", "0", "BB30");
    EXPECT_TRUE(PagamentoRiBa(*dm, L("RB30")));
    EXPECT_FALSE(PagamentoRiBa(*dm, L("BB30")));

    EXPECT_EQ(PassaInPrimaNotaScadenza(*dm, bank, L("BANCA"), QDate(2026, 3, 5), QDate(2026, 3, 6)),
              QString());
    // The two dates given are the movement date and the value date. The row's own value date is 7
    // March, so the 8 March found in FPNCA below proves that the caller's date is the one written.
    EXPECT_EQ(PassaInPrimaNotaScadenza(*dm, cash, L("CASSA"), QDate(2026, 3, 7), QDate(2026, 3, 8)),
              QString());
    EXPECT_TRUE(tdb->query(L("select * from FSCAD")).empty());
    const auto b = tdb->query(L("select CONTO, C_SOTTOCONTO, IMPORTO_ATTIVO, N_PROTOCOLLO from FPNBA"));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].decimal(L("IMPORTO_ATTIVO")), D("100"));
    const auto c = tdb->query(L("select CONTO, C_SOTTOCONTO, DATA_VALUTA from FPNCA"));
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].text(L("CONTO")).trimmed(), L("CASSA"));
    EXPECT_EQ(c[0].date(L("DATA_VALUTA")), QDate(2026, 3, 8));

    // A row removed meanwhile by another workstation: nothing is written.
    const int gone = add("BANCA", "01", "C1", "", QDate(2026, 3, 5), QDate(2026, 2, 1), "70", "0");
    // Here the caller owns the transaction. A refused pass reports its error as text and leaves
    // that transaction open, so the commit further down must still succeed and bring in nothing of
    // the failed move.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    const auto rowInList = dm->ReadOne(L("select N_PROGRESSIVO from FSCAD where N_PROGRESSIVO = ?"), {gone});
    ASSERT_TRUE(rowInList);
    tdb->exec(L("delete from FSCAD where N_PROGRESSIVO = ?"), {gone});
    EXPECT_FALSE(
        PassaInPrimaNotaScadenza(*dm, gone, L("BANCA"), QDate(2026, 3, 5), QDate(2026, 3, 5)).isEmpty());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    // The single row is the one moved at the start of the test; the amount of 70 has not been
    // added.
    EXPECT_EQ(tdb->query(L("select * from FPNBA")).size(), 1u);

    // A row another workstation holds: its delete fails and the insert is taken back with it.
    const int locked = add("BANCA", "01", "C1", "", QDate(2026, 3, 5), QDate(2026, 2, 1), "80", "0");
    auto other = tdb->attach();
    // The update stays uncommitted, which keeps the row held while the pass tries to delete it.
    // The rollback afterwards frees it, and the change of sub-account at the end needs that.
    auto tx = other->begin();
    other->execute(*tx, L("update FSCAD set DESCRIZIONE2 = 'X' where N_PROGRESSIVO = ?"), {locked});
    EXPECT_FALSE(
        PassaInPrimaNotaScadenza(*dm, locked, L("BANCA"), QDate(2026, 3, 5), QDate(2026, 3, 5)).isEmpty());
    tx->rollback();
    EXPECT_EQ(tdb->query(L("select * from FPNBA")).size(), 1u);
    EXPECT_EQ(tdb->query(L("select * from FSCAD")).size(), 1u);

    EXPECT_EQ(CambiaSottocontoScadenza(*dm, locked, L("05")), QString());
    EXPECT_EQ(tdb->query(L("select C_SOTTOCONTO from FSCAD"))[0].text(L("C_SOTTOCONTO")).trimmed(), L("05"));
}

TEST_F(ScheduleBrowser, FirstNoteTotalsTakeTheirRangeAndACodeWithQuotesAsValues) {
    // std::tuple deduces const char* from the literals whatever their length, so the four elements
    // have one type and can form a single initializer list. The dates put one row in 2025 and
    // three in 2026.
    for (const auto& [sub, day, attivo, passivo] :
         {std::tuple{"B\"1", QDate(2025, 12, 31), "10", "0"},
          std::tuple{"B\"1", QDate(2026, 1, 15), "100", "0"},
          std::tuple{"B\"1", QDate(2026, 2, 1), "0", "30"}, std::tuple{"B2", QDate(2026, 2, 1), "0", "5"}})
        tdb->exec(L("insert into FPNBA (CONTO, C_SOTTOCONTO, DATA_MOVIMENTO, DATA_VALUTA, IMPORTO_ATTIVO, "
                    "IMPORTO_PASSIVO, VALUTA) values ('BANCA', ?, ?, ?, ?, ?, 'EU')"),
                  {L(sub), day, day, QVariant::fromValue(D(attivo)), QVariant::fromValue(D(passivo))});
    // The first field chooses the bank note (true) or the cash note (false), "S" selects by
    // sub-account, and the last field is the code. The quote inside the code would break the
    // statement if it were pasted into the SQL text.
    const FirstNoteFilter sub{true, L("S"), L("B\"1")};
    const auto year = ReadTotals(*dm, BuildTotalsSql(sub), QDate(2026, 1, 1), QDate(2026, 12, 31));
    // The 2025 row is outside the range and B2 is another code, so one group is left with 100
    // active, 30 passive and a balance of 70.
    ASSERT_EQ(year.size(), 1u);
    EXPECT_EQ(year[0].sottoconto, L("B\"1"));
    EXPECT_EQ(year[0].attivo, D("100"));
    EXPECT_EQ(year[0].passivo, D("30"));
    EXPECT_EQ(year[0].saldo, D("70"));
    const auto general =
        ReadTotals(*dm, BuildTotalsSql({true, {}, {}}), QDate(1900, 1, 1), QDate(4999, 12, 31));
    ASSERT_EQ(general.size(), 3u) << "2025, and 2026 on two sub-accounts";
    EXPECT_EQ(general[0].anno, 2025);
    // The list of the sub-account finds the same rows by its bound code.
    const db::SqlFragment q = FirstNoteListSql(sub);
    // The list has no date range of its own, so the 2025 row is included and three rows come back.
    EXPECT_EQ(dm->ReadRows(q.sql, q.params).size(), 3u);
    EXPECT_TRUE(
        ReadTotals(*dm, BuildTotalsSql({false, L("S"), L("B\"1")}), QDate(1900, 1, 1), QDate(4999, 12, 31))
            .empty())
        << "the cash note has none";

    const FirstNoteReportData none = BuildFirstNoteReport(*dm, sub, QDate(2027, 1, 1), QDate(2027, 12, 31));
    EXPECT_TRUE(none.empty());
    const FirstNoteReportData data = BuildFirstNoteReport(*dm, sub, QDate(2026, 1, 1), QDate(2026, 12, 31));
    // The rows carry a running balance: 100 after January, then 100 - 30 = 70, so the last row
    // must equal the balance of its group. No party name is filled in, since the filter is on a
    // sub-account.
    ASSERT_EQ(data.groups.size(), 1u);
    EXPECT_EQ(data.groups[0].saldo, D("70"));
    EXPECT_EQ(data.groups[0].rows.back().saldo, D("70"));
    EXPECT_TRUE(data.partyName.isEmpty());
}

// Adds a matching pair of registrations, 100 out of the cash and 100 into the bank. Tests alter
// copies of them, so a refusal can be traced to the field that was changed.
class DoubleRegistrationTest : public ScheduleBrowser {
protected:
    static Registration cashOut() {
        Registration r;
        r.target = RegistrationTarget::Cash;
        r.conto = L("CASSA");
        r.sottoconto = L("01");
        r.descrizione = L("VERSAMENTO IN BANCA");
        r.movimento = r.valuta = QDate(2026, 3, 10);
        // Amounts are held as text, as typed, so the checks also have to deal with what is not a
        // number. The unused side is "0.00" rather than empty.
        r.attivo = L("0.00");
        r.passivo = L("100");
        return r;
    }
    static Registration bankIn() {
        // Starting from the cash movement keeps the dates, description and sub-account equal, so
        // the pair differs just in target, account and direction.
        Registration r = cashOut();
        r.target = RegistrationTarget::Bank;
        r.conto = L("BANCA");
        r.attivo = L("100");
        r.passivo = L("0.00");
        return r;
    }
};

// The first registration's passive 100 becomes the second's active 100, and the other side is
// disabled so that it cannot be filled as well. With the schedule as second target nothing is
// mirrored and both sides stay open.
TEST_F(DoubleRegistrationTest, TheSecondIsProposedInTheOppositeDirection) {
    const auto p = ProposeSecondAmounts(cashOut(), RegistrationTarget::Bank);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->attivo, L("100"));
    EXPECT_EQ(p->passivo, L("0.00"));
    EXPECT_FALSE(p->passivoEnabled);
    Registration in = bankIn();
    const auto back = ProposeSecondAmounts(in, RegistrationTarget::Cash);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->passivo, L("100"));
    EXPECT_FALSE(back->attivoEnabled);
    const auto schedule = ProposeSecondAmounts(in, RegistrationTarget::Schedule);
    EXPECT_TRUE(schedule && schedule->attivoEnabled && schedule->passivoEnabled &&
                schedule->attivo == L("0.00"));
    // An amount that cannot be read as a number gives no proposal at all, rather than one based on
    // zero.
    in.passivo = L("x");
    EXPECT_FALSE(ProposeSecondAmounts(in, RegistrationTarget::Cash));
}

TEST_F(DoubleRegistrationTest, ChecksRefuseWhatCannotBeWritten) {
    const RegistrationHeader h;
    // Every case makes one change to a valid pair. "both in" puts 100 on the active side of both
    // movements, "two amounts" fills both sides of one, and a sub-account of a single blank counts
    // as missing. The wrong total contains a letter O, and the message repeats the text as typed.
    const struct {
        const char* what;
        void (*change)(RegistrationHeader&, Registration&, Registration&);
        const char* error;
    } cases[] = {
        {"both in",
         [](RegistrationHeader&, Registration& a, Registration&) {
             a.attivo = L("100");
             a.passivo = L("0");
         },
         "IMPORTI NON CORRETTI"},
        {"two amounts", [](RegistrationHeader&, Registration& a, Registration&) { a.attivo = L("5"); },
         "IMPORTI NON CORRETTI"},
        {"no amount", [](RegistrationHeader&, Registration&, Registration& b) { b.attivo = L(""); },
         "IMPORTI NON CORRETTI"},
        {"no description", [](RegistrationHeader&, Registration&, Registration& b) { b.descrizione.clear(); },
         " ATTENZIONE!Descrizione 1 nella Seconda Registrazione  non valorizzata "},
        {"no sub-account", [](RegistrationHeader&, Registration& a, Registration&) { a.sottoconto = L(" "); },
         " ATTENZIONE!Sottoconto Prima Registrazione  non valorizzata "},
        {"total", [](RegistrationHeader& h, Registration&, Registration&) { h.totale = L("1O0"); },
         " Errore conversione importo: '1O0' non è un numero valido"},
    };
    // The unchanged pair has to pass first; otherwise the errors below could come from the
    // starting values.
    EXPECT_TRUE(CheckDoubleRegistration(h, cashOut(), bankIn()).error.isEmpty());
    for (const auto& c : cases) {
        RegistrationHeader hh = h;
        Registration a = cashOut(), b = bankIn();
        c.change(hh, a, b);
        EXPECT_EQ(CheckDoubleRegistration(hh, a, b).error, L(c.error)) << c.what;
    }
    // With a customer the descriptions may stay empty; amounts that do not mirror are asked.
    RegistrationHeader customer;
    customer.cliente = L("C1");
    Registration a = cashOut(), b = bankIn();
    a.descrizione.clear();
    b.descrizione.clear();
    // 90 in against 100 out is not an error: the check returns no message but sets incongruent,
    // leaving the decision to the caller.
    b.attivo = L("90");
    const RegistrationCheck check = CheckDoubleRegistration(customer, a, b);
    EXPECT_TRUE(check.error.isEmpty()) << check.error.toStdString();
    EXPECT_TRUE(check.incongruent);
}

// The user may correct a refused pair and confirm again inside the same transaction. That works
// just if the failed attempt takes back its first movement without ending the transaction.
TEST_F(DoubleRegistrationTest, AFailedWriteThenAConfirmationLeavesExactlyTwoRows) {
    RegistrationHeader h;
    h.documento = L("D1");
    h.dataDocumento = QDate(2026, 3, 10);
    Registration second = bankIn();
    second.sottoconto = L("TOO-LONG-SUB-ACCOUNT"); // longer than the column: the second fails
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // The cash movement goes in before the bank movement is refused, as the "Movimento 2" in the
    // message shows. If it stayed, the second attempt would leave two rows in FPNCA instead of
    // one.
    const QString failed = WriteDoubleRegistration(*dm, h, cashOut(), second);
    EXPECT_TRUE(failed.startsWith(L("Errore inserimento Movimento 2 "))) << failed.toStdString();
    EXPECT_TRUE(dm->InTransaction());
    second.sottoconto = L("01");
    EXPECT_EQ(WriteDoubleRegistration(*dm, h, cashOut(), second), QString());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(tdb->query(L("select * from FPNCA")).size(), 1u);
    EXPECT_EQ(tdb->query(L("select * from FPNBA")).size(), 1u);

    // A schedule registration writes "M" and the header's document date; no second target writes one row.
    Registration debt = cashOut();
    // Passing an empty second registration means that there is none, so a single FSCAD row is
    // expected. The document date is taken from the header and the due date from the registration
    // itself.
    debt.target = RegistrationTarget::Schedule;
    debt.conto = L("BANCA");
    debt.scadenza = QDate(2026, 4, 30);
    EXPECT_EQ(WriteDoubleRegistration(*dm, h, debt, Registration{}), QString());
    const auto s = tdb->query(L("select T_INSERIMENTO, DATA_DOCUMENTO, D_SCADENZA, TIPO from FSCAD"));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].text(L("T_INSERIMENTO")), L("M"));
    EXPECT_EQ(s[0].date(L("DATA_DOCUMENTO")), QDate(2026, 3, 10));
    EXPECT_EQ(s[0].date(L("D_SCADENZA")), QDate(2026, 4, 30));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
