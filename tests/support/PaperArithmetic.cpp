/*
 * Keeps numbers as lists of decimal digits beside a sign and a scale, so sums and products are
 * exact and precision is lost only where a result is rounded. Decimals are taken apart into
 * digits, discounts become factors, the factors are multiplied out, and the text step rounds and
 * places the point. On top of this, a seeded generator draws lines, and the checking loop feeds
 * each one to a road and an oracle and compares their texts. The helpers take the least
 * significant digit first, and zero is normally the empty list.
 */
#include "support/PaperArithmetic.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>

namespace quarvo::test {

namespace {

// The most significant digit sits at the back, so leading zeros are popped from there; a list of
// nothing but zeros ends up empty, the form the zero tests in the operators look for.
void dropLeadingZeros(std::vector<int>& digits) {
    while (!digits.empty() && digits.back() == 0)
        digits.pop_back();
}

// 120 gives {0, 2, 1}; 0 never enters the loop and gives the empty list.
std::vector<int> digitsOf(std::uint64_t v) {
    std::vector<int> out;
    for (; v != 0; v /= 10)
        out.push_back(static_cast<int>(v % 10));
    return out;
}

// The digits with `zeros` more decimals (the same value at a larger scale).
std::vector<int> widened(const std::vector<int>& digits, int zeros) {
    // New decimals are low digits, so the zeros go in front: 25 with two more becomes {0, 0, 5,
    // 2}. A zero widened this way is no longer empty, so leading zeros have to be dropped again
    // afterwards.
    std::vector<int> out(static_cast<size_t>(zeros), 0);
    out.insert(out.end(), digits.begin(), digits.end());
    return out;
}

int compareDigits(const std::vector<int>& a, const std::vector<int>& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

std::vector<int> addDigits(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<int> out;
    int carry = 0;
    // A carry left after the longer number runs out keeps the loop going for one more digit: 99 +
    // 1 gives {0, 0, 1}.
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int d = (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0) + carry;
        out.push_back(d % 10);
        carry = d / 10;
    }
    dropLeadingZeros(out);
    return out;
}

// a - b with a >= b.
std::vector<int> subtractDigits(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<int> out;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int d = a[i] - (i < b.size() ? b[i] : 0) - borrow;
        // A negative column takes ten from the next one: 100 - 1 goes 9, 9, 0, and the last 0 is
        // then dropped. With a < b the final borrow would be lost, hence the precondition.
        borrow = d < 0;
        out.push_back(d < 0 ? d + 10 : d);
    }
    dropLeadingZeros(out);
    return out;
}

} // namespace

PaperNumber PaperNumber::of(const Decimal& value) {
    PaperNumber n;
    const std::int64_t units = value.units();
    n.negative = units < 0;
    // The negation is done unsigned, because the lowest 64-bit value has no positive counterpart
    // and negating it signed would overflow.
    n.digits = digitsOf(units < 0 ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units));
    n.scale = value.scale();
    return n;
}

PaperNumber PaperNumber::lessPercent(const Decimal& percent) {
    // 100 at the percent's scale, less the percent: the digits of (100 - percent), two more decimals.
    const PaperNumber p = of(percent);
    PaperNumber hundred;
    // {0, 0, 1} is 100. For 12.50% at scale 2 this makes 10000, from which 1250 is taken to leave
    // 8750.
    hundred.digits = widened({0, 0, 1}, p.scale);
    hundred.scale = p.scale;
    PaperNumber minus = p;
    // Zero carries no sign, so a 0% discount stays a plain 100 + 0; a negative percent turns
    // positive and raises the factor above 1.
    minus.negative = !p.negative && !p.digits.empty();
    PaperNumber out = hundred + minus;
    // Moving the point two places divides by 100 without touching the digits: 8750 at scale 4 is
    // 0.8750.
    out.scale += 2;
    return out;
}

