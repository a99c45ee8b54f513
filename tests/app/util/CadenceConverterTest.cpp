#include "app/util/CadenceConverter.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

Decimal D(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

TEST(CadenceConverterTest, WholeNumbersTakeAHalfToTheEvenOne) {
    const struct {
        const char* value;
        std::int64_t whole;
    } cases[] = {{"0.4", 0},  {"0.5", 0},  {"1.5", 2},   {"2.5", 2},   {"0.51", 1},
                 {"-0.4", 0}, {"-0.5", 0}, {"-0.6", -1}, {"-1.5", -2}, {"7", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(D(c.value)), c.whole) << c.value;
}

TEST(CadenceConverterTest, EachBoxGivesTheOtherTwo) {
    // Seconds typed: minutes with 6 decimals, cadence cut (never raised) to 4 decimals.
    const struct {
        const char* seconds;
        const char* minutes;
        const char* cadence;
    } bySeconds[] = {{"36", "0.600000", "100"},
                     {"7", "0.116667", "514.2857"},
                     {"60", "1.000000", "60"},
                     {"0.7", "0.011667", "5142.8571"}};
    for (const auto& c : bySeconds) {
        const auto t = CadenceFromSeconds(D(c.seconds));
        ASSERT_TRUE(t) << c.seconds;
        EXPECT_EQ(t->minutes.toString(), QLatin1String(c.minutes)) << c.seconds;
        EXPECT_EQ(t->cadence, D(c.cadence)) << c.seconds;
    }
    const auto m = CadenceFromMinutes(D("0.6"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->seconds.toString(6), QStringLiteral("36.000000"));
    EXPECT_EQ(m->cadence, Decimal(100));
    EXPECT_EQ(CadenceFromMinutes(D("7"))->cadence, D("8.5714"));

    const auto sixty = TimesFromCadence(Decimal(60));
    ASSERT_TRUE(sixty);
    EXPECT_EQ(sixty->seconds.toString(), QStringLiteral("60.000000"));
    EXPECT_EQ(sixty->minutes.toString(), QStringLiteral("1.000000"));
    const auto none = TimesFromCadence(Decimal(0));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->seconds.isZero());
    EXPECT_TRUE(none->minutes.isZero());
    EXPECT_EQ(TimesFromCadence(D("514.2857"))->seconds.toString(), QStringLiteral("7.000000"));
}

// A value whose conversion does not fit gives nothing rather than throwing: the boxes' checks
// refuse it.
TEST(CadenceConverterTest, WhatDoesNotFitGivesNothing) {
    EXPECT_FALSE(TimesFromCadence(D("0.000000000001")));
    EXPECT_FALSE(CadenceFromSeconds(D("0.000000000001")));
    EXPECT_FALSE(CadenceFromMinutes(D("0.000000000001")));
    // 10^15 seconds are more minutes than 6 decimals hold beside them.
    EXPECT_FALSE(CadenceFromSeconds(D("1000000000000000")));
    // Long times give a cadence cut to 0, which the boxes' checks refuse.
    const auto longSeconds = CadenceFromSeconds(D("100000000000"));
    ASSERT_TRUE(longSeconds);
    EXPECT_EQ(longSeconds->cadence, Decimal(0));
    const auto longMinutes = CadenceFromMinutes(D("999999.99995"));
    ASSERT_TRUE(longMinutes);
    EXPECT_EQ(longMinutes->cadence, Decimal(0));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
