#include "app/db/ExactFraction.h"
#include "support/PaperArithmetic.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

using quarvo::Decimal;
using quarvo::DecimalError;
using quarvo::ExactFraction;
using quarvo::Rounding;

namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;

using quarvo::test::textOf;

ExactFraction X(const char* text) {
    return ExactFraction(D(text));
}

// Products, quotients and sums held whole, rounded once; only a result that does not fit a
// Decimal is refused, whatever the digits on the way.
TEST(ExactFraction, RoundsTheExactResultOnce) {
    const std::string overflow = "DecimalError: Decimal overflow in rounding";
    struct Case {
        const char* what;
        std::function<Decimal()> op;
        std::string out;
    } cases[] = {
        // The lines: 27 decimals before rounding, far beyond 64 bits.
        {"2000 x 123.4567 less 17.84/9.42/49.05",
         [] {
             return (X("2000") * X("123.4567") * ExactFraction::lessPercent(D("17.84")) *
                     ExactFraction::lessPercent(D("9.42")) * ExactFraction::lessPercent(D("49.05")))
                 .round(2);
         },
         "93622.79"},
        {"43 x 5.17082 less 47.24/5.61/11.56",
         [] {
             return (X("43") * X("5.17082") * ExactFraction::lessPercent(D("47.24")) *
                     ExactFraction::lessPercent(D("5.61")) * ExactFraction::lessPercent(D("11.56")))
                 .round(5);
         },
         "97.92811"},
        {"628259 x 0.23619 less 51.02/35.28/13.43",
         [] {
             return (X("628259") * X("0.23619") * ExactFraction::lessPercent(D("51.02")) *
                     ExactFraction::lessPercent(D("35.28")) * ExactFraction::lessPercent(D("13.43")))
                 .round(5);
         },
         "40721.60921"},
        // Half away from zero, half up, cut; a tie exactly and just below it.
        {"0.125 to 2", [] { return X("0.125").round(2); }, "0.13"},
        {"-0.125 to 2", [] { return X("-0.125").round(2); }, "-0.13"},
        {"-0.125 to 2 half up", [] { return X("-0.125").round(2, Rounding::HalfUp); }, "-0.12"},
        {"-0.126 to 2 half up", [] { return X("-0.126").round(2, Rounding::HalfUp); }, "-0.13"},
        {"0.125 to 2 half up", [] { return X("0.125").round(2, Rounding::HalfUp); }, "0.13"},
        {"-0.129 cut", [] { return X("-0.129").round(2, Rounding::TowardZero); }, "-0.12"},
        {"0.1249999999999999999 x 1", [] { return (X("0.124999999999999999") * X("1")).round(2); }, "0.12"},
        // Quotients: 1/3, 2/3, a quotient by a product of factors, by a negative.
        {"1 / 3 to 10", [] { return (X("1") / X("3")).round(10); }, "0.3333333333"},
        {"-2 / 3 to 2", [] { return (X("-2") / X("3")).round(2); }, "-0.67"},
        {"100 / (0.9 x 0.95)", [] { return (X("100") / (X("0.9") * X("0.95"))).round(6); }, "116.959064"},
        {"quotient times its divisor", [] { return (X("7") / X("0.0003") * X("0.0003")).round(18); },
         "7.000000000000000000"},
        // Sums over different scales and denominators, a sum back to zero.
        {"0.1 + 0.02 + 1/3", [] { return (X("0.1") + X("0.02") + X("1") / X("3")).round(4); }, "0.4533"},
        {"1/3 - 1/3", [] { return (X("1") / X("3") - X("2") / X("6")).round(18); }, "0.000000000000000000"},
        {"-5 + 3", [] { return (X("-5") + X("3")).round(0); }, "-2"},
        // The edges of 64 bits: the largest and smallest units fit, one more does not.
        {"max", [] { return (X("922337203685477.5807") * X("1")).round(4); }, "922337203685477.5807"},
        {"min", [] { return (X("-922337203685477.5808") * X("1")).round(4); }, "-922337203685477.5808"},
        {"max + 1 unit", [] { return (X("922337203685477.5807") + X("0.0001")).round(4); }, overflow},
        {"min - 1 unit", [] { return (X("-922337203685477.5808") - X("0.0001")).round(4); }, overflow},
        {"rounding up past max", [] { return (X("922337203685477.5807") + X("0.00005")).round(4); },
         overflow},
        {"a value that fits only at fewer decimals", [] { return X("922337203685477.5807").round(5); },
         overflow},
        {"division by zero", [] { return (X("1") / X("0")).round(2); },
         "DecimalError: Decimal division by zero"},
        // The value itself when a Decimal holds it; else the most decimals that fit.
        {"toDecimal of 1/8", [] { return (X("1") / X("8")).toDecimal(); }, "0.125"},
        {"toDecimal of 1/3", [] { return (X("1") / X("3")).toDecimal(); }, "0.333333333333333333"},
        {"toDecimal of 10^17 / 3", [] { return (X("100000000000000000") / X("3")).toDecimal(); },
         "33333333333333333.33"},
        {"toDecimal beyond 64 bits", [] { return (X("10000000000") * X("10000000000")).toDecimal(); },
         overflow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(c.op), c.out) << c.what;

    EXPECT_EQ(X("0.50").exact(), D("0.5"));
    EXPECT_FALSE((X("1") / X("3")).exact());
    EXPECT_TRUE((X("2") - X("2")).isZero());
    EXPECT_EQ((X("-2") * X("3")).sign(), -1);
}

// Products of a price, three or five discounts and a quantity, against long multiplication on
// paper: every one rounded once to the decimals asked, none refused.
TEST(ExactFraction, ProductsOfRandomLinesEqualLongMultiplication) {
    quarvo::test::RandomLines lines(20260163);
    int mismatches = 0;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        const auto line = lines.next(i % 4 == 0 ? 5 : 3);
        const int decimals = i % 7;
        ExactFraction p = line.price;
        for (const Decimal& d : line.discounts)
            p *= ExactFraction::lessPercent(d);
        const std::string got = textOf([&] { return (p * line.quantity).round(decimals); });
        const std::string want =
            quarvo::test::PaperLineAmount(line.price, line.discounts, line.quantity, decimals);
        if (got != want && ++mismatches <= 5)
            ADD_FAILURE() << line.text() << " at " << decimals << ": " << got << " <> " << want;
    }
    EXPECT_EQ(mismatches, 0) << "of " << count;
}

