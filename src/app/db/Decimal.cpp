#include "app/db/Decimal.h"

#include <cmath>
#include <limits>

namespace quarvo {

namespace {

using i128 = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

i128 pow10(int n) {
    i128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

bool fits(i128 v) { return v >= kMin && v <= kMax; }

// v / 10^n rounded half away from zero.
i128 roundDiv(i128 v, i128 d) {
    i128 q = v / d;
    i128 r = v % d;
    if (r < 0) r = -r;
    if (r * 2 >= d) q += (v < 0 ? -1 : 1);
    return q;
}

Decimal make(i128 units, int scale, const char* op) {
    // Keep the value if it fits; otherwise give up decimals above the operands' need.
    if (!fits(units)) throw DecimalError(std::string("Decimal overflow in ") + op);
    return Decimal::fromUnits(static_cast<std::int64_t>(units), scale);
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
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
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
    // Go through the shortest decimal text so that 0.1 becomes exactly 0.1.
    QString t = QString::number(v, 'f', scale);
    return fromString(t);
}

Decimal Decimal::abs() const { return units_ < 0 ? -*this : *this; }

Decimal Decimal::round(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > MaxScale) decimals = MaxScale;
    if (decimals >= scale_) return make((i128)units_ * pow10(decimals - scale_), decimals, "round");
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

std::int64_t Decimal::toInt64() const { return static_cast<std::int64_t>(units_ / (std::int64_t)pow10(scale_)); }

double Decimal::toDouble() const { return toString().toDouble(); }

QString Decimal::toString() const {
    i128 v = units_;
    bool neg = v < 0;
    if (neg) v = -v;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    while ((int)digits.size() <= scale_) digits.insert(digits.begin(), '0');
    if (scale_ > 0) digits.insert(digits.end() - scale_, '.');
    if (neg) digits.insert(digits.begin(), '-');
    return QString::fromLatin1(digits.c_str());
}

QString Decimal::toString(int decimals) const { return round(decimals).toString(); }

Decimal Decimal::operator-() const {
    if (units_ == kMin) throw DecimalError("Decimal overflow in negation");
    return fromUnits(-units_, scale_);
}

Decimal Decimal::operator+(const Decimal& o) const {
    int s = std::max(scale_, o.scale_);
    i128 a = (i128)units_ * pow10(s - scale_);
    i128 b = (i128)o.units_ * pow10(s - o.scale_);
    return make(a + b, s, "addition");
}

Decimal Decimal::operator-(const Decimal& o) const {
    int s = std::max(scale_, o.scale_);
    i128 a = (i128)units_ * pow10(s - scale_);
    i128 b = (i128)o.units_ * pow10(s - o.scale_);
    return make(a - b, s, "subtraction");
}

Decimal Decimal::operator*(const Decimal& o) const {
    i128 p = (i128)units_ * (i128)o.units_;
    int s = scale_ + o.scale_;
    // Give up surplus decimals (rounding) until the product fits, never below the operands' own.
    int floor = std::max(scale_, o.scale_);
    while (s > MaxScale || (!fits(p) && s > floor)) {
        p = roundDiv(p, 10);
        --s;
    }
    return make(p, s, "multiplication");
}

Decimal Decimal::operator/(const Decimal& o) const {
    return divide(*this, o, std::max({DefaultDivScale, scale_, o.scale_}));
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, int scale) {
    if (b.units_ == 0) throw DecimalError("Decimal division by zero");
    if (scale < 0) scale = 0;
    if (scale > MaxScale) scale = MaxScale;
    // a.u/10^as / (b.u/10^bs) * 10^scale = a.u * 10^(scale + bs - as) / b.u
    int shift = scale + b.scale_ - a.scale_;
    i128 num = a.units_;
    i128 den = b.units_;
    if (shift >= 0) {
        i128 p = pow10(shift);
        if (num != 0 && (num > ((i128)1 << 100) / p || -num > ((i128)1 << 100) / p))
            throw DecimalError("Decimal overflow in division");
        num *= p;
    } else {
        den *= pow10(-shift);
    }
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return make(roundDiv(num, den), scale, "division");
}

int Decimal::compare(const Decimal& a, const Decimal& b) {
    int s = std::max(a.scale_, b.scale_);
    i128 x = (i128)a.units_ * pow10(s - a.scale_);
    i128 y = (i128)b.units_ * pow10(s - b.scale_);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace quarvo
