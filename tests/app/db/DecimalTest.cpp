#include "app/db/Decimal.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using quarvo::Decimal;
using quarvo::DecimalError;

namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;

using quarvo::test::textOf;

TEST(Decimal, ParsesAndFormatsExactly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"123.4567", "123.4567"},
        {"-0.0001", "-0.0001"},
        {"0", "0"},
        {"+5", "5"},
        {"12.", "12"},
        {".5", "0.5"},
        {"-12.50", "-12.50"},
        {"922337203685477.5807", "922337203685477.5807"},
        {"-922337203685477.5808", "-922337203685477.5808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(D(c.in).toString(), QString::fromLatin1(c.out)) << c.in;
    // Operator-typed text: no exponent, no decimal comma, nothing around the digits but blanks.
    for (const char* bad : {"", " ", ".", "abc", "1.2.3", "1,5", "-", "--1", "9223372036854775808", "1e5",
                            "1E5", "2.5e-3", "0x10", "1 000", "0.0000000000000000001"})
        EXPECT_FALSE(Decimal::parse(std::string_view(bad)).has_value()) << bad;
}

TEST(Decimal, ArithmeticIsExact) {
    EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
    EXPECT_EQ((D("0.1") + D("0.2")).toString(), QStringLiteral("0.3"));
    EXPECT_EQ(D("1.005") * D("100"), D("100.5"));
    EXPECT_EQ(D("19.99") * 3, D("59.97"));
    EXPECT_EQ(D("10") - D("0.01"), D("9.99"));
    EXPECT_EQ(Decimal::divide(D("1"), D("3"), 4).toString(), QStringLiteral("0.3333"));
    EXPECT_EQ(Decimal::divide(D("2"), D("3"), 2).toString(), QStringLiteral("0.67"));
    EXPECT_EQ(Decimal::divide(D("-2"), D("3"), 2).toString(), QStringLiteral("-0.67"));
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_LT(D("-0.0001"), D("0"));
    EXPECT_GT(D("2.675"), D("2.67"));
}

