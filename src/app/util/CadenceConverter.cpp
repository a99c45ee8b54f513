/*
 * Converts between pieces per hour and time per piece in decimal arithmetic. Zero is answered
 * before any division, with zeros throughout, and a DecimalError from the arithmetic becomes
 * nullopt. The two functions that start from a time hand it back unchanged, so what the user typed
 * is not rewritten.
 */
#include "app/util/CadenceConverter.h"

namespace quarvo {

namespace {

constexpr int TimeDecimals = 6;
constexpr int CadenceDecimals = 4;

// 3600 / s or 60 / m cut to 4 decimals: the exact quotient taken far enough that the cut is not
// moved by the division's own rounding.
Decimal cutQuotient(const Decimal& a, const Decimal& b) {
    // For 5400 seconds the quotient 0.666666666667 is cut to 0.6666, where rounding straight to 4
    // decimals would give 0.6667.
    return Decimal::divide(a, b, 12).truncate(CadenceDecimals);
}

} // namespace

std::optional<CycleTimes> TimesFromCadence(const Decimal& cadence) {
    if (cadence.isZero())
        return CycleTimes{Decimal::fromUnits(0, TimeDecimals), Decimal::fromUnits(0, TimeDecimals)};
    try {
        return CycleTimes{Decimal::divide(Decimal(3600), cadence, TimeDecimals),
                          Decimal::divide(Decimal(60), cadence, TimeDecimals)};
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

std::optional<CadenceFromTime> CadenceFromSeconds(const Decimal& seconds) {
    if (seconds.isZero()) return CadenceFromTime{Decimal(0), seconds, Decimal(0)};
    try {
        return CadenceFromTime{cutQuotient(Decimal(3600), seconds), seconds,
                               Decimal::divide(seconds, Decimal(60), TimeDecimals)};
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

std::optional<CadenceFromTime> CadenceFromMinutes(const Decimal& minutes) {
    if (minutes.isZero()) return CadenceFromTime{Decimal(0), Decimal(0), minutes};
    try {
        // 0.5 minutes give a cadence of 120 and 30 seconds.
        return CadenceFromTime{cutQuotient(Decimal(60), minutes), (minutes * Decimal(60)).round(TimeDecimals),
                               minutes};
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

std::int64_t RoundHalfEven(const Decimal& value) {
    const std::int64_t whole = value.toInt64();
    const Decimal rest = (value - Decimal(static_cast<long long>(whole))).abs();
    const Decimal half = Decimal::fromUnits(5, 1);
    // The sign comes from the value because the whole part can lose it: -0.7 has whole 0 and rest
    // 0.7, and gives -1. For 2.5 the whole 2 is even and stays; for 3.5 the 3 is odd and becomes
    // 4.
    const int sign = value.sign();
    if (rest > half || (rest == half && whole % 2 != 0)) return whole + sign;
    return whole;
}

} // namespace quarvo
