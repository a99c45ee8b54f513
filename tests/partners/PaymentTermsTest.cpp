/*
 * Checks how a payment term turns a document's date and amounts into instalments, and how the card
 * validates such a term. Most tests store a term in FPAGA, run the calculation and compare the due
 * dates, the amounts or the error text. The calculation depends on state outside its arguments:
 * the company currency settings, which give the rounding, and an error text that outlives the
 * call. The fixture therefore sets both before each test. The card's check works on the typed
 * strings alone and reports the first fault with the field to focus.
 */
#include "partners/PaymentTerms.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;

QDate day(const char* ddmmyyyy) {
    return QDate::fromString(QString::fromLatin1(ddmmyyyy), QStringLiteral("dd/MM/yyyy"));
}

// Days and percents may hold fewer than six entries; add() fills the rest with zeros. The number
// of instalments is given apart from them, so a test can store a term whose count does not fit,
// such as 0 or 7.
struct Term {
    const char* code;
    const char* first;
    const char* later;
    int instalments;
    std::vector<int> days;
    std::vector<const char*> percents;
    const char* fixedDay = "";
    const char* vatInFirst = "N";
};

class PaymentTermsTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The currency values are shared by the whole process, hence the reset to defaults before
        // the few needed here are set. Two decimals make the amounts round to cents.
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        c.ValutaDitta = QStringLiteral("EU");
        c.TotalDecimals = 2;
        c.CurrencyInitialised = true;
        ScadenzeErrorText().clear();
    }
    void TearDown() override {
        // Puts the shared values back so that later tests do not inherit this currency.
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }

    void add(const Term& t, int cn = 1) {
        db::Params params{QString::fromLatin1(t.code), QStringLiteral("PROVA"), QString::fromLatin1(t.first),
                          QString::fromLatin1(t.later), t.instalments};
        // FPAGA has six pairs of days and percentage, and they alternate in the insert, so each
        // pass adds one of each. The order here must follow the column list below.
        for (int i = 0; i < 6; ++i) {
            params.push_back(i < int(t.days.size()) ? t.days[i] : 0);
            // Percentages travel as text and are cast in the statement, which keeps 33.33 an exact
            // decimal.
            params.push_back(i < int(t.percents.size()) ? QString::fromLatin1(t.percents[i])
                                                        : QStringLiteral("0"));
        }
        params.push_back(QString::fromLatin1(t.fixedDay));
        params.push_back(QString::fromLatin1(t.vatInFirst));
        params.push_back(cn);
        tdb->exec(
            QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, PRIMARATA_F_R, SUCCESSIVE_F_R, "
                           "N_RATE, GG1, P1, GG2, P2, GG3, P3, GG4, P4, GG5, P5, GG6, P6, GG_FISSO, "
                           "SCARICO_IVA, CN_PAGAMENTO, TRAMITE_BANCA, RI_BA, RIMESSA_DIRETTA) values "
                           "(?, ?, ?, ?, ?, ?, CAST(? AS NUMERIC(18,4)), ?, CAST(? AS NUMERIC(18,4)), ?, "
                           "CAST(? AS NUMERIC(18,4)), ?, CAST(? AS NUMERIC(18,4)), ?, "
                           "CAST(? AS NUMERIC(18,4)), ?, CAST(? AS NUMERIC(18,4)), ?, ?, ?, 'N', 'N', 'N')"),
            params);
    }

    // The same amounts each time: total 1220, made of 1000 net and 220 VAT. Only the term, the
    // date and the place of the VAT vary.
    ScadenzeResult plain(const char* code, const char* date, bool vatInFirst = false) {
        return CalcScadenze(*dm, QString::fromLatin1(code), false, day(date), D("1220"), vatInFirst, D("220"),
                            D("1000"));
    }
};