PaperNumber operator*(const PaperNumber& a, const PaperNumber& b) {
    PaperNumber out;
    if (a.digits.empty() || b.digits.empty()) return out;
    // Each cell gathers its whole column of products before the carries are resolved in a separate
    // pass; the highest index, i + j, stays below the sum of the two lengths.
    std::vector<int> cells(a.digits.size() + b.digits.size(), 0);
    for (size_t i = 0; i < a.digits.size(); ++i)
        for (size_t j = 0; j < b.digits.size(); ++j)
            cells[i + j] += a.digits[i] * b.digits[j];
    int carry = 0;
    for (int& c : cells) {
        c += carry;
        carry = c / 10;
        c %= 10;
    }
    while (carry) {
        cells.push_back(carry % 10);
        carry /= 10;
    }
    dropLeadingZeros(cells);
    out.digits = cells;
    out.negative = a.negative != b.negative;
    // Decimals add up in a product: 1.5 x 0.25 is 15 x 25 = 375 at scale 3, that is 0.375.
    out.scale = a.scale + b.scale;
    return out;
}

PaperNumber operator+(const PaperNumber& a, const PaperNumber& b) {
    // Both sides are brought to the larger scale first, so that equal positions mean equal powers
    // of ten and nothing is rounded.
    const int scale = std::max(a.scale, b.scale);
    const std::vector<int> x = widened(a.digits, scale - a.scale);
    const std::vector<int> y = widened(b.digits, scale - b.scale);
    PaperNumber out;
    out.scale = scale;
    if (a.negative == b.negative) {
        out.digits = addDigits(x, y);
        out.negative = a.negative;
    } else if (compareDigits(x, y) >= 0) {
        out.digits = subtractDigits(x, y);
        out.negative = a.negative;
    } else {
        out.digits = subtractDigits(y, x);
        out.negative = b.negative;
    }
    dropLeadingZeros(out.digits);
    // -5 + 5 would otherwise keep the minus of its first operand.
    if (out.digits.empty()) out.negative = false;
    return out;
}

std::string PaperText(const PaperNumber& n, int decimals, bool cut) {
    std::vector<int> digits = n.digits;
    if (decimals >= n.scale) {
        digits = widened(digits, decimals - n.scale);
    } else {
        const size_t dropped = static_cast<size_t>(n.scale - decimals);
        // The digit at dropped - 1 is the first one cut off. 12.345 to two decimals drops the 5,
        // so 1234 becomes 1235. The sign plays no part, which sends halves away from zero. When
        // more places are dropped than there are digits, as for 0.004 to one decimal, that first
        // digit is an implied zero and nothing is added.
        const bool up = !cut && dropped <= digits.size() && digits[dropped - 1] >= 5;
        digits.erase(digits.begin(),
                     digits.begin() + static_cast<std::ptrdiff_t>(std::min(dropped, digits.size())));
        if (up) digits = addDigits(digits, {1});
    }
    dropLeadingZeros(digits);
    // At least one digit must stand before the point: {5} at two decimals is filled up to {5, 0,
    // 0} and reads 0.05.
    while (static_cast<int>(digits.size()) <= decimals)
        digits.push_back(0);
    std::string text;
    // Judged after rounding, so that -0.004 at two decimals reads 0.00 without a minus.
    const bool zero = std::all_of(digits.begin(), digits.end(), [](int d) { return d == 0; });
    if (n.negative && !zero) text += '-';
    for (size_t i = digits.size(); i-- > 0;) {
        text += static_cast<char>('0' + digits[i]);
        if (decimals > 0 && i == static_cast<size_t>(decimals)) text += '.';
    }
    return text;
}

Decimal PaperRounded(const PaperNumber& n, int decimals) {
    return Decimal::fromString(QString::fromStdString(PaperText(n, decimals)));
}

std::string PaperLineAmount(const Decimal& price, const std::vector<Decimal>& discounts,
                            const Decimal& quantity, int decimals) {
    // Nothing is rounded before the final text: 10 less 50% and 10%, times 3, stays exact up to
    // 13.50.
    PaperNumber n = PaperNumber::of(price);
    for (const Decimal& d : discounts)
        n = n * PaperNumber::lessPercent(d);
    return PaperText(n * PaperNumber::of(quantity), decimals);
}

std::string PaperSteppedAmount(const RandomLine& line, std::optional<int> list, std::optional<int> step,
                               std::optional<int> net, int amount) {
    // Each rounding feeds the next step, so the result can differ from rounding once: 0.05 less
    // 50% is 0.025, rounded to 0.03 at two decimals, and times 100 gives 3.00 instead of 2.50. A
    // step without a value carries the exact price on.
    PaperNumber price = PaperNumber::of(line.price);
    if (list) price = PaperNumber::of(PaperRounded(price, *list));
    for (const Decimal& d : line.discounts) {
        price = price * PaperNumber::lessPercent(d);
        if (step) price = PaperNumber::of(PaperRounded(price, *step));
    }
    if (net) price = PaperNumber::of(PaperRounded(price, *net));
    return PaperText(price * PaperNumber::of(line.quantity), amount);
}

