#include "app/db/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace quarvo {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// 10^n for n in 0..38, the most that 128 bits hold.
i128 pow10(int n) {
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

bool fits(i128 v) {
    return v >= kMin && v <= kMax;
}

// v / d (d > 0) rounded half away from zero.
i128 roundDiv(i128 v, i128 d) {
    i128 q = v / d;
    i128 r = v % d;
    if (r < 0) r = -r;
    if (r >= d - r) q += (v < 0 ? -1 : 1);
    return q;
}

// The quotient a / b at `scale` decimals, exact then rounded once half away from zero; nullopt
// when it does not fit in 64 bits. a.u * 10^shift can need 55 digits, so when the numerator
// is to be widened the quotient is found by long division, 18 digits a step.
std::optional<i128> quotient(const Decimal& a, const Decimal& b, int scale) {
    const bool neg = (a.units() < 0) != (b.units() < 0);
    const u128 limit = neg ? u128(1) << 63 : u128(kMax);
    u128 num = a.units() < 0 ? u128(-(i128)a.units()) : u128(a.units());
    u128 den = b.units() < 0 ? u128(-(i128)b.units()) : u128(b.units());
    // a.u/10^as / (b.u/10^bs) * 10^scale = a.u * 10^shift / b.u; shift >= -MaxScale.
    int shift = scale + b.scale() - a.scale();
    if (shift < 0) {
        den *= u128(pow10(-shift));
        shift = 0;
    }
    u128 q = num / den;
    u128 r = num % den;
    while (shift > 0) {
        if (q > limit) return std::nullopt;
        const int k = std::min(shift, 18);
        const u128 p = u128(pow10(k));
        // r < den <= 2^63, so r * 10^18 stays below 2^127.
        q = q * p + r * p / den;
        r = r * p % den;
        shift -= k;
    }
    if (r >= den - r) ++q;
    if (q > limit) return std::nullopt;
    return neg ? -(i128)q : (i128)q;
}

// Decimals that carry a digit: trailing zeros are not worth an overflow.
int significantScale(const Decimal& d) {
    return d.normalized().scale();
}

Decimal make(i128 units, int scale, const char* op) {
    if (!fits(units)) throw DecimalError(std::string("Decimal overflow in ") + op);
    return Decimal::fromUnits(static_cast<std::int64_t>(units), scale);
}

// a + b or a - b, exact: at the wider operand's scale, or, when that does not fit, at the
// widest scale that does, giving up only trailing zeros of the result (9.223372036854775810 is
// kept as 9.22337203685477581).
Decimal sum(const Decimal& a, const Decimal& b, bool subtract) {
    const int wide = std::max(a.scale(), b.scale());
    const i128 x = (i128)a.units() * pow10(wide - a.scale());
    const i128 y = (i128)b.units() * pow10(wide - b.scale());
    i128 v = subtract ? x - y : x + y;
    for (int s = wide; s >= 0; --s) {
        if (fits(v)) return Decimal::fromUnits(static_cast<std::int64_t>(v), s);
        if (v % 10 != 0) break;
        v /= 10;
    }
    throw DecimalError(subtract ? "Decimal overflow in subtraction" : "Decimal overflow in addition");
}

} // namespace

