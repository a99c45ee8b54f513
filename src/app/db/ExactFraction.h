#pragma once

#include "app/db/Decimal.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quarvo {

// How an exact value is brought to a number of decimals.
enum class Rounding {
    HalfAwayFromZero, // the firm's currency rounding, as Decimal::round
    HalfUp,           // a tie goes up: 0.25 gives 0.3, -0.25 gives -0.2
    TowardZero,       // cut
};

// An exact value made from decimals by products, quotients and sums, with as many digits as it
// needs, rounded once when it is taken out. It is for a figure that is rounded straight after it
// is computed: a line's amount, a price after its discounts, a total of such figures. Decimal's
// own product keeps what 64 bits hold, and a price of five decimals less three discounts of two
// times a quantity of four needs 27 decimals before it is rounded.
class ExactFraction {
public:
    ExactFraction() = default;
    ExactFraction(const Decimal& value); // NOLINT(google-explicit-constructor): a decimal is exact

    // 1 - percent / 100 (a discount) and 1 + percent / 100 (a VAT rate, a markup).
    static ExactFraction lessPercent(const Decimal& percent);
    static ExactFraction plusPercent(const Decimal& percent);

    bool isZero() const { return sign_ == 0; }
    int sign() const { return sign_; }

    ExactFraction operator-() const;
    // Either side may be a Decimal. Division by zero is a DecimalError.
    friend ExactFraction operator+(const ExactFraction& a, const ExactFraction& b) { return a.plus(b); }
    friend ExactFraction operator-(const ExactFraction& a, const ExactFraction& b) { return a.plus(-b); }
    friend ExactFraction operator*(const ExactFraction& a, const ExactFraction& b) { return a.times(b); }
    friend ExactFraction operator/(const ExactFraction& a, const ExactFraction& b) { return a.over(b); }
    ExactFraction& operator+=(const ExactFraction& o) { return *this = plus(o); }
    ExactFraction& operator-=(const ExactFraction& o) { return *this = plus(-o); }
    ExactFraction& operator*=(const ExactFraction& o) { return *this = times(o); }

    // Rounded once to `decimals` places (0..MaxScale); nullopt when that does not fit a Decimal.
    std::optional<Decimal> rounded(int decimals, Rounding mode = Rounding::HalfAwayFromZero) const;
    // As rounded(); DecimalError when the result does not fit.
    Decimal round(int decimals, Rounding mode = Rounding::HalfAwayFromZero) const;
    // The value itself when a Decimal holds it (trailing zeros dropped), otherwise rounded once to
    // the most decimals that fit; DecimalError when not even its whole part fits.
    Decimal toDecimal() const;
    // The value itself when a Decimal holds it exactly; nullopt otherwise.
    std::optional<Decimal> exact() const;

    // Unsigned digits in base 2^32, least significant first, no leading zero limb.
    using Limbs = std::vector<std::uint32_t>;

private:
    ExactFraction plus(const ExactFraction& o) const;
    ExactFraction times(const ExactFraction& o) const;
    ExactFraction over(const ExactFraction& o) const;

    // sign_ x num_ / (den_ x 10^scale_); den_ empty stands for 1.
    int sign_ = 0;
    Limbs num_;
    Limbs den_;
    int scale_ = 0;
};

} // namespace quarvo
