#include "app/db/Decimal.h"

#include <gtest/gtest.h>

using quarvo::Decimal;
using quarvo::DecimalError;

namespace {

Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

TEST(Decimal, ParsesAndFormatsExactly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"123.4567", "123.4567"}, {"-0.0001", "-0.0001"}, {"0", "0"},     {"+5", "5"},
        {"12.", "12"},            {".5", "0.5"},         {"-12.50", "-12.50"},
        {"922337203685477.5807", "922337203685477.5807"},
        {"-922337203685477.5808", "-922337203685477.5808"},
    };
    for (const auto& c : cases) EXPECT_EQ(D(c.in).toString(), QString::fromLatin1(c.out)) << c.in;
    for (const char* bad : {"", "abc", "1.2.3", "1,5", "-", "9223372036854775808", "1e5"})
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
        {"2.675", 2, "2.68"}, {"-0.5", 0, "-1"}, {"0.5", 0, "1"},   {"2.665", 2, "2.67"},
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
}

} // namespace