Decimal Decimal::fromUnits(std::int64_t units, int scale) {
    if (scale < 0 || scale > MaxScale) throw DecimalError("Decimal scale out of range");
    Decimal d;
    d.units_ = units;
    d.scale_ = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    bool neg = false;
    if (s.front() == '+' || s.front() == '-') {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    i128 v = 0;
    int scale = 0;
    bool dot = false;
    int digits = 0;
    for (char c : s) {
        if (c == '.') {
            if (dot) return std::nullopt;
            dot = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        if (dot) {
            if (scale == MaxScale) return std::nullopt;
            ++scale;
        }
        v = v * 10 + (c - '0');
        ++digits;
        if (v > (i128)kMax + 1) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    if (neg) v = -v;
    if (!fits(v)) return std::nullopt;
    return fromUnits(static_cast<std::int64_t>(v), scale);
}

std::optional<Decimal> Decimal::parse(const QString& text) {
    QByteArray b = text.toLatin1();
    return parse(std::string_view(b.constData(), static_cast<size_t>(b.size())));
}

Decimal Decimal::fromString(const QString& text) {
    auto d = parse(text);
    if (!d) throw DecimalError("Numero non valido: " + text.toStdString());
    return *d;
}

Decimal Decimal::fromDouble(double v, int scale) {
    if (!std::isfinite(v)) throw DecimalError("Decimal from a non-finite number");
    if (scale < 0) scale = 0;
    if (scale > MaxScale) scale = MaxScale;
    // The shortest text that reads back as v ("2.675e+00"), so that 2.675 is 2.675 and not
    // the binary 2.67499999..., then one rounding to scale.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (res.ec != std::errc()) throw DecimalError("Decimal from an unprintable number");
    const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    const size_t e = text.find('e');
    i128 digits = 0;
    int count = 0;
    for (char c : text.substr(0, e)) {
        if (c < '0' || c > '9') continue;
        digits = digits * 10 + (c - '0');
        ++count;
    }
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    if (v < 0) digits = -digits;
    // v = digits * 10^(exponent - count + 1); at most 17 digits, so 10^19 and up cannot fit and
    // 10^-19 and below rounds to zero.
    const int shift = exponent - count + 1 + scale;
    i128 units = 0;
    if (shift >= 0) {
        if (shift > 19 && digits != 0) throw DecimalError("Decimal overflow from a double");
        units = digits * pow10(shift);
    } else if (shift > -19) {
        units = roundDiv(digits, pow10(-shift));
    }
    return make(units, scale, "conversion from a double");
}

Decimal Decimal::abs() const {
    return units_ < 0 ? -*this : *this;
}

Decimal Decimal::round(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > MaxScale) decimals = MaxScale;
    if (decimals >= scale_) {
        // Fewer decimals than asked: already rounded. It is widened only as far as 64 bits hold
        // (13155475003371 keeps 5 of 6 zero decimals), never refused.
        const int widen = decimals - scale_;
        int s = scale_;
        while (s - scale_ < widen && fits((i128)units_ * pow10(s - scale_ + 1)))
            ++s;
        return fromUnits(static_cast<std::int64_t>((i128)units_ * pow10(s - scale_)), s);
    }
    return make(roundDiv(units_, pow10(scale_ - decimals)), decimals, "round");
}

Decimal Decimal::truncate(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals >= scale_) return round(decimals);
    return make((i128)units_ / pow10(scale_ - decimals), decimals, "truncate");
}

Decimal Decimal::normalized() const {
    Decimal d = *this;
    while (d.scale_ > 0 && d.units_ % 10 == 0) {
        d.units_ /= 10;
        --d.scale_;
    }
    return d;
}

std::int64_t Decimal::toInt64() const {
    return static_cast<std::int64_t>(units_ / (std::int64_t)pow10(scale_));
}

double Decimal::toDouble() const {
    return toString().toDouble();
}

QString Decimal::toString() const {
    i128 v = units_;
    bool neg = v < 0;
    if (neg) v = -v;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    while ((int)digits.size() <= scale_)
        digits.insert(digits.begin(), '0');
    if (scale_ > 0) digits.insert(digits.end() - scale_, '.');
    if (neg) digits.insert(digits.begin(), '-');
    return QString::fromLatin1(digits.c_str());
}

QString Decimal::toString(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > MaxScale) decimals = MaxScale;
    // A value that already has no more decimals is written as it is, then padded with zeros:
    // widening it first could overflow where the text would not.
    const Decimal r = decimals < scale_ ? round(decimals) : *this;
    QString text = r.toString();
    if (r.scale_ < decimals) {
        if (r.scale_ == 0) text += QLatin1Char('.');
        text += QString(decimals - r.scale_, QLatin1Char('0'));
    }
    return text;
}

Decimal Decimal::operator-() const {
    if (units_ == kMin) throw DecimalError("Decimal overflow in negation");
    return fromUnits(-units_, scale_);
}

Decimal Decimal::operator+(const Decimal& o) const {
    return sum(*this, o, false);
}

Decimal Decimal::operator-(const Decimal& o) const {
    return sum(*this, o, true);
}

Decimal Decimal::operator*(const Decimal& o) const {
    // Exact in 128 bits; surplus decimals are given up until the product fits, never an
    // operand's significant one, and the exact product is rounded once.
    const i128 p = (i128)units_ * (i128)o.units_;
    const int exact = scale_ + o.scale_;
    const int floor = std::max(significantScale(*this), significantScale(o));
    for (int s = std::min(exact, MaxScale); s >= floor; --s) {
        const i128 v = s == exact ? p : roundDiv(p, pow10(exact - s));
        if (fits(v)) return fromUnits(static_cast<std::int64_t>(v), s);
    }
    throw DecimalError("Decimal overflow in multiplication");
}

Decimal Decimal::operator/(const Decimal& o) const {
    if (o.units_ == 0) throw DecimalError("Decimal division by zero");
    // As for products: decimals beyond the operands' significant ones go when they do not fit.
    const int floor = std::max(significantScale(*this), significantScale(o));
    for (int s = std::max({DefaultDivScale, scale_, o.scale_}); s >= floor; --s) {
        if (auto q = quotient(*this, o, s)) return fromUnits(static_cast<std::int64_t>(*q), s);
    }
    throw DecimalError("Decimal overflow in division");
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, int scale) {
    if (b.units_ == 0) throw DecimalError("Decimal division by zero");
    if (scale < 0) scale = 0;
    if (scale > MaxScale) scale = MaxScale;
    auto q = quotient(a, b, scale);
    if (!q) throw DecimalError("Decimal overflow in division");
    return fromUnits(static_cast<std::int64_t>(*q), scale);
}

int Decimal::compare(const Decimal& a, const Decimal& b) {
    int s = std::max(a.scale_, b.scale_);
    i128 x = (i128)a.units_ * pow10(s - a.scale_);
    i128 y = (i128)b.units_ * pow10(s - b.scale_);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace quarvo
