#pragma once

// An oracle for line amounts computed as on paper: decimal digits, products by long
// multiplication, a rounding that looks at the first digit dropped. Nothing of the program's own
// arithmetic is used, so what a road gives can be checked against it; and random lines of the
// sizes a firm writes (prices of 0-5 decimals, discounts of 2, quantities of 0-4, amounts from
// cents to 10^9), drawn from a seed.

#include "app/db/Decimal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quarvo::test {

// A signed decimal of any length.
struct PaperNumber {
    bool negative = false;
    std::vector<int> digits; // least significant first, no leading zeros; empty is zero
    int scale = 0;           // how many of the digits are decimals

    static PaperNumber of(const Decimal& value);
    // 1 - percent / 100, written as (100 - percent) / 100.
    static PaperNumber lessPercent(const Decimal& percent);
};

PaperNumber operator*(const PaperNumber& a, const PaperNumber& b);
PaperNumber operator+(const PaperNumber& a, const PaperNumber& b);

// The number rounded half away from zero to `decimals`, as text with exactly that many decimals
// ("-12.350", "0.00"); `cut` cuts towards zero instead.
std::string PaperText(const PaperNumber& n, int decimals, bool cut = false);
// The same as a Decimal, to carry into a next step.
Decimal PaperRounded(const PaperNumber& n, int decimals);

// R(price x (1 - d1/100) x ... x quantity) at `decimals`, each discount in `discounts`.
std::string PaperLineAmount(const Decimal& price, const std::vector<Decimal>& discounts,
                            const Decimal& quantity, int decimals);

struct RandomLine;
// A line priced in steps: the list price rounded to `list` decimals, the price after each discount
// to `step`, the net price once all are off to `net` (each when given), and the amount, that net
// price times the quantity, to `amount`.
std::string PaperSteppedAmount(const RandomLine& line, std::optional<int> list, std::optional<int> step,
                               std::optional<int> net, int amount);

// A line drawn at random.
struct RandomLine {
    Decimal price;
    std::vector<Decimal> discounts;
    Decimal quantity;
    std::string text() const; // for a failure's message
};

class RandomLines {
public:
    explicit RandomLines(std::uint64_t seed) : rng_(seed) {}
    // A line of `discounts` discounts (three or five); about one in twenty a return (negative
    // quantity).
    RandomLine next(int discounts = 3);

private:
    std::mt19937_64 rng_;
};

// A road's figures against the oracle's over random lines: how many differ and how many the road
// refused by throwing, the first few told.
struct RoadTally {
    std::string road;
    int lines = 0;
    int mismatches = 0;
    int throws = 0;
    std::vector<std::string> examples;
    // "<road>: <lines> lines, <m> mismatches, <t> throws" and the examples.
    std::string report() const;
};
// `road` and `oracle` give the figures of one line as text; `discounts` per line (three or five).
RoadTally CheckRoad(const std::string& name, std::uint64_t seed, int count, int discounts,
                    const std::function<std::string(const RandomLine&)>& road,
                    const std::function<std::string(const RandomLine&)>& oracle);

} // namespace quarvo::test
