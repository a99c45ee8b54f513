/*
 * Computes with decimals exactly, as a big-integer numerator over a power of ten, and rounds when
 * a Decimal is taken out. A further denominator appears only through division and is then carried
 * along by later sums and products. The ways out share rounded, which answers nullopt when the
 * result does not fit: round turns that into an error, while toDecimal and exact try again with
 * fewer decimals.
 */
#include "app/db/ExactFraction.h"

#include <algorithm>
#include <limits>

namespace quarvo {

namespace {

using Integer = ExactFraction::Integer;
using u64 = std::uint64_t;

constexpr u64 Pow10[] = {1ull,
                         10ull,
                         100ull,
                         1000ull,
                         10000ull,
                         100000ull,
                         1000000ull,
                         10000000ull,
                         100000000ull,
                         1000000000ull,
                         10000000000ull,
                         100000000000ull,
                         1000000000000ull,
                         10000000000000ull,
                         100000000000000ull,
                         1000000000000000ull,
                         10000000000000000ull,
                         100000000000000000ull,
                         1000000000000000000ull,
                         10000000000000000000ull};
constexpr int Pow10Max = 19;

// v x 10^n, n >= 0.
void timesPow10(Integer& v, int n) {
    // 10^19 is the largest power of ten in 64 bits, so a larger exponent goes in steps: 10^40 is
    // 10^19 twice, then 10^2.
    for (; n > Pow10Max; n -= Pow10Max)
        v *= Pow10[Pow10Max];
    if (n > 0) v *= Pow10[n];
}

const Integer& one() {
    static const Integer v(1);
    return v;
}

} // namespace

ExactFraction::ExactFraction(const Decimal& value) : num_(value.units()), scale_(value.scale()) {}

ExactFraction ExactFraction::percentFactor(const Decimal& percent, int sign) {
    // (100 x 10^s + sign x units) / 10^(s + 2): 1 plus or less the percent, exact.
    __int128 v = 100;
    // 12.5 % off has units 125 and scale 1: 1000 - 125 = 875 at scale 3, which is 0.875. The sum
    // is made in 128 bits because 100 x 10^s would pass a signed 64-bit integer at a scale of 17.
    for (int i = 0; i < percent.scale(); ++i)
        v *= 10;
    v += sign * static_cast<__int128>(percent.units());
    ExactFraction r;
    r.num_ = v;
    r.scale_ = percent.scale() + 2;
    return r;
}

ExactFraction ExactFraction::lessPercent(const Decimal& percent) {
    return percentFactor(percent, -1);
}

ExactFraction ExactFraction::plusPercent(const Decimal& percent) {
    return percentFactor(percent, 1);
}

const Integer& ExactFraction::denominator() const {
    return hasDenominator() ? den_ : one();
}

void ExactFraction::clear() {
    num_ = 0;
    den_ = 0;
    scale_ = 0;
}

ExactFraction ExactFraction::operator-() const {
    ExactFraction r = *this;
    r.num_ = -r.num_;
    return r;
}

void ExactFraction::add(const ExactFraction& o, int sign) {
    if (&o == this) {
        const ExactFraction copy = o;
        add(copy, sign);
        return;
    }
    if (o.isZero()) return;
    if (isZero()) {
        *this = o;
        if (sign < 0) num_ = -num_;
        return;
    }
    // Over a common denominator: the powers of ten aligned, the other factors cross-multiplied
    // (sums of decimals, the usual case, have none).
    Integer other = o.num_;
    const int scale = std::max(scale_, o.scale_);
    timesPow10(num_, scale - scale_);
    timesPow10(other, scale - o.scale_);
    scale_ = scale;
    // Equal denominators are left alone, so a total of quotients by the same divisor does not
    // grow. Otherwise 1/3 + 1/4 becomes 4 and 3 over 12.
    if ((hasDenominator() || o.hasDenominator()) && !(hasDenominator() && den_ == o.den_)) {
        if (o.hasDenominator()) num_ *= o.den_;
        if (!hasDenominator()) {
            den_ = o.den_;
        } else {
            // Uses the old den_, so it has to come before den_ takes in the other factor.
            other *= den_;
            if (o.hasDenominator()) den_ *= o.den_;
        }
    }
    if (sign > 0)
        num_ += other;
    else
        num_ -= other;
    // A sum that cancels out drops its scale and denominator too, so later steps do not carry
    // them.
    if (isZero()) clear();
}

void ExactFraction::multiply(const ExactFraction& o) {
    if (isZero() || o.isZero()) return clear();
    num_ *= o.num_;
    if (o.hasDenominator()) {
        if (hasDenominator())
            den_ *= o.den_;
        else
            den_ = o.den_;
    }
    scale_ += o.scale_;
}

void ExactFraction::multiply(const Decimal& o) {
    if (isZero() || o.isZero()) return clear();
    num_ *= o.units();
    scale_ += o.scale();
}

void ExactFraction::divide(const ExactFraction& o) {
    if (o.isZero()) throw DecimalError("Decimal division by zero");
    // With a denominator, num_ changes before o.num_ is read: 3/4 divided by itself without the
    // copy would give 12/48 instead of 12/12.
    if (&o == this) {
        const ExactFraction copy = o;
        divide(copy);
        return;
    }
    if (isZero()) return clear();
    // (n / (d 10^s)) / (on / (od 10^os)) = n od 10^os / (d on 10^s), the sign kept in the
    // numerator.
    if (o.hasDenominator()) num_ *= o.den_;
    if (hasDenominator())
        den_ *= o.num_;
    else
        den_ = o.num_;
    if (den_.sign() < 0) {
        num_ = -num_;
        den_ = -den_;
    }
    // scale_ never goes below zero here: the excess becomes a factor of num_. For 1.5 / 0.25, 15
    // becomes 150 over 25 at scale 0.
    if (o.scale_ >= scale_) {
        timesPow10(num_, o.scale_ - scale_);
        scale_ = 0;
    } else {
        scale_ -= o.scale_;
    }
    // Back to the form without a denominator, which toDecimal can shorten digit by digit.
    if (den_ == 1) den_ = 0;
}

std::optional<Decimal> ExactFraction::rounded(int decimals, Rounding mode) const {
    // A count out of range is moved to the nearest limit, not refused.
    decimals = std::clamp(decimals, 0, Decimal::MaxScale);
    if (isZero()) return Decimal::fromUnits(0, decimals);
    const int sign = this->sign();
    // The magnitude at `decimals` cut towards zero, and how the rest compares with half a unit.
    Integer whole = abs(num_);
    // -1 is less than half a unit, or nothing left over; 0 is a tie; 1 is more than half.
    int half = -1;
    if (hasDenominator() || decimals < scale_) {
        // 2.345 to two decimals: 2345 by a unit of 10 leaves 234 and a rest of 5, which doubled
        // equals the unit. That is a tie, and HalfAwayFromZero makes it 2.35.
        Integer unit = denominator();
        timesPow10(unit, std::max(0, scale_ - decimals));
        timesPow10(whole, std::max(0, decimals - scale_));
        Integer quotient, rest;
        divide_qr(whole, unit, quotient, rest);
        whole = std::move(quotient);
        rest <<= 1;
        half = rest > unit ? 1 : (rest < unit ? -1 : 0);
    } else {
        timesPow10(whole, decimals - scale_);
    }
    if (whole > std::numeric_limits<u64>::max()) return std::nullopt;
    u64 q = whole.convert_to<u64>();
    // The magnitude is what gets raised, so HalfUp leaves a negative tie as it is: up means
    // towards zero there.
    const bool up = mode == Rounding::HalfAwayFromZero ? half >= 0
                    : mode == Rounding::HalfUp         ? (sign > 0 ? half >= 0 : half > 0)
                                                       : false;
    if (up) {
        if (q == std::numeric_limits<u64>::max()) return std::nullopt;
        ++q;
    }
    // The negative side reaches one further, to 2^63. Subtracting from an unsigned zero gives that
    // value too, where negating it as a signed number would overflow.
    const u64 limit = sign < 0 ? u64(1) << 63 : u64(std::numeric_limits<std::int64_t>::max());
    if (q > limit) return std::nullopt;
    const std::int64_t units =
        sign < 0 ? static_cast<std::int64_t>(u64(0) - q) : static_cast<std::int64_t>(q);
    return Decimal::fromUnits(units, decimals);
}

Decimal ExactFraction::round(int decimals, Rounding mode) const {
    if (auto r = rounded(decimals, mode)) return *r;
    throw DecimalError("Decimal overflow in rounding");
}

Decimal ExactFraction::toDecimal() const {
    if (!hasDenominator()) {
        // A power of ten: its trailing zero decimals dropped, the value itself when it fits.
        Integer digits = num_, quotient, rest;
        int scale = scale_;
        // 12500 at scale 4 becomes 125 at scale 2. A product with more decimals than MaxScale may
        // fit exactly once its zeros are gone.
        for (; scale > 0; --scale) {
            divide_qr(digits, Integer(10), quotient, rest);
            if (!rest.is_zero()) break;
            digits = std::move(quotient);
        }
        if (scale <= Decimal::MaxScale && digits >= std::numeric_limits<std::int64_t>::min() &&
            digits <= std::numeric_limits<std::int64_t>::max())
            return Decimal::fromUnits(digits.convert_to<std::int64_t>(), scale);
    }
    // Fewer decimals leave more room for the whole part. Each attempt starts from the exact value,
    // so nothing is rounded twice.
    for (int decimals = Decimal::MaxScale; decimals >= 0; --decimals)
        if (auto r = rounded(decimals)) return r->normalized();
    throw DecimalError("Decimal overflow in rounding");
}

std::optional<Decimal> ExactFraction::exact() const {
    for (int decimals = Decimal::MaxScale; decimals >= 0; --decimals)
        if (auto r = rounded(decimals)) {
            // The first count that fits is the finest; if the value is not exact there, fewer
            // decimals cannot hold it either.
            if (!(*this - ExactFraction(*r)).isZero()) return std::nullopt;
            return r->normalized();
        }
    return std::nullopt;
}

} // namespace quarvo
