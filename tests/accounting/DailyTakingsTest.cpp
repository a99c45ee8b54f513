// POS credits to the bank first note; the shop's daily takings with their cash rows, the
// proposed date and the closing of a month.

#include "accounting/DailyTakings.h"
#include "accounting/PosCredits.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/util/Clock.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// Tests POS credits posted to the bank first note and a shop's daily takings posted to the cash
// one. A credit is checked and becomes one incoming row. A day is filled in by column name,
// checked, totalled and saved with its cash rows, and the stored days are then summed and closed
// by month. DailyTakings derives from PosCredit to reuse its accounts, currency and fixed clock; a
// day and its cash rows are stored together or not at all, and a closed month takes no new day.
class PosCredit : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The clock stands on the day before the end of February, so the date proposed for the
        // first takings is a month's last day.
        Clock::setFixed(QDateTime(QDate(2026, 2, 27), QTime(18, 0)));
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().CurrencyInitialised = true;
        // The firm's bank account and cash box, as a new installation starts with.
        tdb->exec(L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('BANCA', '01', 'BANCA "
                    "PRINCIPALE')"));
        tdb->exec(L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('CASSA', '01', 'CASSA "
                    "CONTANTI')"));
        // K2 exists under CASSA but not under BANCA, which makes it a valid code with the wrong
        // account for a POS credit.
        tdb->exec(
            L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('CASSA', 'K2', 'CASSA 2')"));
    }
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    int count(const char* sql) { return int(tdb->query(L(sql)).size()); }
};

