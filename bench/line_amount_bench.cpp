// Line amounts computed exactly and rounded once, per line: the exact product alone (a price less
// three or five discounts times a quantity, as the tests of the line amounts draw them), the
// program's one computation of a line (PriceLine) under a rule that keeps the net price whole and
// under one that rounds every step, and a net price taken back from a gross one (a quotient by
// 1 + VAT). The yardstick on the other side: Decimal's own 64-bit product of price and quantity,
// rounded to the same decimals. Each figure is the median of the runs, in nanoseconds of the
// thread's own CPU time a line (what other work on a busy machine takes is not counted); no
// database is used (--server runs the same work).
// Usage: line_amount_bench [--server] [--smoke] [lines=20000] [runs=9]
#include "support/BenchSupport.h"
#include "support/PaperArithmetic.h"

#include "app/data/PriceLine.h"
#include "app/db/ExactFraction.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

// The checksum of what a run computed, so that none of it is left out by the compiler.
std::int64_t sink = 0;
constexpr std::int64_t Refused = std::numeric_limits<std::int64_t>::min();

// Milliseconds of this thread's CPU time that f takes.
double cpuMs(const std::function<void()>& f) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    const double start = now();
    f();
    return now() - start;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

LineDiscounts discountsOf(const test::RandomLine& line) {
    LineDiscounts d;
    Decimal* fields[] = {&d.d1, &d.d2, &d.d3, &d.d4, &d.d5};
    for (size_t k = 0; k < line.discounts.size() && k < 5; ++k)
        *fields[k] = line.discounts[k];
    return d;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        Target target(app.arguments().mid(1));
        const int count = target.size(0, 20000, 2000);
        const int runs = std::max(1, target.size(1, 9, 3));

        // The lines of the exact product's test: one in four with five discounts, the amount to
        // 0-6 decimals.
        std::vector<test::RandomLine> lines;
        test::RandomLines draw(20260163);
        for (int i = 0; i < count; ++i)
            lines.push_back(draw.next(i % 4 == 0 ? 5 : 3));
        std::vector<LineDiscounts> discounts;
        for (const auto& line : lines)
            discounts.push_back(discountsOf(line));

        // What each road computes for line i: a figure's units, or Refused.
        struct Road {
            const char* name;
            std::int64_t (*line)(const test::RandomLine&, const LineDiscounts&, int);
        };
        const Road roads[] = {
            {"exact product (price x discounts x quantity, rounded once)",
             [](const test::RandomLine& l, const LineDiscounts&, int i) -> std::int64_t {
                 ExactFraction p = l.price;
                 for (const Decimal& d : l.discounts)
                     p *= ExactFraction::lessPercent(d);
                 const auto r = (p * l.quantity).rounded(i % 7);
                 return r ? r->units() : Refused;
             }},
            {"PriceLine, net whole, amount to 6 decimals",
             [](const test::RandomLine& l, const LineDiscounts& d, int) -> std::int64_t {
                 PriceRule rule;
                 rule.amount = 6;
                 try {
                     const LinePrice p = PriceLine(l.quantity, l.price, d, rule);
                     return p.amount.units() ^ p.net.units();
                 } catch (const DecimalError&) {
                     return Refused;
                 }
             }},
            {"PriceLine, every step to 5 decimals",
             [](const test::RandomLine& l, const LineDiscounts& d, int) -> std::int64_t {
                 PriceRule rule;
                 rule.step = 5;
                 rule.amount = 5;
                 try {
                     const LinePrice p = PriceLine(l.quantity, l.price, d, rule);
                     return p.amount.units() ^ p.net.units();
                 } catch (const DecimalError&) {
                     return Refused;
                 }
             }},
            {"net from gross (price / (1 + 22 %), to 5 decimals)",
             [](const test::RandomLine& l, const LineDiscounts&, int) -> std::int64_t {
                 const auto r = (ExactFraction(l.price) / ExactFraction::plusPercent(Decimal(22))).rounded(5);
                 return r ? r->units() : Refused;
             }},
            {"yardstick: Decimal product of price and quantity",
             [](const test::RandomLine& l, const LineDiscounts&, int i) -> std::int64_t {
                 try {
                     return (l.price * l.quantity).round(i % 7).units();
                 } catch (const DecimalError&) {
                     return Refused;
                 }
             }},
        };

        std::printf("line amounts: %d lines, %d runs, median ns a line\n", count, runs);
        for (const Road& road : roads) {
            std::vector<double> ns;
            int refused = 0;
            for (int r = 0; r < runs; ++r) {
                refused = 0;
                const double ms = cpuMs([&] {
                    for (int i = 0; i < count; ++i) {
                        const std::int64_t v = road.line(lines[size_t(i)], discounts[size_t(i)], i);
                        refused += v == Refused;
                        sink += v;
                    }
                });
                ns.push_back(ms * 1e6 / count);
            }
            std::printf("  %-60s %7.1f ns  (runs %.1f-%.1f; %d refused)\n", road.name, median(ns),
                        *std::min_element(ns.begin(), ns.end()), *std::max_element(ns.begin(), ns.end()),
                        refused);
        }
        std::printf("checksum %lld\n", static_cast<long long>(sink));
        std::fflush(stdout);
    } catch (const std::exception& e) {
        return failed(e);
    }
    return 0;
}
