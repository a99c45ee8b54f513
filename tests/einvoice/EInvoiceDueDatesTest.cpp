/*
 * Checks the due dates and amounts computed from a payment code in FPAGA. A case writes its
 * payment terms with terms(), then dues() runs ComputeEInvoiceDueDates and turns the instalments
 * into short texts that can be compared as a list. Failing terms are checked by their exact error
 * text. The company currency is shared state, so the fixture resets it after each case.
 */
#include "einvoice/EInvoiceDueDates.h"

#include "app/data/CurrencyService.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;
using quarvo::test::V;

// One FPAGA row in short form. The last two members have defaults, so most cases can leave them
// out. The lists may hold fewer entries than count, since terms() fills up the rest with zeros.
struct Terms {
    const char* code;
    const char* first;
    const char* next;
    int count;
    std::vector<int> days;
    std::vector<const char*> percents;
    const char* fixedDay = "";
    const char* vatApart = "N";
};

class EInvoiceDueDates : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("insert into FDITT (CODDITTA, RAGIONESOCIALE, VALUTA) values (1, 'DITTA PROVA', 'EU')");
    }
    void TearDown() override {
        // The currency belongs to the company row inserted above, which goes with this case's
        // database, so the shared values return to their defaults.
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }

    void terms(const Terms& t) {
        db::Params p{L(t.code), L(t.first), L(t.next), t.count, L(t.fixedDay), L(t.vatApart)};
        // Day and percent are pushed in pairs because the statement below lists GG1, P1, GG2, P2
        // and so on. With the six values before the loop this gives 18 parameters for 18
        // placeholders, and the order must stay in step with the column list.
        for (int i = 0; i < 6; ++i) {
            p.push_back(i < static_cast<int>(t.days.size()) ? t.days[static_cast<size_t>(i)] : 0);
            p.push_back(i < static_cast<int>(t.percents.size()) ? V(t.percents[static_cast<size_t>(i)])
                                                                : V("0"));
        }
        tdb->exec(
            "insert into FPAGA (C_PAGAMENTO, PRIMARATA_F_R, SUCCESSIVE_F_R, N_RATE, GG_FISSO, SCARICO_IVA, "
            "GG1, P1, GG2, P2, GG3, P3, GG4, P4, GG5, P5, GG6, P6) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?)",
            p);
    }

    // "dd/mm/yyyy amount" per instalment.
    QStringList dues(const char* code, const QDate& date, const char* total, const char* vat = "0",
                     const char* taxable = "0") {
        TScadenzeFE out;
        QString error;
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        // After a failure the list is still built and the comparison in the caller goes on.
        EXPECT_TRUE(ComputeEInvoiceDueDates(*dm, L(code), out, error, date, D(total), D(vat), D(taxable)))
            << error.toStdString();
        QStringList shown;
        // NumRate tells how many entries of Rate are in use, so the loop stops there instead of at
        // the size of the array.
        for (int i = 0; i < out.NumRate; ++i)
            shown << out.Rate[static_cast<size_t>(i)].DataScadenza.toString(L("dd/MM/yyyy")) + L(" ") +
                         out.Rate[static_cast<size_t>(i)].Importo.toString(2);
        return shown;
    }
};