TEST_F(PaymentTermsTest, FirstInstalmentTakesTheVatAndTheRoundingDifference) {
    add({"333", "R", "R", 3, {30, 30, 30}, {"33.33", "33.33", "33.34"}});
    // Later instalments are rounded on their own and the first takes what is left. On the total:
    // 33.33% of 1220 is 406.626, so 406.63, and 33.34% is 406.748, so 406.75; the first is 1220 -
    // 406.63 - 406.75 = 406.62. With the VAT in the first, the percentages apply to 1000: 333.30
    // and 333.40 come later, and the first is 553.30, its own 333.30 plus 220.
    struct Case {
        bool vatInFirst;
        const char* amounts[3];
    } cases[] = {
        {false, {"406.62", "406.63", "406.75"}},
        {true, {"553.30", "333.30", "333.40"}},
    };
    for (const auto& c : cases) {
        const ScadenzeResult r = plain("333", "15/01/2005", c.vatInFirst);
        ASSERT_TRUE(r.ok) << c.vatInFirst;
        ASSERT_EQ(r.rate.NRate(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r.rate.Rate[i].Importo, D(c.amounts[i])) << c.vatInFirst << " " << i;
    }
    // One instalment is the whole rounded total, whatever its percentage.
    add({"1", "R", "R", 1, {30}, {"50"}});
    // The term says 50% and the total has a third decimal, so 1220.00 shows both that the
    // percentage is ignored and that the total is rounded.
    const ScadenzeResult one = CalcScadenze(*dm, QStringLiteral("1"), false, day("15/01/2005"), D("1220.004"),
                                            false, D("220"), D("1000"));
    ASSERT_EQ(one.rate.NRate(), 1);
    EXPECT_EQ(one.rate.Rate[0].Importo, D("1220.00"));
}

TEST_F(PaymentTermsTest, DueDatesByTypeAndStep) {
    // "R" counts in months of 30 days: 45 days from 15/01 give 15/03, two months, not 01/03. A
    // month's last day leads to a last day, so 28/02/2005 goes to 31/03 and 31/01 to 28/02, or
    // 29/02 in a leap year. "F" moves to the end of the month reached, even with 0 days. "G" uses
    // the fixed day: from 15/01 it gives 10/03, as 10/02 is less than a month away. "+" adds real
    // days: 25/12 plus 10 is 04/01.
    struct Case {
        Term term;
        const char* date;
        std::vector<const char*> due;
    } cases[] = {
        {{"R", "R", "R", 3, {30, 30, 30}, {"33.33", "33.33", "33.34"}},
         "15/01/2005",
         {"15/02/2005", "15/03/2005", "15/04/2005"}},
        {{"F", "F", "F", 2, {30, 30}, {"50", "50"}}, "15/01/2005", {"28/02/2005", "31/03/2005"}},
        {{"G", "G", "G", 2, {30, 30}, {"50", "50"}, "10"}, "15/01/2005", {"10/03/2005", "10/04/2005"}},
        {{"R31L", "R", "R", 1, {30}, {"100"}}, "31/01/2004", {"29/02/2004"}},
        {{"R31C", "R", "R", 1, {30}, {"100"}}, "31/01/2005", {"28/02/2005"}},
        {{"R28", "R", "R", 1, {30}, {"100"}}, "28/02/2005", {"31/03/2005"}},
        {{"R60", "R", "R", 1, {45}, {"100"}}, "15/01/2005", {"15/03/2005"}},
        {{"F0", "F", "F", 1, {0}, {"100"}}, "15/01/2005", {"31/01/2005"}},
        {{"R0", "R", "R", 1, {0}, {"100"}}, "15/01/2005", {"15/01/2005"}},
        {{"P10", "+", "+", 2, {10, 10}, {"50", "50"}}, "25/12/2005", {"04/01/2006", "14/01/2006"}},
        {{"FDEC", "F", "F", 1, {30}, {"100"}}, "10/12/2003", {"31/01/2004"}},
    };
    int cn = 1;
    for (const auto& c : cases) {
        add(c.term, cn++);
        const ScadenzeResult r = plain(c.term.code, c.date);
        ASSERT_TRUE(r.ok) << c.term.code << " " << ScadenzeErrorText().toStdString();
        ASSERT_EQ(r.rate.NRate(), int(c.due.size())) << c.term.code;
        // Days are steps, not distances from the document: three times 30 gives one, two and three
        // months.
        for (size_t i = 0; i < c.due.size(); ++i)
            EXPECT_EQ(r.rate.Rate[i].DataScadenza, day(c.due[i])) << c.term.code << " " << i;
    }
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(PaymentTermsTest, FaultyTermsFailWithTheirText) {
    // A fault in the count or in the first instalment leaves nothing made. A fault in the later
    // type or its fixed day is met only at the second instalment, so one is already made and the
    // text starts with "ERRORE:". Only the two faults of the count are also shown to the user.
    struct Case {
        Term term;
        const char* text;
        bool shown;
        int made;
    } cases[] = {
        {{"Z", "R", "R", 0, {30}, {"100"}}, "COD.PAGAM:Z RATE A 0!", true, 0},
        {{"SEVEN", "R", "R", 7, {30}, {"100"}}, "COD.PAGAM:SEVEN RATE OLTRE 6!", true, 0},
        {{"B1", "", "R", 1, {30}, {"100"}}, "COD.PAGAM:B1 TIPO RATEAZ.: ", false, 0},
        {{"B2", "R", "", 2, {30, 30}, {"50", "50"}}, "ERRORE:COD.PAGAM:B2 TIPO RATEAZ.: ", false, 1},
        {{"G31", "G", "G", 1, {30}, {"100"}, "31"}, "COD.PAGAM:G31 GG FISSO:31", false, 0},
        {{"GX", "R", "G", 2, {30, 30}, {"50", "50"}, "X"}, "ERRORE:COD.PAGAM:GX GG FISSO:X", false, 1},
    };
    int cn = 1;
    for (const auto& c : cases) {
        add(c.term, cn++);
        // Only the shown messages are cleared between terms. The error text is not, so the exact
        // match below also proves that each failure replaces the previous text instead of adding
        // to it.
        Messages::clear();
        const ScadenzeResult r = plain(c.term.code, "15/01/2005");
        EXPECT_FALSE(r.ok) << c.term.code;
        // A failed result can still carry the instalments made before the fault, so callers must
        // look at ok and not at the number of instalments.
        EXPECT_EQ(r.rate.NRate(), c.made) << c.term.code;
        EXPECT_EQ(ScadenzeErrorText(), QString::fromLatin1(c.text));
        EXPECT_EQ(Messages::shownTexts(), c.shown ? QStringList{QString::fromLatin1(c.text)} : QStringList{})
            << c.term.code;
    }
    Messages::clear();
    EXPECT_FALSE(plain("NONE", "15/01/2005").ok);
    EXPECT_EQ(Messages::shownTexts(), QStringList{QStringLiteral("COD.PAGAM:NONE NON TROVATO")});
}

TEST_F(PaymentTermsTest, DiversionsMoveOnlyTheFinalDates) {
    add({"R3", "R", "R", 3, {30, 30, 30}, {"33.33", "33.33", "33.34"}, "", "S"});
    tdb->exec(QStringLiteral("insert into FDIROSCAD values (1, 8, 31, 8, 10, 9, 0)"));
    // Unlike plain(), this call is not told where the VAT goes; it follows the term's SCARICO_IVA.
    const ScadenzeResult r = ComputeScadenzeDaPagamento(*dm, QStringLiteral("R3"), day("15/07/2005"),
                                                        D("1220"), D("220"), D("1000"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.rate.NRate(), 3);
    EXPECT_EQ(r.rate.Rate[0].DataScadenza, day("10/09/2005"));
    // The first date would be 15/08 and is moved to 10/09. The second still counts from 15/08,
    // giving 15/09; counted from the moved date it would be 10/10.
    EXPECT_EQ(r.rate.Rate[1].DataScadenza, day("15/09/2005"));
    EXPECT_EQ(r.rate.Rate[2].DataScadenza, day("15/10/2005"));
    EXPECT_EQ(r.rate.Rate[0].Importo, D("553.30")); // SCARICO_IVA "S"
}

TEST_F(PaymentTermsTest, CardChecksInOrder) {
    using F = PaymentTermField;
    // A complete term that passes, blanks around the code included. Both types are "G", so the
    // fixed day, the first days and the first percentage are checked as well.
    const PaymentTermInput good{" g1 ", "PROVA", "N", "N", "2", "N", "G", "G", "10", "30", "50", "N"};
    ASSERT_FALSE(CheckPaymentTerm(good));
    // Many rows add to the expected fault one that is checked later, so the message proves the
    // order. For example, an empty description together with a wrong bank flag must report the
    // description. In the row with "R" as first type the later type is still "G", and that alone
    // keeps the fixed day under check.
    struct Case {
        void (*change)(PaymentTermInput&);
        const char* message;
        F focus;
    } cases[] = {
        {[](PaymentTermInput& i) {
             i.code = QStringLiteral("  ");
             i.description.clear();
         },
         "Codice pagamento mancante !", F::Code},
        {[](PaymentTermInput& i) {
             i.description = QStringLiteral(" ");
             i.bank = QStringLiteral("X");
         },
         "Descrizione mancante !", F::Description},
        {[](PaymentTermInput& i) {
             i.bank = QStringLiteral("X");
             i.vatInFirst.clear();
         },
         "Tramite banca errata (S/N) !", F::Bank},
        {[](PaymentTermInput& i) {
             i.vatInFirst = QStringLiteral("B");
             i.instalments = QStringLiteral("x");
         },
         "Iva in prima rata errata. (S/N) !", F::VatInFirst},
        {[](PaymentTermInput& i) { i.instalments = QStringLiteral("2,5"); },
         "Errore conversione numero delle rate  !", F::Instalments},
        {[](PaymentTermInput& i) {
             i.instalments = QStringLiteral("7");
             i.bankReceipt = QStringLiteral("B");
         },
         "Numero rate non esatto !", F::Instalments},
        {[](PaymentTermInput& i) { i.instalments = QStringLiteral("0"); }, "Numero rate non esatto !",
         F::Instalments},
        {[](PaymentTermInput& i) {
             i.bankReceipt = QStringLiteral("B");
             i.firstType.clear();
         },
         "RIBA errata (S/N/B) !", F::BankReceipt},
        {[](PaymentTermInput& i) { i.firstType = QStringLiteral("X"); },
         "Cadenza prima rata mancante o errata (R/F/G/+) !", F::FirstType},
        {[](PaymentTermInput& i) {
             i.fixedDay.clear();
             i.gg1.clear();
         },
         "Giorno fisso mancante (1-28) !", F::FixedDay},
        {[](PaymentTermInput& i) { i.fixedDay = QStringLiteral("29"); }, "Giorno fisso errato (1-28) !",
         F::FixedDay},
        {[](PaymentTermInput& i) {
             i.firstType = QStringLiteral("R");
             i.fixedDay = QStringLiteral("A");
         },
         "Giorno fisso errato (1-28) !", F::FixedDay},
        {[](PaymentTermInput& i) { i.gg1 = QStringLiteral("x"); }, "GG prima scadenza errati (GG1) !",
         F::Gg1},
        {[](PaymentTermInput& i) {
             i.gg1 = QStringLiteral("0");
             i.p1.clear();
         },
         "Giorni prima scadenza richiesti !", F::Gg1},
        {[](PaymentTermInput& i) {
             i.p1 = QStringLiteral("0");
             i.remittance = QStringLiteral("S");
             i.bankReceipt = QStringLiteral("S");
         },
         "% prima scadenza richiesta !", F::P1},
        {[](PaymentTermInput& i) { i.p1 = QStringLiteral("ab"); },
         "% prima scadenza richiesta (GG1):'ab' is not a valid floating point value", F::P1},
        {[](PaymentTermInput& i) {
             i.remittance = QStringLiteral("S");
             i.bankReceipt = QStringLiteral("S");
         },
         "Incongruenza RIBA/RIMESSA DIRETTA/BONIFICO !", F::Remittance},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row; otherwise the fault of one row would hide those of the next.
        PaymentTermInput in = good;
        c.change(in);
        const auto error = CheckPaymentTerm(in);
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(error->message, QString::fromUtf8(c.message));
        EXPECT_EQ(error->focus, c.focus) << c.message;
    }
    // Without a "G" the fixed day, GG1 and % 1 are not looked at; remittance "N" allows a RiBa.
    PaymentTermInput noG = good;
    // 29 as fixed day and 0 for days and percentage are each refused above while a "G" is present.
    noG.firstType = noG.laterType = QStringLiteral("R");
    noG.fixedDay = QStringLiteral("29");
    noG.gg1 = noG.p1 = QStringLiteral("0");
    noG.bankReceipt = QStringLiteral("S");
    EXPECT_FALSE(CheckPaymentTerm(noG));
}

TEST_F(PaymentTermsTest, NextProgressiveAndLookups) {
    // With no terms stored the numbering starts at 1.
    EXPECT_EQ(NextCnPagamento(*dm), 1);
    add({"BB", "R", "R", 1, {30}, {"100"}}, 7);
    // No condition is needed, as BB is the only term in this test's table. The "B" is what makes
    // bankTransfer true below.
    tdb->exec(QStringLiteral("update FPAGA set RIMESSA_DIRETTA = 'B', PSCONTO = 2.5"));
    EXPECT_EQ(NextCnPagamento(*dm), 8);
    const auto descr = GetDescrPagamento(*dm, QStringLiteral("BB"));
    ASSERT_TRUE(descr);
    EXPECT_EQ(descr->description.trimmed(), QStringLiteral("PROVA"));
    EXPECT_TRUE(descr->bankTransfer);
    EXPECT_EQ(GetPSconto(*dm, QStringLiteral("BB")), D("2.5"));
    // An unknown code gives no value at all, which differs from a term with a discount of zero.
    EXPECT_FALSE(GetPSconto(*dm, QStringLiteral("XX")));
    // An unknown remittance code is answered with twelve question marks between dashes, not with
    // an empty text.
    EXPECT_EQ(RemittanceDescription(QStringLiteral("Q")),
              QStringLiteral("-") + QString(12, QLatin1Char('?')) + QStringLiteral("-"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