TEST_F(PosCredit, ChecksTheBankSubAccountAndTheAmountAndWritesOneIncomingRow) {
    struct Case {
        const char* sub;
        const char* amount;
        const char* message;
    };
    const Case refused[] = {{"K2", "10", "Conto-sottoconto errato"}, // a cash box, not a bank
                            {"", "10", "Conto-sottoconto errato"},
                            {"01", "0", "Importo Documento a 0.00"},
                            {"01", "", "Importo Documento a 0.00"},
                            // Never a credit of 0 for an amount it cannot keep, nor a guess.
                            {"01", "0.00001", "Importo: al massimo 2 decimali"},
                            {"01", "12,505", "Importo: al massimo 2 decimali"},
                            {"01", "-12,50", "Importo: non sono ammessi valori negativi"},
                            {"01", "1.234,50", "Importo: \"1.234,50\" non è un numero"},
                            {"01", "30 euro", "Importo: \"30 euro\" non è un numero"}};
    for (const Case& c : refused) {
        // The fields are given in order: sub-account, document date, value date and amount as
        // typed. Passing text rather than a number lets the check tell "30 euro" from 30.
        const auto failure = CheckPosCredit(*dm, {L(c.sub), Clock::today(), Clock::today(), L(c.amount)});
        ASSERT_TRUE(failure) << c.sub << c.amount;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(count("select 1 from FPNBA"), 0);
    // The amount is taken as typed, with either decimal mark.
    ASSERT_EQ(InsertPosCredit(*dm, {L("01"), QDate(2026, 2, 20), QDate(2026, 2, 22), L("30,00")}), QString());
    const auto rows = tdb->query(L("select * from FPNBA"));
    ASSERT_EQ(rows.size(), 1u);
    const db::Row& r = rows[0];
    EXPECT_EQ(r.text(L("CONTO")).trimmed(), L("BANCA"));
    // A credit is incoming, so its amount goes to IMPORTO_ATTIVO and is repeated as the document
    // total, while IMPORTO_PASSIVO stays at 0.
    EXPECT_EQ(r.decimal(L("IMPORTO_ATTIVO")), D("30"));
    EXPECT_EQ(r.decimal(L("T_DOCUMENTO")), D("30"));
    EXPECT_TRUE(r.decimal(L("IMPORTO_PASSIVO")).isZero());
    EXPECT_EQ(r.text(L("VALUTA")).trimmed(), L("EU"));
    EXPECT_EQ(r.text(L("N_DOCUMENTO")).trimmed(), L("AC-POS"));
    EXPECT_EQ(r.text(L("DESCRIZIONE1")).trimmed(), L("ACCREDITO POS"));
    EXPECT_EQ(r.date(L("DATA_DOCUMENTO")), QDate(2026, 2, 20));
    EXPECT_EQ(r.date(L("DATA_VALUTA")), QDate(2026, 2, 22));

    // Cents typed with a comma are kept; trailing zeros beyond them do not count.
    ASSERT_EQ(InsertPosCredit(*dm, {L("01"), QDate(2026, 2, 21), QDate(), L("12,50")}), QString());
    // A null value date is accepted. "7.2500" has four decimals but equals 7.25, so it is taken,
    // whereas "12,505" above would lose half a cent and is refused.
    ASSERT_EQ(InsertPosCredit(*dm, {L("01"), QDate(2026, 2, 21), QDate(), L("7.2500")}), QString());
    EXPECT_EQ(
        count("select 1 from FPNBA where IMPORTO_ATTIVO in (12.5, 7.25) and T_DOCUMENTO = IMPORTO_ATTIVO"),
        2);
}

class DailyTakings : public PosCredit {
protected:
    // Invoices 100, unpaid invoices 20, self-consumption 5, POS 30.
    static TakingsDay sample(const QDate& date) {
        // setT fills the text columns and setN the numeric ones. The invoice range 9 to 10 is in
        // order as numbers but not as text, so a plain text comparison would refuse this day.
        TakingsDay d = NewTakingsDay(date);
        d.setT("CO_FATT_RANGE_DA", L("9"));
        d.setT("CO_FATT_RANGE_A", L("10"));
        d.setN("CO_FATT_IVA1", D("22"));
        d.setN("CO_FATT_IMPORTO1", D("100"));
        d.setT("CO_FNP_NUM_RANGE", L("7"));
        d.setN("CO_FNP_IVA1", D("22"));
        d.setN("CO_FNP_IMPORTO1", D("20"));
        d.setT("CO_AUC_NUM_RANGE", L("A1"));
        d.setN("CO_AUC_IMPORTO", D("5"));
        d.setN("CO_POS_IMPORTO", D("30"));
        return d;
    }
};

TEST_F(DailyTakings, ADayPostsItsTotalInAndSelfConsumptionPosAndUnpaidOut) {
    EXPECT_EQ(ProposedTakingsDate(*dm), QDate(2026, 2, 28)); // tomorrow when none
    const TakingsDay day = sample(QDate(2026, 2, 28));
    EXPECT_FALSE(CheckGiorno(day).has_value());
    // The total is invoices and unpaid invoices, 100 + 20; self-consumption and POS are not added
    // to it.
    EXPECT_EQ(ComputeTotale(day), D("120"));
    // A null date in the third argument stores a new day and posts its cash rows to the given
    // sub-account; a valid one names the stored day to be changed.
    ASSERT_EQ(SaveTakingsDay(*dm, day, QDate(), L("01")), QString());
    EXPECT_EQ(ProposedTakingsDate(*dm), QDate(2026, 3, 1));
    const auto rows = tdb->query(L("select * from FPNCA order by N_PROGRESSIVO"));
    ASSERT_EQ(rows.size(), 4u);
    // Description, incoming, outgoing and document number of each cash row, in the order posted.
    // The whole 120 comes in first, then 5, 30 and 20 go out, which leaves the 65 checked below as
    // the month's balance.
    const char* expected[][4] = {{"INCASSO GIORNALIERO", "120.00", "0.00", ""},
                                 {"AUTOCONSUMO GIORNALIERO", "0.00", "5.00", ""},
                                 {"ACCREDITI POS", "0.00", "30.00", "AC-POS"},
                                 {"FATTURE SOSPESE", "0.00", "20.00", ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].text(L("DESCRIZIONE1")).trimmed(), L(expected[i][0]));
        EXPECT_EQ(rows[i].decimal(L("IMPORTO_ATTIVO")).toString(2), L(expected[i][1]));
        EXPECT_EQ(rows[i].decimal(L("IMPORTO_PASSIVO")).toString(2), L(expected[i][2]));
        EXPECT_EQ(rows[i].text(L("N_DOCUMENTO")).trimmed(), L(expected[i][3]));
        EXPECT_EQ(rows[i].text(L("C_SOTTOCONTO")).trimmed(), L("01"));
        EXPECT_EQ(rows[i].date(L("DATA_MOVIMENTO")), QDate(2026, 2, 28));
    }
    const auto back = ReadTakingsDay(*dm, QDate(2026, 2, 28));
    ASSERT_TRUE(back);
    // The sample sets no total, so the 120 read back was computed by the save.
    EXPECT_EQ(back->n("CO_TOTALE"), D("120"));
    const TakingsMonthTotals totals = TotaliMese(*dm, 2026, 2);
    EXPECT_EQ(totals.attivo.toString(2), L("120.00"));
    EXPECT_EQ(totals.passivo.toString(2), L("55.00"));
    EXPECT_EQ(totals.saldo.toString(2), L("65.00"));

    // The same day again cannot be stored: its cash rows go back with it.
    EXPECT_FALSE(SaveTakingsDay(*dm, day, QDate(), L("01")).isEmpty());
    EXPECT_EQ(count("select 1 from FPNCA"), 4);
    // A change rewrites the day and posts nothing.
    TakingsDay changed = *back;
    changed.setN("CO_FATT_IMPORTO1", D("110"));
    // No sub-account is needed because nothing is posted: the total becomes 110 + 20 = 130 and the
    // cash rows stay four.
    ASSERT_EQ(SaveTakingsDay(*dm, changed, QDate(2026, 2, 28), QString()), QString());
    EXPECT_EQ(ReadTakingsDay(*dm, QDate(2026, 2, 28))->n("CO_TOTALE"), D("130"));
    EXPECT_EQ(count("select 1 from FPNCA"), 4);
}

