#include "einvoice/EInvoiceBuilder.h"
#include "support/PaperArithmetic.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::D;
using test::RandomLine;

// The e-invoice's check computes each line's amount as the formula rounded once to five
// decimals: a line stored with that amount passes, and the amount it computed is the formula's.
TEST(LineAmountCheck, ComputesTheFormulaRoundedOnceOnRandomLines) {
    const test::RoadTally t = test::CheckRoad(
        "e-invoice check", 163010, 10000, 3,
        [](const RandomLine& l) {
            const std::string formula = test::PaperLineAmount(l.price, l.discounts, l.quantity, 5);
            const LineAmountCheck c = CheckLineAmount(l.price, l.quantity, l.discounts[0], l.discounts[1],
                                                      l.discounts[2], D(formula.c_str()));
            return (c.ok ? std::string() : std::string("refused ")) + c.computed.toString(5).toStdString();
        },
        [](const RandomLine& l) { return test::PaperLineAmount(l.price, l.discounts, l.quantity, 5); });
    EXPECT_EQ(t.mismatches + t.throws, 0) << t.report();
}

// A line off by a cent or more gets the list price that gives its amount, to six decimals.
TEST(LineAmountCheck, ALineOffByACentGetsTheListPriceThatGivesItsAmount) {
    struct Case {
        const char* list;
        const char* qty;
        const char* d1;
        const char* amount;
        bool ok;
        const char* computed;
        const char* listPrice;
    } cases[] = {
        {"10", "3", "10", "27.00", true, "27", "10"},
        {"10", "3", "10", "27.009", true, "27", "10"},
        {"10", "3", "10", "28", false, "27", "10.370370"},
        {"5.17082", "43", "47.24", "100", false, "117.30936", "4.407849"},
        {"10", "0", "0", "5", false, "0", "10"}, // no quantity: no price gives it
    };
    for (const Case& c : cases) {
        const LineAmountCheck check =
            CheckLineAmount(D(c.list), D(c.qty), D(c.d1), D("0"), D("0"), D(c.amount));
        EXPECT_EQ(check.ok, c.ok) << c.list << " x " << c.qty;
        EXPECT_EQ(check.computed, D(c.computed)) << c.list << " x " << c.qty;
        EXPECT_EQ(check.listPrice, D(c.listPrice)) << c.list << " x " << c.qty;
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