TEST(Decimal, RoundsHalfAwayFromZero) {
    struct Case {
        const char* in;
        int decimals;
        const char* out;
    } cases[] = {
        {"2.675", 2, "2.68"},   {"-0.5", 0, "-1"},      {"0.5", 0, "1"},  {"2.665", 2, "2.67"},
        {"-2.675", 2, "-2.68"}, {"1.2344", 3, "1.234"}, {"7", 2, "7.00"}, {"0.0049", 2, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(D(c.in).round(c.decimals).toString(), QString::fromLatin1(c.out)) << c.in;
    EXPECT_EQ(D("2.679").truncate(2).toString(), QStringLiteral("2.67"));
    EXPECT_EQ(D("-2.679").truncate(2).toString(), QStringLiteral("-2.67"));
}

TEST(Decimal, OverflowIsDetected) {
    const Decimal max = D("922337203685477.5807");
    EXPECT_THROW(max + D("0.0001"), DecimalError);
    EXPECT_THROW(max * 2, DecimalError);
    EXPECT_THROW(-D("-922337203685477.5808"), DecimalError);
    EXPECT_THROW(Decimal::divide(D("1"), D("0"), 2), DecimalError);
    // A product keeps its operands' decimals and gives up only the surplus ones.
    EXPECT_EQ((D("123456789.123456") * D("1.000001")).toString(), QStringLiteral("123456912.5802451235"));

    // Every result out of range is a DecimalError, never a wrapped value.
    const Decimal lire = D("10000000000.00000");
    const Decimal min = Decimal::fromUnits(std::numeric_limits<std::int64_t>::min(), 0);
    struct Case {
        const char* what;
        std::function<Decimal()> op;
    } cases[] = {
        {"abs(min)", [&] { return min.abs(); }},
        {"min / -1", [&] { return min / Decimal(-1); }},
        {"divide(min, -1, 0)", [&] { return Decimal::divide(min, Decimal(-1), 0); }},
        {"divide to 10 decimals", [&] { return Decimal::divide(D("1000000000"), D("1"), 10); }},
        {"quotient over its operands' decimals", [&] { return max / D("0.5"); }},
        {"product that would lose a significant decimal", [&] { return D("0.3333333333") * lire; }},
        {"fromUnits scale 19", [&] { return Decimal::fromUnits(1, 19); }},
    };
    for (const auto& c : cases)
        EXPECT_THROW(c.op(), DecimalError) << c.what;
}

// The exact text of `digits` units at `scale` decimals, written out by hand.
std::string pointed(std::string digits, int scale) {
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.erase(0, 1);
    while (static_cast<int>(digits.size()) <= scale)
        digits.insert(0, "0");
    if (scale > 0) digits.insert(digits.size() - static_cast<size_t>(scale), ".");
    return negative ? "-" + digits : digits;
}

// A sum or a difference is kept at the wider operand's scale; when that does not fit 64 bits, at
// the widest scale that does, giving up only trailing zeros of the result, so it stays exact. Only a result
// that needs more digits than 64 bits hold is refused, with the error of an overflow.
TEST(Decimal, ASumThatFitsIsNeverRefused) {
    const std::string addition = "DecimalError: Decimal overflow in addition";
    const std::string subtraction = "DecimalError: Decimal overflow in subtraction";
    struct Case {
        const char* a;
        char op;
        const char* b;
        std::string out;
    } cases[] = {
        {"5.000000000000000000", '+', "5.000000000000000000", "10.00000000000000000"},
        {"634.820150", '+', "54213678476142", "54213678476776.82015"},
        {"54213678476142", '-', "-634.820150", "54213678476776.82015"},
        {"-634.820150", '-', "54213678476142", "-54213678476776.82015"},
        {"0.000000000000000000", '+', "54213678476142", "54213678476142.00000"},
        {"9.000000000000000000", '+', "0.3", "9.30000000000000000"},
        {"-9.000000000000000000", '-', "0.3", "-9.30000000000000000"},
        {"-9.000000000000000000", '+', "0.3", "-8.700000000000000000"},
        // At the bounds of 64 bits, 18 decimals that carry digits.
        {"9.000000000000000000", '+', "0.223372036854775807", "9.223372036854775807"},
        {"-9.000000000000000000", '-', "0.223372036854775808", "-9.223372036854775808"},
        {"9.000000000000000000", '+', "0.223372036854775808", addition},
        {"-9.000000000000000000", '-', "0.223372036854775809", subtraction},
        {"9.223372036854775807", '+', "1", addition},
        {"-9.223372036854775808", '-', "1", subtraction},
        {"922337203685477.5807", '+', "0.0001", addition},
        {"922337203685477.5807", '-', "-0.0001", subtraction},
        {"-922337203685477.5808", '+', "0.00", "-922337203685477.5808"},
        {"9223372036854775807", '+', "1", addition},
        {"-9223372036854775808", '-', "1", subtraction},
        {"9223372036854775807", '-', "9223372036854775807", "0"},
        {"9223372036854775807", '+', "-9223372036854775808", "-1"},
        // A result that fits once its own trailing zero goes, though neither operand has one.
        {"4.611686018427387905", '+', "4.611686018427387905", "9.22337203685477581"},
        {"-4.611686018427387905", '-', "4.611686018427387905", "-9.22337203685477581"},
        {"922337203685477580.5", '+', "0.5", "922337203685477581"},
        {"4.611686018427387905", '+', "4.611686018427387906", addition},
        // Two wide amounts whose sum needs one more whole digit.
        {"900000000000000.0000", '+', "100000000000000.00", "1000000000000000.000"},
        {"-900000000000000.0000", '-', "100000000000000.00", "-1000000000000000.000"},
        {"900000000000000.0001", '+', "100000000000000.00", addition},
    };
    for (const auto& c : cases) {
        const Decimal a = D(c.a), b = D(c.b);
        EXPECT_EQ(textOf([&] { return c.op == '+' ? a + b : a - b; }), c.out)
            << c.a << ' ' << c.op << ' ' << c.b;
    }

    // At each scale: half of 10^19 units twice is 10^19, one digit more than 64 bits hold, so the
    // sum loses a zero decimal (none to lose at scale 0); the largest and smallest units plus or
    // minus one are refused at every scale.
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    for (int scale = 0; scale <= Decimal::MaxScale; ++scale) {
        SCOPED_TRACE(scale);
        const Decimal half = Decimal::fromUnits(5000000000000000000, scale);
        const Decimal one = Decimal::fromUnits(1, scale);
        const std::string whole = scale == 0 ? addition : pointed("1000000000000000000", scale - 1);
        EXPECT_EQ(textOf([&] { return half + half; }), whole);
        EXPECT_EQ(textOf([&] { return -half - half; }),
                  scale == 0 ? subtraction : pointed("-1000000000000000000", scale - 1));
        EXPECT_EQ(textOf([&] { return Decimal::fromUnits(max, scale) + one; }), addition);
        EXPECT_EQ(textOf([&] { return Decimal::fromUnits(min, scale) - one; }), subtraction);
        EXPECT_EQ(textOf([&] { return Decimal::fromUnits(max, scale) - one; }),
                  pointed("9223372036854775806", scale));
        EXPECT_EQ(textOf([&] { return Decimal::fromUnits(min, scale) + one; }),
                  pointed("-9223372036854775807", scale));
        // A whole number of 14 digits and a zero at this scale: as many decimals as fit.
        EXPECT_EQ(textOf([&] { return Decimal::fromUnits(0, scale) + Decimal(54213678476142LL); }),
                  pointed("54213678476142" + std::string(static_cast<size_t>(std::min(scale, 5)), '0'),
                          std::min(scale, 5)));
    }
}

// A net price after two discounts, plus a rounding step: the product keeps 18 decimals, and the
// sum that follows still fits.
TEST(Decimal, ADiscountChainThenASumFits) {
    const Decimal hundred(100);
    struct Case {
        const char* price;
        const char* first;
        const char* second;
        std::int64_t net;
    } cases[] = {{"8.33", "0", "0", 9},   {"8.50", "0.00", "0.00", 9},
                 {"9.00", "0", "0", 9},   {"9.22", "0", "0", 10},
                 {"92.00", "0", "0", 92}, {"8.32", "0", "0", 9},
                 {"9.23", "0", "0", 10},  {"12.50", "0", "0", 13},
                 {"100", "10", "5", 86},  {"999999.99", "0.01", "0", 999900}};
    for (const auto& c : cases) {
        const Decimal net =
            D(c.price) * (Decimal(1) - D(c.first) / hundred) * (Decimal(1) - D(c.second) / hundred);
        EXPECT_EQ(textOf([&] { return Decimal((net + D("0.9")).toInt64()); }), std::to_string(c.net))
            << c.price;
    }
}

// A value with fewer decimals than asked is already rounded: asking for more decimals than
// 64 bits hold beside its whole part keeps the value (at the zero decimals that fit) and the
// text still shows every decimal asked. Large lire amounts reach these sizes.
TEST(Decimal, WideningNeverOverflowsAValueThatFits) {
    struct Case {
        const char* what;
        std::function<Decimal()> op;
        const char* value;
    } cases[] = {
        {"round(7)", [] { return D("937426549199.4").round(7); }, "937426549199.4"},
        {"round(6) of a whole number", [] { return D("13155475003371").round(6); }, "13155475003371"},
        {"truncate(8)", [] { return D("-937426549199.4").truncate(8); }, "-937426549199.4"},
        {"withScale(18)", [] { return D("937426549199.4").withScale(18); }, "937426549199.4"},
    };
    for (const auto& c : cases) {
        std::string got;
        try {
            got = c.op().normalized().toString().toStdString();
        } catch (const DecimalError& e) {
            got = std::string("DecimalError: ") + e.what();
        }
        EXPECT_EQ(got, c.value) << c.what;
    }

    struct Text {
        const char* value;
        int decimals;
        const char* text;
    } texts[] = {
        {"937426549199.4", 7, "937426549199.4000000"},
        {"10000000000000", 6, "10000000000000.000000"},
        {"-98765432109876", 5, "-98765432109876.00000"},
        {"-98765432109876.123", 2, "-98765432109876.12"},
        {"7", 0, "7"},
        {"7", 2, "7.00"},
        {"0.5", 20, "0.500000000000000000"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(D(t.value).toString(t.decimals).toStdString(), t.text) << t.value << " at " << t.decimals;
}

// Quotients are computed exactly and rounded once, half away from zero; scale -1 is operator/.
TEST(Decimal, QuotientIsExactThenRoundedOnce) {
    struct Case {
        const char* a;
        const char* b;
        int scale;
        const char* out;
    } cases[] = {
        {"0.02", "0.0339670012468125", -1, "0.5888067614410566"},
        {"81000000.00", "810000.000000000000", -1, "100.000000000000"},
        {"0.1", "0.0000003", -1, "333333.3333333333"},
        {"922337203685477.5807", "3.0000000000000000", 4, "307445734561825.8602"},
        {"9223372036854775807", "9223372036854775806", 18, "1.000000000000000000"},
        {"1", "7", 18, "0.142857142857142857"},
        {"-2", "0.000000000000000003", 0, "-666666666666666667"},
        {"0.000000000000000001", "2", 18, "0.000000000000000001"},
        {"-0.000000000000000001", "2", 18, "-0.000000000000000001"},
        {"-1", "8", 2, "-0.13"},
        {"1", "-8", 2, "-0.13"},
        {"-1", "-8", 2, "0.13"},
        {"1", "8", 2, "0.13"},
        {"1.2344", "1", 3, "1.234"},
    };
    for (const auto& c : cases) {
        const Decimal a = D(c.a), b = D(c.b);
        EXPECT_EQ(textOf([&] { return c.scale < 0 ? a / b : Decimal::divide(a, b, c.scale); }), c.out)
            << c.a << " / " << c.b << " at " << c.scale;
    }
    // Gross from a net of 81.00 after two discounts of 10.0000: the divisor carries 12 decimals.
    const Decimal den =
        (Decimal(100) - D("10.0000")) * (Decimal(100) - D("10.0000")) * (Decimal(100) - D("0.0000"));
    EXPECT_EQ(textOf([&] { return (D("81.00") * Decimal(1000000) / den).normalized(); }), "100");
}

// A product is rounded once from the exact value: one digit at a time drifts on a tie.
TEST(Decimal, ProductIsRoundedOnce) {
    struct Case {
        const char* a;
        const char* b;
        const char* out;
    } cases[] = {
        {"1.0000000001", "1.0000000045", "1.000000004600000000"},
        {"0.0000000001", "0.0000000045", "0.000000000000000000"},
        {"34352451.85", "-121678.781797", "-4179964492848.098974"},
        {"-34352451.85", "-121678.781797", "4179964492848.098974"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf([&] { return D(c.a) * D(c.b); }), c.out) << c.a << " x " << c.b;
}

// Old lire: a taxable of ten billion at 5 decimals, its 22% VAT and a head discount. Trailing
// zero decimals (a rate divided by 100) are given up before an overflow is declared.
TEST(Decimal, LargeLireAmountsStayInRange) {
    const Decimal taxable = D("10000000000.00000");
    const Decimal rate = D("22.000000");
    struct Case {
        const char* what;
        std::function<Decimal()> op;
        const char* out;
    } cases[] = {
        {"taxable x rate / 100", [&] { return taxable * rate / Decimal(100); }, "2200000000.000000000"},
        {"rate / 100 x taxable", [&] { return rate / Decimal(100) * taxable; }, "2200000000.000000000"},
        {"taxable - taxable x 12.5 / 100", [&] { return taxable - taxable * D("12.5") / Decimal(100); },
         "8750000000.000000000"},
        {"odd taxable x 12.5 / 100", [&] { return D("12345678901.23456") * D("12.5") / Decimal(100); },
         "1543209862.654320000"},
        {"rate / 100 x odd taxable", [&] { return rate / Decimal(100) * D("12345678901.23456"); },
         "2716049358.271603200"},
        {"taxable / 3", [&] { return taxable / Decimal(3); }, "3333333333.333333333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(c.op), c.out) << c.what;
}

// A double is taken at its shortest decimal text (2.675 is "2.675"), then rounded half away from zero.
TEST(Decimal, FromDoubleRoundsTheShortestText) {
    struct Case {
        double v;
        int scale;
        const char* out;
    } cases[] = {
        {2.675, 2, "2.68"},
        {-2.675, 2, "-2.68"},
        {1.005, 2, "1.01"},
        {4.35, 1, "4.4"},
        {5e-7, 6, "0.000001"},
        {0.00005, 4, "0.0001"},
        {0.1, 3, "0.100"},
        {1234.5, 0, "1235"},
        {-1234.5, 0, "-1235"},
        {123456789.125, 2, "123456789.13"},
        {922337203685477.5, 4, "922337203685477.5000"},
        {1e18, 0, "1000000000000000000"},
        {1e-300, 2, "0.00"},
        {-0.0, 2, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf([&] { return Decimal::fromDouble(c.v, c.scale); }), c.out)
            << c.v << " at " << c.scale;
    for (double bad : {1e19, 9.3e14, 1e300, -1e300, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(Decimal::fromDouble(bad, 4), DecimalError) << bad;
}

} // namespace QUARVO_TEST_FILE
} // namespace