TEST_F(DailyTakings, ChecksOfADay) {
    struct Case {
        const char* column;
        const char* value;
        const char* message;
    };
    // Each case changes one column of a sample that passes on its own. A rate and its amount must
    // be filled in together, so CO_FATT_IVA2 at 10 with no second amount, or CO_FNP_IVA1 at 0
    // against its 20, is refused; a range from 9 to 8 is reversed.
    const Case cases[] = {
        {"CO_AUC_IMPORTO", "0", " Valore Importo per AutoConsumo non Corretto !"},
        {"CO_MIF_IVA", "22", " Valori Iva-Importo per Misuratore Fiscale  non Corretti !"},
        {"CO_FATT_RANGE_A", "8", " Incogruenza Range Numeri Fatture "},
        {"CO_FATT_IMPORTO1", "0", " Nessuna Coppia Iva-Importo Valorizzata per FATTURE "},
        {"CO_FATT_IVA2", "10", " Valori Iva-Importo 2 FATTURE  non corretti"},
        {"CO_FNP_IVA1", "0", " Valori Iva-Importo 1 FATTURE NON PAGATE non corretti"},
    };
    for (const Case& c : cases) {
        TakingsDay d = sample(QDate(2026, 2, 28));
        // The day's own text map tells which setter a column needs, so the case table can hold
        // both kinds.
        if (d.text.count(L(c.column)))
            d.setT(c.column, L(c.value));
        else
            d.setN(c.column, D(c.value));
        // Clearing the amount alone would leave a rate of 22 with no amount, the half-filled pair
        // of other cases. Clearing both leaves invoices numbered 9 to 10 with no pair at all,
        // which is the message wanted.
        if (QByteArray(c.column) == "CO_FATT_IMPORTO1") d.setN("CO_FATT_IVA1", D("0"));
        const auto failure = CheckGiorno(d);
        ASSERT_TRUE(failure) << c.column;
        EXPECT_EQ(failure->message, L(c.message));
    }
    // Invoice numbers compare as numbers: 10 to 9 is reversed, 9 to 10 is not.
    EXPECT_TRUE(RangeReversed(L("10"), L("9")));
    EXPECT_FALSE(RangeReversed(L("9"), L("10")));
    // Texts that are not numbers are compared as text, so B to A is reversed too.
    EXPECT_TRUE(RangeReversed(L("B"), L("A")));
}

