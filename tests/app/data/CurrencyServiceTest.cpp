/*
 * Checks the money arithmetic of CurrencyService and its free functions: rounding, truncation,
 * discounts, price steps, currency decimals, rates, euro conversion, amounts in words, and prices
 * to and from a markup. One group of tests runs on a data module that is never connected; the
 * other runs on a test database holding the currency, rate and firm rows that the lookups read.
 * Both share the firm's currency record and the list of shown messages, so each test starts from a
 * known firm currency, and the record is put back afterwards. Results are compared as exact
 * decimals, and messages by text, number and order.
 */
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/PaperArithmetic.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <functional>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;

// The whole record is replaced before the code is set, so a base left by an earlier test cannot
// survive. The flag must be set too, or the checking routines would report an internal error on
// each call.
void setFirmCurrency(const QString& code) {
    CompanyCurrencyValues& c = CompanyCurrency();
    c = CompanyCurrencyValues();
    c.ValutaDitta = code;
    c.CurrencyInitialised = true;
}

// Routines that need no table rows.
class CurrencyMathTest : public ::testing::Test {
protected:
    // Tests compare the complete list of messages, so one left over from before would fail them.
    void SetUp() override {
        Messages::clear();
        setFirmCurrency(QStringLiteral("EU"));
    }
    // The record outlives the fixture; without this reset the next test would inherit this one's
    // firm currency.
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        Messages::clear();
    }
    // These routines read nothing: the data module is never connected.
    CurrencyService currency() { return CurrencyService(dm); }
    // GoogleTest builds a new fixture for each test, so each test has its own module, and it
    // outlives the services made from it.
    DataModule dm;
};