// A tie, and the values either side of it, reached every way a value is rounded: more digits
// dropped than a machine word holds, a quotient, a quotient by a negative, a sum of quotients; in
// each of the three modes.
TEST(ExactFraction, RoundsTiesReachedEveryWay) {
    struct Case {
        const char* what;
        ExactFraction value;
        int decimals;
        const char *away, *halfUp, *cut;
    } cases[] = {
        {"2.5, 19 digits dropped", X("2.5") * X("1.000000000000000000"), 0, "3", "3", "2"},
        {"-2.5, 19 digits dropped", X("-2.5") * X("1.000000000000000000"), 0, "-3", "-2", "-2"},
        {"2.5, 21 digits dropped", X("2.5") * X("1.00") * X("1.000000000000000000"), 0, "3", "3", "2"},
        {"-2.5, 21 digits dropped", X("-2.5") * X("1.00") * X("1.000000000000000000"), 0, "-3", "-2", "-2"},
        {"just below 2.5, 21 dropped", X("2.499999999999999999") * X("1.000"), 0, "2", "2", "2"},
        {"just above -2.5, 21 dropped", X("-2.499999999999999999") * X("1.000"), 0, "-2", "-2", "-2"},
        {"just above 2.5, 20 dropped", X("2.500000000000000001") * X("1.00"), 0, "3", "3", "2"},
        {"just below -2.5, 20 dropped", X("-2.500000000000000001") * X("1.00"), 0, "-3", "-3", "-2"},
        {"5 / -2", X("5") / X("-2"), 0, "-3", "-2", "-2"},
        {"-5 / -2", X("-5") / X("-2"), 0, "3", "3", "2"},
        {"-1 / 8", X("-1") / X("8"), 2, "-0.13", "-0.12", "-0.12"},
        {"5 / 2.000000000000000001", X("5") / X("2.000000000000000001"), 0, "2", "2", "2"},
        {"-5 / 2.000000000000000001", X("-5") / X("2.000000000000000001"), 0, "-2", "-2", "-2"},
        {"1/6 + 1/3", X("1") / X("6") + X("1") / X("3"), 0, "1", "1", "0"},
        {"-1/4 - 1/4", X("-1") / X("4") + X("-1") / X("4"), 0, "-1", "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textOf([&] { return c.value.round(c.decimals); }), c.away) << c.what;
        EXPECT_EQ(textOf([&] { return c.value.round(c.decimals, Rounding::HalfUp); }), c.halfUp) << c.what;
        EXPECT_EQ(textOf([&] { return c.value.round(c.decimals, Rounding::TowardZero); }), c.cut) << c.what;
    }
}

// The widest products the columns allow: the largest net price (NUMERIC(18,6)) times the largest
// quantity (NUMERIC(18,4)) and three discounts (NUMERIC(18,4)) as far as their limits, some 300
// bits on the way; only a result beyond 64 bits is refused.
TEST(ExactFraction, WidestColumnProductsRoundOnce) {
    const auto less = [](const char* p) { return ExactFraction::lessPercent(D(p)); };
    const ExactFraction net = X("9223372036854.775807"), qty = X("922337203685477.5807");
    const char* markup = "-922337203685477.5808"; // the most negative discount
    struct Case {
        const char* what;
        std::function<Decimal()> op;
        std::string out;
    } cases[] = {
        {"largest net x quantity less 99.9999 three times",
         [&] { return (net * qty * less("99.9999") * less("99.9999") * less("99.9999")).round(2); },
         "8507059173.02"},
        {"the same for a return",
         [&] { return (net * -qty * less("99.9999") * less("99.9999") * less("99.9999")).round(2); },
         "-8507059173.02"},
        {"less 99.9999 twice: beyond 64 bits",
         [&] { return (net * qty * less("99.9999") * less("99.9999")).round(6); },
         "DecimalError: Decimal overflow in rounding"},
        {"smallest net and quantity under the two largest markups",
         [&] {
             return (X("0.000001") * X("0.0001") * less(markup) * less(markup) * less("99.9999")).round(6);
         },
         "8507059173.025306"},
        {"the largest figures divided back out",
         [&] {
             const ExactFraction rest = qty * less(markup) * less(markup) * less(markup);
             return (net * rest / rest).round(6);
         },
         "9223372036854.775807"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(c.op), c.out) << c.what;
}

} // namespace QUARVO_TEST_FILE
} // namespace