// A day whose rate or amount its column does not take is refused by name and writes nothing,
// neither the day nor its cash rows.
TEST_F(DailyTakings, RatesAndAmountsOutsideTheirFieldsAreRefusedByName) {
    struct Case {
        const char* column;
        const char* value;
        const char* message; // empty: taken
    };
    // Rates go up to 100 inclusive: 100 is taken and 100.01 refused. Rates and amounts alike allow
    // two decimals and nothing below 0.
    const Case cases[] = {
        {"CO_FATT_IMPORTO1", "-100", "Fatture: importo 1: non sono ammessi valori negativi"},
        {"CO_FATT_IMPORTO1", "100.005", "Fatture: importo 1: al massimo 2 decimali"},
        {"CO_FATT_IVA1", "-22", "Fatture: % Iva 1: non sono ammessi valori negativi"},
        {"CO_FATT_IVA1", "100.01", "Fatture: % Iva 1: numero troppo grande (massimo 100.00)"},
        {"CO_FATT_IVA1", "22.005", "Fatture: % Iva 1: al massimo 2 decimali"},
        {"CO_AUC_IMPORTO", "-5", "Autoconsumo: non sono ammessi valori negativi"},
        {"CO_POS_IMPORTO", "-30", "Operazioni POS: non sono ammessi valori negativi"},
        {"CO_FATT_IVA1", "100", ""},
        {"CO_FATT_IVA1", "0.5", ""},
    };
    for (const Case& c : cases) {
        TakingsDay d = sample(QDate(2026, 2, 28));
        d.setN(c.column, D(c.value));
        const QString message = QString::fromUtf8(c.message);
        const auto refused = CheckTakingsNumbers(*dm, d);
        EXPECT_EQ(refused ? refused->message : QString(), message) << c.column << " " << c.value;
        // Accepted cases stop here without being saved, so the tables stay empty and the counts
        // below reflect refused days.
        if (message.isEmpty()) continue;
        EXPECT_EQ(refused->column, L(c.column));
        EXPECT_EQ(SaveTakingsDay(*dm, d, QDate(), L("01")), message);
        EXPECT_EQ(count("select 1 from FCORRISP"), 0);
        EXPECT_EQ(count("select 1 from FPNCA"), 0);
    }
}

TEST_F(DailyTakings, AMonthClosesOnItsLastDayAndThenRefusesNewDays) {
    struct Case {
        int year;
        int month;
        int day;
        bool closes;
    };
    // The last day depends on the year: 28 February closes 2026 but not 2028, a leap year, which
    // needs the 29th.
    const Case cases[] = {{2026, 1, 31, true},  {2026, 1, 30, false}, {2026, 2, 28, true},
                          {2028, 2, 28, false}, {2028, 2, 29, true},  {2026, 4, 30, true}};
    for (const Case& c : cases)
        EXPECT_EQ(!CheckCloseMonth(c.year, c.month, c.day).has_value(), c.closes) << c.year << "-" << c.month;
    EXPECT_EQ(*CheckCloseMonth(2028, 2, 28), MonthIncompleteText);

    ASSERT_EQ(SaveTakingsDay(*dm, sample(QDate(2026, 2, 27)), QDate(), L("01")), QString());
    ASSERT_EQ(SaveTakingsDay(*dm, sample(QDate(2026, 2, 28)), QDate(), L("01")), QString());
    ASSERT_EQ(CloseTakingsMonth(*dm, 2026, 2), QString());
    EXPECT_TRUE(TakingsMonthClosed(*dm, 2026, 2));
    EXPECT_EQ(count("select 1 from FCORRISP where CO_MESE_CHIUSO = 'S'"), 2);
    EXPECT_EQ(SaveTakingsDay(*dm, sample(QDate(2026, 2, 26)), QDate(), L("01")), MonthClosedText);
    // Two saved days with four cash rows each make 8; the refused 26 February adds none.
    EXPECT_EQ(count("select 1 from FPNCA"), 8);
    EXPECT_FALSE(TakingsMonthClosed(*dm, 2026, 3));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// A database made before these tables existed gains them by its migration.
TEST_F(DailyTakings, AnEarlierDatabaseGainsTheTablesByItsMigration) {
    // The test database starts with the current tables, so they are dropped first to stand for the
    // earlier state. The cash first note, FPNCA, is not among them and must still be there for the
    // day's rows.
    for (const char* table :
         {"FCORRISP", "UM_PMATU_PAGA", "UM_PMATU_VIEW", "UM_CARC_TIPI", "UM_ACCR_TIPI", "UM_UTENTI"})
        tdb->exec(L("drop table ") + L(table));
    tdb->applyMigration(L("0066_commission_payments_and_daily_takings.sql"));
    ASSERT_EQ(SaveTakingsDay(*dm, sample(QDate(2026, 2, 28)), QDate(), L("01")), QString());
    EXPECT_EQ(ReadTakingsMonth(*dm, 2026, 2).size(), 1u);
    tdb->exec(L("insert into UM_PMATU_PAGA (ID, PM_KEY, PM_TOT_PAGATO) values (1, '010126000000000', 5)"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
