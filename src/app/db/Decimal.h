#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace quarvo {

// Thrown when an exact decimal operation would not fit in 64 bits or divides by zero.
class DecimalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Exact decimal number for money, prices, quantities and rates: a 64-bit integer of units
// and a scale (number of decimals, 0..18). NUMERIC/DECIMAL columns map to it one to one.
// Rounding is half away from zero, as the firm's currency rounding does it.
class Decimal {
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : units_(v), scale_(0) {}
    constexpr Decimal(long v) : units_(v), scale_(0) {}
    constexpr Decimal(long long v) : units_(v), scale_(0) {}

    static Decimal fromUnits(std::int64_t units, int scale);
    // "123.4567", "-0.0001", "+5", "12." ; blanks around are ignored. No thousands separators, no
    // exponent ("1e5") and no decimal comma ("1,5"): an operator's comma is turned into "." by the
    // caller. nullopt when not a number or when it does not fit.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString& text);
    // As parse(), but throws DecimalError on bad text.
    static Decimal fromString(const QString& text);
    // For values that arrive as binary floating point (old interfaces): the shortest text that
    // reads back as v (2.675, not 2.67499...), rounded half away from zero to scale.
    static Decimal fromDouble(double v, int scale);

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }

    bool isZero() const { return units_ == 0; }
    int sign() const { return units_ > 0 ? 1 : (units_ < 0 ? -1 : 0); }
    Decimal abs() const;

    // Rounded half away from zero to `decimals` places; the result has that scale.
    Decimal round(int decimals) const;
    // Cut (towards zero) to `decimals` places.
    Decimal truncate(int decimals) const;
    // Same value at a larger scale, or rounded to a smaller one.
    Decimal withScale(int scale) const { return round(scale); }
    // Drops trailing zero decimals.
    Decimal normalized() const;

    // Whole part, truncated towards zero.
    std::int64_t toInt64() const;
    // Only for display or for legacy float interfaces, never for sums.
    double toDouble() const;

    // Plain text with "." and exactly scale() decimals ("-0.0001", "12.50").
    QString toString() const;
    // Rounded to `decimals` places.
    QString toString(int decimals) const;

    Decimal operator-() const;
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    // Exact product rounded once to at most MaxScale decimals, to fewer when it would not fit but
    // never below the operands' significant ones; DecimalError when even that does not fit.
    Decimal operator*(const Decimal& o) const;
    // Division to DefaultDivScale decimals (or more when an operand has more), rounded once from
    // the exact quotient; fewer, never below the operands' significant ones, when it would not fit.
    Decimal operator/(const Decimal& o) const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

    // a / b rounded once to `scale` decimals; DecimalError when it does not fit.
    static Decimal divide(const Decimal& a, const Decimal& b, int scale);

    static constexpr int DefaultDivScale = 10;

    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        int c = compare(a, b);
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

private:
    static int compare(const Decimal& a, const Decimal& b);
    std::int64_t units_ = 0;
    int scale_ = 0;
};

} // namespace quarvo

Q_DECLARE_METATYPE(quarvo::Decimal)