std::string RandomLine::text() const {
    std::string out = quantity.toString().toStdString() + " x " + price.toString().toStdString();
    for (const Decimal& d : discounts)
        out += " -" + d.toString().toStdString() + "%";
    return out;
}

// The same seed gives the same lines as long as the draws keep their number and order; an added or
// moved draw changes what follows it.
RandomLine RandomLines::next(int discounts) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> priceDecimals(0, 5), quantityDecimals(0, 4);
    std::uniform_int_distribution<std::int64_t> percent(1, 6000);
    RandomLine line;
    double factor = 1;
    for (int k = 0; k < discounts; ++k) {
        // About three discounts in ten are zero; the others run from 0.01% to 60.00%, so the
        // factor divided by below stays above zero.
        const Decimal d = unit(rng_) < 0.3 ? Decimal::fromUnits(0, 2) : Decimal::fromUnits(percent(rng_), 2);
        factor *= 1 - d.toDouble() / 100;
        line.discounts.push_back(d);
    }
    // The amount and the quantity spread evenly over their orders of magnitude; the price follows.
    const double amount = std::pow(10.0, -2 + 11 * unit(rng_));
    const int qs = quantityDecimals(rng_);
    // At least one unit of the last decimal, so that the quantity does not round to zero.
    const double quantity = std::max(std::pow(10.0, -qs), std::pow(10.0, -2 + 8 * unit(rng_)));
    const std::int64_t qtyUnits = std::max<std::int64_t>(1, std::llround(quantity * std::pow(10.0, qs)));
    const int ps = priceDecimals(rng_);
    // Worked back from the quantity as rounded, so the line lands near the drawn amount: 90 over 2
    // pieces and a factor of 0.9 gives a price of 50.
    const double price = amount / (static_cast<double>(qtyUnits) / std::pow(10.0, qs)) / factor;
    const std::int64_t priceUnits =
        std::clamp<std::int64_t>(std::llround(price * std::pow(10.0, ps)), 1, 100000000000000000LL);
    line.price = Decimal::fromUnits(priceUnits, ps);
    line.quantity = Decimal::fromUnits(unit(rng_) < 0.05 ? -qtyUnits : qtyUnits, qs);
    return line;
}

std::string RoadTally::report() const {
    std::string out = road + ": " + std::to_string(lines) + " lines, " + std::to_string(mismatches) +
                      " mismatches, " + std::to_string(throws) + " throws";
    for (const std::string& e : examples)
        out += "\n  " + e;
    return out;
}

RoadTally CheckRoad(const std::string& name, std::uint64_t seed, int count, int discounts,
                    const std::function<std::string(const RandomLine&)>& road,
                    const std::function<std::string(const RandomLine&)>& oracle) {
    RoadTally tally;
    tally.road = name;
    RandomLines lines(seed);
    for (int i = 0; i < count; ++i) {
        const RandomLine line = lines.next(discounts);
        ++tally.lines;
        // Called outside the try, so an exception from the oracle ends the run instead of counting
        // as a refusal by the road.
        const std::string want = oracle(line);
        std::string got;
        try {
            got = road(line);
        } catch (const std::exception& e) {
            ++tally.throws;
            // Throws and mismatches share the five examples, while the counters go on; a line that
            // threw is not counted as a mismatch too.
            if (tally.examples.size() < 5) tally.examples.push_back(line.text() + ": " + e.what());
            continue;
        }
        // The texts are compared as they stand, so 1.5 against 1.50 counts as a mismatch.
        if (got == want) continue;
        ++tally.mismatches;
        if (tally.examples.size() < 5) tally.examples.push_back(line.text() + ": " + got + " <> " + want);
    }
    // The figures of the run, for whoever compares builds.
    std::cout << "[ road     ] " << tally.road << ": " << tally.lines << " lines, " << tally.mismatches
              << " mismatches, " << tally.throws << " throws" << std::endl;
    return tally;
}

} // namespace quarvo::test