// Halves go away from zero: 0.5 gives 1 and -0.5 gives -1. Only the first dropped digit counts:
// 1.2349 to two decimals looks at the 4 and gives 1.23, and the 9 behind it never carries. The
// values are exact decimals; as a binary double 2.675 lies just below the half and would give
// 2.67.
TEST_F(CurrencyMathTest, RoundToLooksAtOneMoreDecimalOnly) {
    struct Case {
        int n;
        const char* in;
        const char* out;
    } cases[] = {
        {2, "2.675", "2.68"}, {0, "0.5", "1"},        {0, "-0.5", "-1"},           {2, "1.2349", "1.23"},
        {2, "1.235", "1.24"}, {2, "-1.235", "-1.24"}, {5, "3.1415926", "3.14159"}, {2, "7", "7"},
        {0, "2.4999", "2"},   {3, "0.0005", "0.001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(currency().RoundTo(c.n, D(c.in)), D(c.out)) << c.n << " " << c.in;
    }
    EXPECT_EQ(currency().Round2(D("10.005")), D("10.01"));
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(CurrencyMathTest, TruncationCutsTowardsZero) {
    EXPECT_EQ(currency().TruncToInteger(D("-1.9")), D("-1"));
    EXPECT_EQ(currency().TruncDecimals(2, D("1.239")), D("1.23"));
    // Cutting towards zero drops the final 7. Rounding down would give -0.123457 instead.
    EXPECT_EQ(currency().TruncDecimals(6, D("-0.1234567")), D("-0.123456"));
    // Seven decimals are not honoured as six are: the result is cut to the whole number, just as
    // for zero decimals, and 1.99 does not come back unchanged.
    EXPECT_EQ(currency().TruncDecimals(7, D("1.99")), D("1"));
    EXPECT_EQ(currency().TruncDecimals(0, D("1.99")), D("1"));
}

TEST_F(CurrencyMathTest, EveryCheckingRoutineComplainsBeforeInitialisation) {
    // Only the flag is cleared; the code stays "EU". The kind "2" is a digit and gives the
    // decimals by itself, so no table is read and the unconnected module is enough.
    CompanyCurrency().CurrencyInitialised = false;
    // Round currency -> get decimals -> round to: three checks, and the rounding still happens.
    EXPECT_EQ(currency().RoundCurrency(QStringLiteral("EU"), QStringLiteral("2"), D("1.005")), D("1.01"));
    // This list is the same text three times, so a check added to or dropped from the chain of
    // calls fails here.
    EXPECT_EQ(Messages::shownTexts(), QStringList(3, QStringLiteral("Errore interno cambixval 00001")));
}

TEST_F(CurrencyMathTest, MultiplyRounded) {
    struct Case {
        int n;
        const char* mode;
        const char* a;
        const char* b;
        const char* out;
    } cases[] = {
        {1, "E", "0.25", "1", "0.3"},
        {1, "", "0.25", "1", "0.2"},
        {1, " E ", "0.25", "1", "0.3"},
        {1, "E", "-0.25", "1", "-0.2"},
        {2, "E", "0", "5", "0"},
        {2, "E", "1.234", "3", "3.70"},
        {2, "X", "1.239", "1", "1.23"},
        {0, "E", "2.5", "1", "3"},
        // Half up for credit amounts too: neither -2.99 for -3 nor -0.2 for -0.26.
        {2, "E", "-3", "1", "-3"},
        {1, "E", "-0.26", "1", "-0.3"},
        {2, "E", "-10000", "0.000516456899089486", "-5.16"},
        {2, "", "-10000", "0.000516456899089486", "-5.16"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MultiplyRounded(c.n, QString::fromLatin1(c.mode), D(c.a), D(c.b)), D(c.out))
            << c.n << " '" << c.mode << "' " << c.a << " x " << c.b;
    }
}

// Large lire amounts with few decimals: rounding to more decimals than they have keeps them as
// they are, however many decimals 64 bits hold beside the whole part.
TEST_F(CurrencyMathTest, LargeAmountsWithFewDecimalsAreAlreadyRounded) {
    // The cases capture this service by reference, so it has to be declared before them and live
    // until the loop ends.
    CurrencyService s = currency();
    struct Case {
        const char* what;
        // The operation is stored and not run while the table is built, so anything it throws is
        // caught in the loop below. Ten million million with six decimals would need 10^19 units,
        // more than the 9.22 x 10^18 a signed 64-bit integer holds.
        std::function<Decimal()> op;
        const char* out;
    } cases[] = {
        {"RoundTo 5", [&] { return s.RoundTo(5, D("13155475003371")); }, "13155475003371"},
        {"RoundTo 6", [&] { return s.RoundTo(6, D("-937426549199.4")); }, "-937426549199.4"},
        {"RoundTo 2 of many decimals", [&] { return s.RoundTo(2, D("98765432109876.125")); },
         "98765432109876.13"},
        {"TruncDecimals 6", [&] { return s.TruncDecimals(6, D("-98765432109876")); }, "-98765432109876"},
        {"MultiplyRounded E",
         [] { return MultiplyRounded(6, QStringLiteral("E"), D("10000000000000"), D("1")); },
         "10000000000000"},
        {"MultiplyRounded E negative",
         [] { return MultiplyRounded(5, QStringLiteral("E"), D("-98765432109876"), D("1")); },
         "-98765432109876"},
        {"MultiplyRounded cut", [] { return MultiplyRounded(6, QString(), D("-937426549199.4"), D("1")); },
         "-937426549199.4"},
    };
    for (const auto& c : cases) {
        std::string got;
        try {
            got = c.op().normalized().toString().toStdString();
        } catch (const DecimalError& e) {
            // An exception becomes the text compared, so the case fails showing its reason and the
            // remaining cases still run.
            got = std::string("DecimalError: ") + e.what();
        }
        EXPECT_EQ(got, c.out) << c.what;
    }
}

TEST_F(CurrencyMathTest, DiscountsCascade) {
    // The discounts are undone one after the other: 81 / 0.9 / 0.9 = 100.
    EXPECT_EQ(GrossFromNet3Discounts(D("81"), D("10"), D("10"), D("0"), 5), D("100"));
    EXPECT_EQ(GrossFromNet3Discounts(D("50"), D("50"), D("0"), D("0"), 5), D("100"));
    // A discount of 100 leaves a factor of zero, from which no gross price can be recovered; the
    // answer is zero, not a division error.
    EXPECT_EQ(GrossFromNet3Discounts(D("0"), D("100"), D("0"), D("0"), 5), D("0"));

    EXPECT_EQ(currency().ApplyFiveDiscounts(2, D("100"), D("10"), D("10"), D("0"), D("0"), D("0")), D("81"));
    // Tells one final rounding from rounding after each discount: the latter would go 32.33,
    // 31.52, 31.20 and end at 31.04.
    EXPECT_EQ(currency().ApplyFiveDiscounts(2, D("33.33"), D("3"), D("2.5"), D("1"), D("0.5"), D("0")),
              D("31.05")); // 31.05059...
    EXPECT_EQ(currency().ApplyFiveDiscounts(0, D("10"), D("0"), D("0"), D("0"), D("0"), D("0")), D("10"));
}

// A supplier's list price less five discounts, rounded once to the decimals asked, on random
// prices against the product computed on paper.
TEST_F(CurrencyMathTest, FiveDiscountsAreTheExactProductRoundedOnce) {
    // 0 to 5 decimals, by the line.
    const auto decimals = [](const test::RandomLine& l) { return static_cast<int>(l.price.units() % 6); };
    // Both sides take the number of decimals from the same line's price, so they round alike: a
    // price of 17 units gives 17 % 6 = 5 decimals.
    const test::RoadTally t = test::CheckRoad(
        "five discounts", 163040, 10000, 5,
        [&](const test::RandomLine& l) {
            // The five elements are read without a size check, so a line must carry at least five
            // discounts, which is what the call above asks for.
            const std::vector<Decimal>& d = l.discounts;
            return currency()
                .ApplyFiveDiscounts(decimals(l), l.price, d[0], d[1], d[2], d[3], d[4])
                .toString(decimals(l))
                .toStdString();
        },
        [&](const test::RandomLine& l) {
            // With a quantity of 1 the line amount on paper is just the price less its discounts.
            return test::PaperLineAmount(l.price, l.discounts, Decimal(1), decimals(l));
        });
    // A line that throws counts as a failure just like a wrong amount, and the report is printed
    // only when the sum is not zero.
    EXPECT_EQ(t.mismatches + t.throws, 0) << t.report();
}

TEST_F(CurrencyMathTest, PairTests) {
    // Zero is judged by value, whatever the number of decimals written.
    EXPECT_TRUE(BothZero(D("0"), D("0.000")));
    EXPECT_FALSE(BothZero(D("0"), D("1")));
    EXPECT_TRUE(ExactlyOneZero(D("0"), D("5")));
    EXPECT_TRUE(ExactlyOneZero(D("5"), D("0")));
    EXPECT_FALSE(ExactlyOneZero(D("3"), D("5")));
    EXPECT_FALSE(ExactlyOneZero(D("0"), D("0")));
    EXPECT_TRUE(BothEmpty(QString(), QStringLiteral("")));
    // Nothing is trimmed here: a single blank is not empty, while a null string and an empty one
    // both are.
    EXPECT_FALSE(BothEmpty(QString(), QStringLiteral(" ")));
}

// This is not rounding to the nearest step. A price slightly over a step falls back to it, 1801 to
// 1800, but 1811 already goes up to 1900. A step of 0 leaves the price alone, and so does a step
// of 20 on a price of 12.34.
TEST_F(CurrencyMathTest, PriceStepRule) {
    struct Case {
        const char* price;
        const char* step;
        const char* out;
    } cases[] = {
        {"12.34", "0.05", "12.35"}, {"12.302", "0.05", "12.30"}, {"12.34", "0", "12.34"},
        {"12.34", "20", "12.34"},   {"12.30", "0.05", "12.30"},  {"1801", "100", "1800"},
        {"1811", "100", "1900"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplyPriceStep(D(c.price), D(c.step)), D(c.out)) << c.price << " step " << c.step;
    }
}

// Routines that read the currency tables: the seeded "EU" (5 unit decimals) and "LT" (0, base
// 1936.27), plus the rows each test adds.
class CurrencyDbTest : public test::DataModuleTest {
protected:
    // The base class has to run first, because addCurrency writes through its database.
    void SetUp() override {
        DataModuleTest::SetUp();
        setFirmCurrency(QStringLiteral("EU"));
        // With a base of 0, unlike the lira's 1936.27, these two get a rate only from the rows a
        // test adds with addRate.
        addCurrency(QStringLiteral("US"), 4, QStringLiteral("0"));
        addCurrency(QStringLiteral("JP"), 0, QStringLiteral("0"));
    }
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    CurrencyService currency() { return CurrencyService(*dm); }
    // A currency is two rows of one table under the same code: its unit decimals under 'VALUT' and
    // its euro base under 'VEURO'.
    void addCurrency(const QString& code, int decimals, const QString& base) {
        tdb->exec(
            QStringLiteral("insert into ftbkx (tx_tabella, tx_codice, tx_integer) values ('VALUT', ?, ?)"),
            {code, decimals});
        tdb->exec(
            QStringLiteral("insert into ftbkx (tx_tabella, tx_codice, tx_float) values ('VEURO', ?, ?)"),
            {code, QVariant::fromValue(Decimal::fromString(base))});
    }
    // The rate holds from this day until the next row of the same currency.
    void addRate(const QString& code, QDate day, const char* rate) {
        tdb->exec(QStringLiteral("insert into fcamb (cod_valuta, data, cambio) values (?, ?, ?)"),
                  {code, day, QVariant::fromValue(D(rate))});
    }
    // The row is always firm 1, so asking for another number is the case of a missing firm.
    void addFirm(const QString& currency) {
        tdb->exec(QStringLiteral("insert into fditt (codditta, valuta) values (1, ?)"), {currency});
    }
};

// A digit as kind is itself the answer, even for the unknown "ZZ". "U" gives the table's unit
// decimals; "T" gives 2 where the table has 4 or 5, and 0 where it has 0. Blanks around a code are
// ignored, and a blank code means the firm's currency.
TEST_F(CurrencyDbTest, DecimalsByKind) {
    struct Case {
        const char* currency;
        const char* kind;
        int decimals;
    } cases[] = {
        {"US", "3", 3}, {"ZZ", "6", 6}, {"US", "T", 2},   {"US", "U", 4}, {"JP", "T", 0},
        {"JP", "U", 0}, {"EU", "U", 5}, {" EU ", "T", 2}, {"", "U", 5},   {"  ", "T", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(currency().GetDecimals(QString::fromLatin1(c.currency), QString::fromLatin1(c.kind)),
                  c.decimals)
            << c.currency << " " << c.kind;
    }
    // This call sets the two values that UnitDecimals and TotalDecimals return afterwards.
    LoadCurrencyDecimals(*dm, QStringLiteral("EU"));
    EXPECT_EQ(UnitDecimals(), 5);
    EXPECT_EQ(TotalDecimals(), 2);
    EXPECT_EQ(currency().RoundCurrency(QStringLiteral("US"), QStringLiteral("U"), D("1.234567")),
              D("1.2346"));
    EXPECT_EQ(currency().RoundCurrency(QStringLiteral("JP"), QStringLiteral("T"), D("99.5")), D("100"));
    EXPECT_TRUE(Messages::shown().empty());

    // A currency missing from the table has no decimals to give, and says so.
    EXPECT_EQ(currency().GetDecimals(QStringLiteral("ZZ"), QStringLiteral("U")), 0);
    EXPECT_EQ(Messages::shownTexts(),
              QStringList{QStringLiteral("La valuta \"ZZ\" non esiste nella tabella delle valute.")});

    // The firm's own currency missing was told at start-up: not again for every price.
    Messages::clear();
    // Both ways of reaching the firm's currency must stay silent: a blank code and the code
    // itself.
    setFirmCurrency(QStringLiteral("ZZ"));
    EXPECT_EQ(currency().GetDecimals(QString(), QStringLiteral("U")), 0);
    EXPECT_EQ(currency().GetDecimals(QStringLiteral("ZZ"), QStringLiteral("T")), 0);
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(CurrencyDbTest, InitCompanyCurrency) {
    // Setup has already filled the record with "EU"; emptying it shows that the values below come
    // from the firm's row.
    CompanyCurrency() = CompanyCurrencyValues();
    addFirm(QStringLiteral("LT"));
    currency().InitCompanyCurrency(1);
    EXPECT_TRUE(CompanyCurrency().CurrencyInitialised);
    EXPECT_EQ(ValutaDitta(), QStringLiteral("LT"));
    EXPECT_EQ(CompanyCurrency().CompanyEuroBase, D("1936.27"));
    EXPECT_TRUE(Messages::shown().empty());

    // No firm row: a blank currency, which has neither base nor decimals.
    currency().InitCompanyCurrency(2);
    // The code becomes one blank, not an empty string, and the base of the previous firm is
    // replaced by zero.
    EXPECT_EQ(ValutaDitta(), QStringLiteral(" "));
    EXPECT_EQ(CompanyCurrency().CompanyEuroBase, D("0"));
    EXPECT_EQ(Messages::shownTexts(), (QStringList{QStringLiteral("Valuta ditta non inizializzata !!"),
                                                   QStringLiteral("Nessun record selezionato con \"\"")}));
}

TEST_F(CurrencyDbTest, EuroBaseAppliesOnlyBeforeTheEuroForALiraFirm) {
    EXPECT_EQ(currency().GetValutaBase(QStringLiteral("LT"), QDate(1998, 6, 1)), 0); // firm in euro
    // The firm's code is still "EU" here: setting its base is enough to change the answer from 0
    // to 1936, the whole part of 1936.27.
    CompanyCurrency().CompanyEuroBase = D("1936.27");
    EXPECT_EQ(currency().GetValutaBase(QStringLiteral("LT"), QDate(1998, 6, 1)), 1936);
    // The last day of 1998 already has no base.
    EXPECT_EQ(currency().GetValutaBase(QStringLiteral("LT"), QDate(1998, 12, 31)), 0);
    EXPECT_TRUE(Messages::shown().empty());
    // An unknown currency gives -1, so callers can tell it from 0, a known currency without a base
    // that day.
    EXPECT_EQ(currency().GetValutaBase(QStringLiteral("QQ"), QDate(1998, 6, 1)), -1);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("ATTENZIONE: La valuta QQ non esiste !"));
}

TEST_F(CurrencyDbTest, RatesOfADay) {
    addRate(QStringLiteral("US"), QDate(2024, 1, 10), "1.10");
    addRate(QStringLiteral("US"), QDate(2024, 2, 1), "1.08");
    addRate(QStringLiteral("JP"), QDate(2024, 1, 10), "0");
    // Passed as the exact day, this date asks for none: the newest rate up to the limit is taken.
    const QDate none(1900, 1, 1);
    CurrencyService s = currency();
    // No rate was entered for 31 January, so the one of 10 January still holds; on 1 February the
    // rate of that same day is used.
    EXPECT_EQ(s.GetCambio(QStringLiteral("US"), QDate(2024, 1, 31), none), D("1.10"));
    EXPECT_EQ(s.GetCambio(QStringLiteral("US"), QDate(2024, 2, 1), none), D("1.08"));
    // An exact day wins over the limit: by the limit alone the rate would be 1.08. The trailing
    // blank in the code does no harm.
    EXPECT_EQ(s.GetCambio(QStringLiteral("US "), QDate(2099, 1, 1), QDate(2024, 1, 10)), D("1.10"));
    EXPECT_TRUE(Messages::shown().empty());

    struct Case {
        const char* currency;
        QDate limit;
        QDate exact;
        QStringList messages;
    } cases[] = {
        {"US",
         QDate(2024, 1, 31),
         QDate(2024, 1, 15),
         {QStringLiteral("Nessun cambio disponibile per valuta/giorno"),
          QStringLiteral("Cambio=0  oppure Cambio = NULL")}},
        {"US",
         QDate(2024, 1, 9),
         none,
         {QStringLiteral("Non esiste i valori di cambio per la valuta richiesta !"),
          QStringLiteral("Cambio=0  oppure Cambio = NULL")}},
        {"JP", QDate(2024, 1, 31), none, {QStringLiteral("Cambio=0  oppure Cambio = NULL")}},
        {"QQ",
         QDate(2024, 1, 31),
         none,
         {QStringLiteral("ATTENZIONE: La valuta QQ non esiste !"),
          QStringLiteral("Cambio=0  oppure Cambio = NULL")}},
    };
    for (const auto& c : cases) {
        Messages::clear();
        // Whatever the cause, the rate returned is 1, so a caller can still divide by it. For "JP"
        // the row exists but holds zero, hence only the last message.
        EXPECT_EQ(s.GetCambio(QString::fromLatin1(c.currency), c.limit, c.exact), D("1")) << c.currency;
        EXPECT_EQ(Messages::shownTexts(), c.messages) << c.currency;
    }
}

TEST_F(CurrencyDbTest, ConversionToAndFromEuro) {
    CurrencyService s = currency();
    // No rate at all: the messages, then the amount divided by 1.
    EXPECT_EQ(s.ToEuro(QStringLiteral("US"), QStringLiteral("T"), D("0"), D("123.456")), D("123.46"));
    EXPECT_EQ(Messages::shownTexts(),
              (QStringList{QStringLiteral("Non esiste i valori di cambio per la valuta richiesta !"),
                           QStringLiteral("Cambio=0  oppure Cambio = NULL")}));
    // Without this the check at the end would also see the two messages of the missing rate.
    Messages::clear();

    addRate(QStringLiteral("US"), QDate(2024, 1, 10), "1.10");
    addRate(QStringLiteral("US"), QDate(2024, 2, 1), "1.08");
    EXPECT_EQ(s.ToEuro(QStringLiteral("US"), QStringLiteral("T"), D("0"), D("108")),
              D("100.00")); // latest rate
    // The result takes the euro's five unit decimals, not the dollar's four. A rate passed in,
    // here 3, is used in place of the table's.
    EXPECT_EQ(s.ToEuro(QStringLiteral("US"), QStringLiteral("U"), D("3"), D("1")), D("0.33333"));
    EXPECT_EQ(s.FromEuro(QStringLiteral("US"), QStringLiteral("T"), D("1.10"), D("100")), D("110.00"));
    // A rate of 0 means look it up: 1.23456 x 1.08 = 1.3333248, rounded to the dollar's four unit
    // decimals.
    EXPECT_EQ(s.FromEuro(QStringLiteral("US"), QStringLiteral("U"), D("0"), D("1.23456")), D("1.3333"));
    // 19362.7 becomes 19363, as lira totals have no decimals.
    EXPECT_EQ(s.FromEuro(QStringLiteral("LT"), QStringLiteral("T"), D("1936.27"), D("10")), D("19363"));
    EXPECT_TRUE(Messages::shown().empty());
}

// The words run together, followed by a slash and always two digits of cents. Below one euro no
// word for zero is written, so 0.05 starts at "EURO".
TEST_F(CurrencyDbTest, AmountsInWords) {
    struct Case {
        const char* amount;
        const char* words;
    } cases[] = {
        {"12.50", "DODICIEURO/50"},
        {"0.05", "EURO/05"},
        {"1234.56", "MILLEDUECENTOTRENTAQUATTROEURO/56"},
        {"7", "SETTEEURO/00"},
        {"7.00", "SETTEEURO/00"},
        {"21.10", "VENTUNOEURO/10"},
        {"1.01", "UNOEURO/01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(currency().AmountInWordsEuro(D(c.amount)), QString::fromLatin1(c.words)) << c.amount;
    }
}

TEST_F(CurrencyDbTest, PricesFromCostAndMarkup) {
    CurrencyService s = currency();
    Decimal cost = D("10"), list, net, step = D("0"), extra = D("1"), markup = D("50"), marked;
    // The list, net and marked prices are results written through the arguments. Marked is 10 x
    // 1.5 + 1 = 16, since the extra cost is added after the markup, and list is 16 x 1.22 = 19.52.
    s.PriceFromMarkup(cost, list, net, step, extra, markup, marked, D("1.22"));
    EXPECT_EQ(marked, D("16"));
    EXPECT_EQ(list, D("19.52"));
    EXPECT_EQ(net, D("16"));

    // Markup back from a net price.
    net = D("16.000004");
    markup = D("0");
    // The net price is first rounded to the euro's five unit decimals, giving 16; the markup is
    // then (16 - 1) / 10 less one, or 50 percent.
    s.MarkupFromListPrice(cost, list, net, step, extra, markup, marked, D("1.22"));
    EXPECT_EQ(net, D("16"));
    EXPECT_EQ(marked, D("16"));
    EXPECT_EQ(list, D("19.52"));
    EXPECT_EQ(markup, D("50"));

    // The switch chooses the direction.
    Settings().CalcPrezzoDaRicarica = false;
    net = D("22");
    // With the switch off the net price leads: (22 - 1) / 10 = 2.1, a markup of 110. Switched on
    // below, that markup gives back the same 22.
    s.RecalcPrices(cost, list, net, step, extra, markup, marked, D("1.22"));
    EXPECT_EQ(markup, D("110"));
    Settings().CalcPrezzoDaRicarica = true;
    s.RecalcPrices(cost, list, net, step, extra, markup, marked, D("1.22"));
    EXPECT_EQ(marked, D("22"));
    EXPECT_EQ(list, D("26.84"));

    // Lira: whole prices and the list-price step.
    CompanyCurrency().ValutaDitta = QStringLiteral("LT");
    cost = D("1000");
    extra = D("0");
    markup = D("50");
    step = D("500");
    // The list price, 1500 x 1.2 = 1800, goes up to the step at 2000. The net price is then taken
    // back from that stepped price, 2000 / 1.2 = 1667, so it differs from the marked one.
    s.PriceFromMarkup(cost, list, net, step, extra, markup, marked, D("1.2"));
    EXPECT_EQ(marked, D("1500"));
    EXPECT_EQ(list, D("2000"));
    EXPECT_EQ(net, D("1667"));
    EXPECT_TRUE(Messages::shown().empty());
}

// A cost times a markup factor of 10 decimals fills 64 bits; the extra cost added still fits.
TEST_F(CurrencyDbTest, AMarkedUpPriceThatFillsItsDecimalsTakesItsExtraCost) {
    // With 14 decimals 92233.72 is 9223372000000000000 units, just under the 64-bit limit of
    // 9223372036854775807; adding 1.00 at that same scale would pass it.
    CurrencyService s = currency();
    Decimal cost = D("92233.72000"), list, net, step = D("0"), extra = D("1.00"), markup = D("0"), marked;
    s.PriceFromMarkup(cost, list, net, step, extra, markup, marked, D("1.25"));
    EXPECT_EQ(marked, D("92234.72"));
    EXPECT_EQ(list, D("115293.40"));
    EXPECT_EQ(net, D("92234.72"));
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(CurrencyDbTest, MarkupFromGrossPriceFound) {
    CurrencyService s = currency();
    Decimal cost = D("10"), list = D("18.30"), net, step = D("0"), extra = D("0"), markup = D("20"), marked;
    // Here the list price is the input: 18.30 / 1.22 = 15, which is the cost plus 50 percent. The
    // old markup of 20 is overwritten.
    EXPECT_TRUE(s.MarkupFromGrossPrice(cost, list, net, step, extra, markup, marked, D("1.22")));
    EXPECT_EQ(markup, D("50.0"));
    EXPECT_EQ(markup.scale(), 1);
    EXPECT_EQ(list, D("18.30"));
    EXPECT_EQ(marked, D("15"));
    EXPECT_EQ(net, D("15"));
    EXPECT_EQ(Messages::shownTexts(),
              QStringList{QStringLiteral("Perc. ricarica ricalcolata dal prezzo di listino !")});

    // A markup that already gives the list price is kept, without a message.
    Messages::clear();
    markup = D("37.5");
    // 10 x 1.375 x 1.22 is exactly 16.775, so there is nothing to search for.
    list = D("16.775");
    EXPECT_TRUE(s.MarkupFromGrossPrice(cost, list, net, step, extra, markup, marked, D("1.22")));
    EXPECT_EQ(markup, D("37.5"));
    EXPECT_TRUE(Messages::shown().empty());

    // With a step the list price reached is the stepped one.
    markup = D("0");
    list = D("18.35");
    step = D("0.05");
    EXPECT_TRUE(s.MarkupFromGrossPrice(cost, list, net, step, extra, markup, marked, D("1.22")));
    EXPECT_EQ(list, D("18.35"));
    // Several markups reach 18.35 after the step; 50.4, for one, gives 15.04 x 1.22 = 18.3488. The
    // test therefore checks the price reached and not the markup.
    EXPECT_EQ(ApplyPriceStep(marked * D("1.22"), step), D("18.35"));

    // Lira: whole prices, compared by their whole part.
    CompanyCurrency().ValutaDitta = QStringLiteral("LT");
    cost = D("1000");
    markup = D("0");
    // The 0.40 is ignored in the comparison, and the list price comes back as the whole 1800 that
    // 1000 x 1.5 x 1.2 gives.
    list = D("1800.40");
    step = D("0");
    EXPECT_TRUE(s.MarkupFromGrossPrice(cost, list, net, step, extra, markup, marked, D("1.2")));
    EXPECT_EQ(markup, D("50"));
    EXPECT_EQ(list, D("1800"));
    EXPECT_EQ(net, D("1500"));
}

TEST_F(CurrencyDbTest, MarkupFromGrossPriceNotFound) {
    CurrencyService s = currency();
    // Below cost x factor + extra x factor: only a negative markup would reach it.
    Decimal cost = D("10"), list = D("13"), net, step = D("0"), extra = D("1"), markup = D("30"), marked;
    // With no markup at all the price is already (10 + 1) x 1.22 = 13.42, above the 13 asked for.
    EXPECT_FALSE(s.MarkupFromGrossPrice(cost, list, net, step, extra, markup, marked, D("1.22")));
    EXPECT_EQ(Messages::shownTexts(), QStringList{QStringLiteral("Ricalcolo dal listino impossibile !")});
    // On failure the markup, cost, extra cost and step hold what the caller passed in.
    EXPECT_EQ(markup, D("30"));
    EXPECT_EQ(cost, D("10"));
    EXPECT_EQ(extra, D("1"));
    EXPECT_EQ(step, D("0"));
    // Prices follow the markup kept.
    EXPECT_EQ(marked, D("14"));
    // The list price asked for is not kept: it is overwritten by (10 x 1.3 + 1) x 1.22 = 17.08.
    EXPECT_EQ(list, D("17.08"));
    EXPECT_EQ(net, D("14"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
