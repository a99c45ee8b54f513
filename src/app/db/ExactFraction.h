#pragma once

#include "app/db/Decimal.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <memory>
#include <optional>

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
    // A signed integer of any length (Boost.Multiprecision), its first 256 bits held in the value
    // itself: a line of the columns' widest figures (a price and a quantity of 18 digits, five
    // discounts up to 100 %) is computed without touching the heap; a longer value goes on to it,
    // never cut.
    using Integer = boost::multiprecision::number<
        boost::multiprecision::cpp_int_backend<256, 0, boost::multiprecision::signed_magnitude,
                                               boost::multiprecision::unchecked,
                                               std::allocator<boost::multiprecision::limb_type>>,
        boost::multiprecision::et_off>;

    ExactFraction() = default;
    ExactFraction(const Decimal& value); // NOLINT(google-explicit-constructor): a decimal is exact

    // 1 - percent / 100 (a discount) and 1 + percent / 100 (a VAT rate, a markup).
    static ExactFraction lessPercent(const Decimal& percent);
    static ExactFraction plusPercent(const Decimal& percent);

    bool isZero() const { return num_.sign() == 0; }
    int sign() const { return num_.sign(); }

    ExactFraction operator-() const;
    // Either side may be a Decimal. Division by zero is a DecimalError.
    friend ExactFraction operator+(ExactFraction a, const ExactFraction& b) {
        a.add(b, 1);
        return a;
    }
    friend ExactFraction operator-(ExactFraction a, const ExactFraction& b) {
        a.add(b, -1);
        return a;
    }
    friend ExactFraction operator*(ExactFraction a, const ExactFraction& b) {
        a.multiply(b);
        return a;
    }
    friend ExactFraction operator*(ExactFraction a, const Decimal& b) {
        a.multiply(b);
        return a;
    }
    friend ExactFraction operator/(ExactFraction a, const ExactFraction& b) {
        a.divide(b);
        return a;
    }
    ExactFraction& operator+=(const ExactFraction& o) {
        add(o, 1);
        return *this;
    }
    ExactFraction& operator-=(const ExactFraction& o) {
        add(o, -1);
        return *this;
    }
    ExactFraction& operator*=(const ExactFraction& o) {
        multiply(o);
        return *this;
    }

    // Rounded once to `decimals` places (0..MaxScale); nullopt when that does not fit a Decimal.
    std::optional<Decimal> rounded(int decimals, Rounding mode = Rounding::HalfAwayFromZero) const;
    // As rounded(); DecimalError when the result does not fit.
    Decimal round(int decimals, Rounding mode = Rounding::HalfAwayFromZero) const;
    // The value itself when a Decimal holds it (trailing zeros dropped), otherwise rounded once to
    // the most decimals that fit; DecimalError when not even its whole part fits.
    Decimal toDecimal() const;
    // The value itself when a Decimal holds it exactly; nullopt otherwise.
    std::optional<Decimal> exact() const;

private:
    static ExactFraction percentFactor(const Decimal& percent, int sign);
    // In place: a chain of products or a running total copies no value.
    void add(const ExactFraction& o, int sign);
    void multiply(const ExactFraction& o);
    void multiply(const Decimal& o);
    void divide(const ExactFraction& o);
    void clear();
    bool hasDenominator() const { return den_.sign() != 0; }
    const Integer& denominator() const;

    // num_ / (den_ x 10^scale_), den_ positive; den_ 0 stands for 1, so that a decimal, and a
    // product or sum of decimals, never sets it. Nothing is reduced: a product of decimals only
    // grows its power of ten, and a quotient is rounded straight after it is taken.
    Integer num_;
    Integer den_;
    int scale_ = 0;
};

} // namespace quarvo
