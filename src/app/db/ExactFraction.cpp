#include "app/db/ExactFraction.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace quarvo {

namespace {

using Limbs = ExactFraction::Limbs;
using u64 = std::uint64_t;

void trim(Limbs& a) {
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

Limbs fromU64(u64 v) {
    Limbs r;
    while (v != 0) {
        r.push_back(static_cast<std::uint32_t>(v));
        v >>= 32;
    }
    return r;
}

Limbs fromU128(unsigned __int128 v) {
    Limbs r;
    while (v != 0) {
        r.push_back(static_cast<std::uint32_t>(v));
        v >>= 32;
    }
    return r;
}

// a / d in place (d > 0); the remainder.
std::uint32_t divideSmall(Limbs& a, std::uint32_t d) {
    u64 rest = 0;
    for (size_t i = a.size(); i-- > 0;) {
        const u64 v = (rest << 32) | a[i];
        a[i] = static_cast<std::uint32_t>(v / d);
        rest = v % d;
    }
    while (!a.empty() && a.back() == 0)
        a.pop_back();
    return static_cast<std::uint32_t>(rest);
}

constexpr std::uint32_t SmallPow10[] = {1,      10,      100,      1000,      10000,
                                        100000, 1000000, 10000000, 100000000, 1000000000};

int compare(const Limbs& a, const Limbs& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

Limbs add(const Limbs& a, const Limbs& b) {
    const Limbs& longer = a.size() >= b.size() ? a : b;
    const Limbs& shorter = a.size() >= b.size() ? b : a;
    Limbs r(longer.size() + 1);
    u64 carry = 0;
    for (size_t i = 0; i < longer.size(); ++i) {
        carry += u64(longer[i]) + (i < shorter.size() ? shorter[i] : 0);
        r[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    r[longer.size()] = static_cast<std::uint32_t>(carry);
    trim(r);
    return r;
}

// a - b, a >= b.
Limbs subtract(const Limbs& a, const Limbs& b) {
    Limbs r(a.size());
    std::int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        std::int64_t d = std::int64_t(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
        borrow = d < 0 ? 1 : 0;
        r[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    trim(r);
    return r;
}

Limbs multiply(const Limbs& a, const Limbs& b) {
    if (a.empty() || b.empty()) return {};
    Limbs r(a.size() + b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        u64 carry = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            carry += u64(a[i]) * b[j] + r[i + j];
            r[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        r[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    trim(r);
    return r;
}

void multiplySmall(Limbs& a, std::uint32_t m) {
    u64 carry = 0;
    for (std::uint32_t& limb : a) {
        carry += u64(limb) * m;
        limb = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
}

// a x 10^n.
Limbs timesPow10(Limbs a, int n) {
    for (; n >= 9; n -= 9)
        multiplySmall(a, 1000000000u);
    if (n > 0) multiplySmall(a, SmallPow10[n]);
    trim(a);
    return a;
}

Limbs shiftedLeft(const Limbs& a, int bits) {
    if (a.empty()) return {};
    const int words = bits / 32, rest = bits % 32;
    Limbs r(a.size() + static_cast<size_t>(words) + 1);
    for (size_t i = 0; i < a.size(); ++i) {
        const u64 v = u64(a[i]) << rest;
        r[i + static_cast<size_t>(words)] |= static_cast<std::uint32_t>(v);
        r[i + static_cast<size_t>(words) + 1] |= static_cast<std::uint32_t>(v >> 32);
    }
    trim(r);
    return r;
}

void shiftRightOne(Limbs& a) {
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = (a[i] >> 1) | (i + 1 < a.size() ? (a[i + 1] << 31) : 0);
    trim(a);
}

// n / d with its remainder, d not zero, when the quotient is below 2^64; nullopt otherwise.
std::optional<std::pair<u64, Limbs>> divide(const Limbs& n, const Limbs& d) {
    if (compare(n, shiftedLeft(d, 64)) >= 0) return std::nullopt;
    Limbs rest = n;
    Limbs step = shiftedLeft(d, 63);
    u64 q = 0;
    for (int bit = 63; bit >= 0; --bit) {
        if (compare(rest, step) >= 0) {
            rest = subtract(rest, step);
            q |= u64(1) << bit;
        }
        shiftRightOne(step);
    }
    return std::make_pair(q, std::move(rest));
}

const Limbs& one() {
    static const Limbs v{1};
    return v;
}

const Limbs& orOne(const Limbs& den) {
    return den.empty() ? one() : den;
}

} // namespace

ExactFraction::ExactFraction(const Decimal& value) {
    const std::int64_t u = value.units();
    sign_ = u > 0 ? 1 : (u < 0 ? -1 : 0);
    // The magnitude of the smallest int64 is 2^63: taken as unsigned before it is negated.
    num_ = fromU64(u < 0 ? u64(0) - u64(u) : u64(u));
    scale_ = value.scale();
}

namespace {

// (100 x 10^s + sign x units) / 10^(s + 2): 1 plus or less the percent, exact.
ExactFraction::Limbs percentFactor(const Decimal& percent, int sign, int& factorSign) {
    __int128 hundred = 100;
    for (int i = 0; i < percent.scale(); ++i)
        hundred *= 10;
    const __int128 v = hundred + sign * static_cast<__int128>(percent.units());
    factorSign = v > 0 ? 1 : (v < 0 ? -1 : 0);
    return fromU128(static_cast<unsigned __int128>(v < 0 ? -v : v));
}

} // namespace

ExactFraction ExactFraction::lessPercent(const Decimal& percent) {
    ExactFraction r;
    r.num_ = percentFactor(percent, -1, r.sign_);
    r.scale_ = percent.scale() + 2;
    return r;
}

ExactFraction ExactFraction::plusPercent(const Decimal& percent) {
    ExactFraction r;
    r.num_ = percentFactor(percent, 1, r.sign_);
    r.scale_ = percent.scale() + 2;
    return r;
}

ExactFraction ExactFraction::operator-() const {
    ExactFraction r = *this;
    r.sign_ = -r.sign_;
    return r;
}

ExactFraction ExactFraction::plus(const ExactFraction& o) const {
    if (o.isZero()) return *this;
    if (isZero()) return o;
    // Over a common denominator: the powers of ten aligned, the other factors cross-multiplied
    // (sums of decimals, the usual case, have none).
    const int scale = std::max(scale_, o.scale_);
    Limbs a = timesPow10(num_, scale - scale_);
    Limbs b = timesPow10(o.num_, scale - o.scale_);
    Limbs den;
    if (compare(orOne(den_), orOne(o.den_)) == 0) {
        den = den_;
    } else {
        a = multiply(a, orOne(o.den_));
        b = multiply(b, orOne(den_));
        den = multiply(orOne(den_), orOne(o.den_));
    }
    ExactFraction r;
    r.scale_ = scale;
    r.den_ = compare(den, one()) == 0 ? Limbs{} : den;
    if (sign_ == o.sign_) {
        r.num_ = add(a, b);
        r.sign_ = sign_;
        return r;
    }
    const int c = compare(a, b);
    if (c == 0) return {};
    r.num_ = c > 0 ? subtract(a, b) : subtract(b, a);
    r.sign_ = c > 0 ? sign_ : o.sign_;
    return r;
}

ExactFraction ExactFraction::times(const ExactFraction& o) const {
    if (isZero() || o.isZero()) return {};
    ExactFraction r;
    r.sign_ = sign_ * o.sign_;
    r.num_ = multiply(num_, o.num_);
    if (!den_.empty() || !o.den_.empty()) r.den_ = multiply(orOne(den_), orOne(o.den_));
    r.scale_ = scale_ + o.scale_;
    return r;
}

ExactFraction ExactFraction::over(const ExactFraction& o) const {
    if (o.isZero()) throw DecimalError("Decimal division by zero");
    if (isZero()) return {};
    // (n / (d 10^s)) / (on / (od 10^os)) = n od 10^os / (d on 10^s).
    ExactFraction r;
    r.sign_ = sign_ * o.sign_;
    r.num_ = multiply(num_, orOne(o.den_));
    r.den_ = multiply(orOne(den_), o.num_);
    if (o.scale_ >= scale_) {
        r.num_ = timesPow10(r.num_, o.scale_ - scale_);
    } else {
        r.scale_ = scale_ - o.scale_;
    }
    if (compare(r.den_, one()) == 0) r.den_.clear();
    return r;
}

std::optional<Decimal> ExactFraction::rounded(int decimals, Rounding mode) const {
    decimals = std::clamp(decimals, 0, Decimal::MaxScale);
    if (isZero()) return Decimal::fromUnits(0, decimals);
    // The magnitude at `decimals` cut towards zero, and how the rest compares with half a unit.
    Limbs whole;
    int half = -1;
    if (den_.empty() && decimals >= scale_) {
        whole = timesPow10(num_, decimals - scale_);
    } else if (den_.empty()) {
        // A power of ten: the digits dropped tell the rest, the first of them against 5.
        whole = num_;
        bool sticky = false;
        for (int rest = scale_ - decimals - 1; rest > 0;) {
            const int step = std::min(rest, 9);
            sticky = divideSmall(whole, SmallPow10[step]) != 0 || sticky;
            rest -= step;
        }
        const std::uint32_t digit = divideSmall(whole, 10);
        half = digit > 5 ? 1 : (digit < 5 ? -1 : (sticky ? 1 : 0));
    } else {
        const Limbs d = timesPow10(den_, std::max(0, scale_ - decimals));
        auto qr = divide(timesPow10(num_, std::max(0, decimals - scale_)), d);
        if (!qr) return std::nullopt;
        whole = fromU64(qr->first);
        half = compare(shiftedLeft(qr->second, 1), d);
    }
    if (whole.size() > 2) return std::nullopt;
    u64 q = whole.empty() ? 0 : (whole.size() == 1 ? whole[0] : (u64(whole[1]) << 32 | whole[0]));
    const bool up = mode == Rounding::HalfAwayFromZero ? half >= 0
                    : mode == Rounding::HalfUp         ? (sign_ > 0 ? half >= 0 : half > 0)
                                                       : false;
    if (up) {
        if (q == std::numeric_limits<u64>::max()) return std::nullopt;
        ++q;
    }
    const u64 limit = sign_ < 0 ? u64(1) << 63 : u64(std::numeric_limits<std::int64_t>::max());
    if (q > limit) return std::nullopt;
    const std::int64_t units =
        sign_ < 0 ? static_cast<std::int64_t>(u64(0) - q) : static_cast<std::int64_t>(q);
    return Decimal::fromUnits(units, decimals);
}

Decimal ExactFraction::round(int decimals, Rounding mode) const {
    if (auto r = rounded(decimals, mode)) return *r;
    throw DecimalError("Decimal overflow in rounding");
}

Decimal ExactFraction::toDecimal() const {
    if (den_.empty()) {
        // A power of ten: its trailing zero decimals dropped, the value itself when it fits.
        Limbs digits = num_;
        int scale = scale_;
        for (Limbs shorter = digits; scale > 0 && divideSmall(shorter, 10) == 0; shorter = digits) {
            digits = shorter;
            --scale;
        }
        if (scale <= Decimal::MaxScale) {
            ExactFraction trimmed = *this;
            trimmed.num_ = digits;
            trimmed.scale_ = scale;
            if (auto r = trimmed.rounded(scale)) return *r;
        }
    }
    for (int decimals = Decimal::MaxScale; decimals >= 0; --decimals)
        if (auto r = rounded(decimals)) return r->normalized();
    throw DecimalError("Decimal overflow in rounding");
}

std::optional<Decimal> ExactFraction::exact() const {
    for (int decimals = Decimal::MaxScale; decimals >= 0; --decimals)
        if (auto r = rounded(decimals)) {
            if (!(*this - ExactFraction(*r)).isZero()) return std::nullopt;
            return r->normalized();
        }
    return std::nullopt;
}

} // namespace quarvo
