#include "app/util/CadenceConverter.h"

namespace quarvo {

namespace {

constexpr int TimeDecimals = 6;
constexpr int CadenceDecimals = 4;

// 3600 / s or 60 / m cut to 4 decimals: the exact quotient taken far enough that the cut is not
// moved by the division's own rounding.
Decimal cutQuotient(const Decimal& a, const Decimal& b) {
    return Decimal::divide(a, b, 12).truncate(CadenceDecimals);
}

} // namespace

CycleTimes TimesFromCadence(const Decimal& cadence) {
    if (cadence.isZero()) return {Decimal::fromUnits(0, TimeDecimals), Decimal::fromUnits(0, TimeDecimals)};
    return {Decimal::divide(Decimal(3600), cadence, TimeDecimals),
            Decimal::divide(Decimal(60), cadence, TimeDecimals)};
}

CadenceFromTime CadenceFromSeconds(const Decimal& seconds) {
    if (seconds.isZero()) return {Decimal(0), seconds, Decimal(0)};
    return {cutQuotient(Decimal(3600), seconds), seconds,
            Decimal::divide(seconds, Decimal(60), TimeDecimals)};
}

CadenceFromTime CadenceFromMinutes(const Decimal& minutes) {
    if (minutes.isZero()) return {Decimal(0), Decimal(0), minutes};
    return {cutQuotient(Decimal(60), minutes), (minutes * Decimal(60)).round(TimeDecimals), minutes};
}

std::int64_t RoundHalfEven(const Decimal& value) {
    const std::int64_t whole = value.toInt64();
    const Decimal rest = (value - Decimal(static_cast<long long>(whole))).abs();
    const Decimal half = Decimal::fromUnits(5, 1);
    const int sign = value.sign();
    if (rest > half || (rest == half && whole % 2 != 0)) return whole + sign;
    return whole;
}

} // namespace quarvo