TEST_F(EInvoiceDueDates, RulesOfTheFirstAndFollowingInstalments) {
    // R counts 30 days as a calendar month: 31 January gives 28 February, or 29 in a leap year,
    // where 30 real days would land in March.
    terms({"R30", "R", "R", 1, {30}, {"100"}});
    // F moves on to the end of the month: 10 March plus one month is 10 April, which becomes 30
    // April. With 0 days the date stays in March and becomes 31 March.
    terms({"F30", "F", "F", 1, {30}, {"100"}});
    terms({"F0", "F", "F", 1, {0}, {"100"}});
    // G uses the fixed day. From 15 March one month leads to 15 April; day 10 of April is already
    // past, so the due date is 10 May.
    terms({"G30", "G", "G", 1, {30}, {"100"}, "10"});
    // The plus sign counts real days, each instalment from the one before: 1 January, 31 January,
    // 2 March, 1 April. On 90 the shares round to 30.00, 30.00 and 30.01, one cent too much, and
    // the first instalment gives it up to become 29.99.
    terms({"P3", "+", "+", 3, {30, 30, 30}, {"33.33", "33.33", "33.34"}});
    // These percentages add up to 99.99 only. The missing cent on 100 goes to the first
    // instalment, 33.34, so the sum still equals the total.
    terms({"T3", "+", "+", 3, {30, 30, 30}, {"33.33", "33.33", "33.33"}});
    // With S the whole VAT falls on the first instalment and the percentages split the taxable
    // amount: 50 + 22 = 72, then 50.
    terms({"IVA", "+", "+", 2, {30, 30}, {"50", "50"}, "", "S"});
    struct Case {
        const char* code;
        QDate date;
        const char* total;
        const char* vat;
        const char* taxable;
        QStringList expected;
    } cases[] = {
        {"R30", QDate(2025, 1, 31), "100", "0", "0", {L("28/02/2025 100.00")}},
        {"R30", QDate(2024, 1, 31), "100", "0", "0", {L("29/02/2024 100.00")}},
        {"F30", QDate(2025, 3, 10), "100", "0", "0", {L("30/04/2025 100.00")}},
        {"F0", QDate(2025, 3, 10), "100", "0", "0", {L("31/03/2025 100.00")}},
        {"G30", QDate(2025, 3, 15), "100", "0", "0", {L("10/05/2025 100.00")}},
        {"P3",
         QDate(2025, 1, 1),
         "90",
         "0",
         "0",
         {L("31/01/2025 29.99"), L("02/03/2025 30.00"), L("01/04/2025 30.01")}},
        {"T3",
         QDate(2025, 1, 1),
         "100",
         "0",
         "0",
         {L("31/01/2025 33.34"), L("02/03/2025 33.33"), L("01/04/2025 33.33")}},
        {"IVA", QDate(2025, 1, 1), "122", "22", "100", {L("31/01/2025 72.00"), L("02/03/2025 50.00")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dues(c.code, c.date, c.total, c.vat, c.taxable), c.expected)
            << c.code << " " << c.date.year();
}

TEST_F(EInvoiceDueDates, ARedirectionRuleMovesTheDueDate) {
    tdb->exec("insert into FDIROSCAD (DS_DA_GG, DS_DA_MM, DS_A_GG, DS_A_MM, DS_GG_DATA_DIR, DS_MM_DATA_DIR, "
              "DS_YY_INC) values (1, 8, 31, 8, 10, 9, 0)");
    terms({"F30", "F", "F", 1, {30}, {"100"}});
    // The end-of-month rule first gives 31 August. That lies in the range 1/8 to 31/8, so it is
    // replaced by 10/9 of the same year, the year increment being 0.
    EXPECT_EQ(dues("F30", QDate(2025, 7, 10), "100"), QStringList{L("10/09/2025 100.00")});
}

TEST_F(EInvoiceDueDates, BadTermsFailWithTheirText) {
    terms({"ZERO", "+", "+", 0, {30}, {"100"}});
    // FPAGA has six pairs of days and percentages, so a seventh instalment would have no terms to
    // read.
    terms({"SEVEN", "+", "+", 7, {30}, {"100"}});
    terms({"BADG", "G", "G", 1, {30}, {"100"}, "AB"});
    terms({"RULE", "X", "X", 1, {30}, {"100"}});
    // Written directly because terms() always fills SCARICO_IVA, and this row must lack it. The
    // error is then the same as for a code with no row at all.
    tdb->exec("insert into FPAGA (C_PAGAMENTO, N_RATE) values ('NOIVA', 1)");
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"NONE", "GET SCARICO IVA. ERRORE: valore x SCARICO IVA, codice:NONE: non trovato"},
        {"NOIVA", "GET SCARICO IVA. ERRORE: valore x SCARICO IVA, codice:NOIVA: non trovato"},
        {"ZERO", "CALCOLA SCADENZE1 - COD.PAGAM:ZERO RATE A 0!"},
        {"SEVEN", "CALCOLA SCADENZE1 - COD.PAGAM:SEVEN RATE > 6!"},
        {"BADG", "CALCOLA SCADENZE1 - COD.PAGAM:BADG GIORNO FISSO:AB: non valido per il mese 5/2025"},
        {"RULE", "CALCOLASCADENZE1 COD.PAGAM:RULE: TIPO RATEAZ.:X: non riconosciuto."},
    };
    for (const Case& c : cases) {
        TScadenzeFE out;
        QString error;
        EXPECT_FALSE(ComputeEInvoiceDueDates(*dm, L(c.code), out, error, QDate(2025, 3, 15), D("100"), D("0"),
                                             D("0")));
        EXPECT_EQ(error, L(c.error));
    }
    QString error;
    TScadenzeFE out;
    // Called directly because ComputeEInvoiceDueDates already stops an unknown code at its SCARICO
    // IVA lookup, with another text; only this way is the message of the instalment step reached.
    EXPECT_FALSE(ComputeInstalments(*dm, false, L("NOPE"), false, out, error, D("0"), D("0"), D("1"),
                                    QDate(2025, 1, 1)));
    EXPECT_EQ(error, L("CALCOLA SCADENZE1 - COD.PAGAM:NOPE: NON TROVATO"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
