/*
 * Prices pseudo-random order lines with the program's functions and compares each result, as text,
 * with exact arithmetic done apart from them. One test covers the amount of a single line, staged
 * for a document or changed in the backlog; the other covers the residual total of whole lists.
 * The fixture switches the shared company currency to euro before a test and puts it back
 * afterwards. Failures are tallied and reported without stopping the run, so one bad line does not
 * hide the following ones.
 */
#include "app/data/CurrencyService.h"
#include "orders/OrderBacklog.h"
#include "orders/OrderRowsStaging.h"
#include "support/PaperArithmetic.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::PaperLineAmount;
using test::PaperNumber;
using test::RandomLine;

// Random lines of a firm working in euro (totals to 2 decimals) through the order roads, against
// the formula computed on paper.
class OrderLineAmountsTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // CompanyCurrency() hands out shared state that outlives the test, so the former values
        // are copied before they are overwritten. TearDown() puts them back, or later tests would
        // run in euro.
        saved_ = CompanyCurrency();
        CompanyCurrency().ValutaDitta = QStringLiteral("EU");
        CompanyCurrency().CurrencyInitialised = true;
    }
    void TearDown() override {
        CompanyCurrency() = saved_;
        DataModuleTest::TearDown();
    }
    CompanyCurrencyValues saved_;
};

// A line taken from an order row into a delivery note or invoice: its amount to the currency's
// total decimals; a backlog line whose quantity changes: to the six of IMPORTO.
TEST_F(OrderLineAmountsTest, OrderRowsAndBacklogLinesArePricedByTheFormulaRoundedOnce) {
    // A throw counts as much as a wrong amount, and the tally's report becomes the failure
    // message.
    const auto none = [](const test::RoadTally& t) { EXPECT_EQ(t.mismatches + t.throws, 0) << t.report(); };
    none(test::CheckRoad(
        "documents from order rows", 163020, 10000, 3,
        [&](const RandomLine& l) {
            // The comparison is between texts with two decimals, so a difference of one cent shows
            // and no tolerance hides it.
            return StagedLineAmount(*dm, l.quantity, l.price, l.discounts[0], l.discounts[1], l.discounts[2])
                .price.amount.toString(2)
                .toStdString();
        },
        [](const RandomLine& l) { return PaperLineAmount(l.price, l.discounts, l.quantity, 2); }));
    none(test::CheckRoad(
        "backlog line", 163021, 10000, 3,
        [](const RandomLine& l) {
            return OrderLineAmount(l.quantity, l.price, l.discounts[0], l.discounts[1], l.discounts[2])
                .toString(6)
                .toStdString();
        },
        [](const RandomLine& l) { return PaperLineAmount(l.price, l.discounts, l.quantity, 6); }));
}

// "R&Esiduo" over a hundred lists of a hundred lines each: the exact sum rounded once.
TEST_F(OrderLineAmountsTest, TheResidualTotalIsTheExactSumRoundedOnce) {
    // The rows share this one list of column names, and the values built below must stand in the
    // same order as the names.
    const auto columns = std::make_shared<const db::Columns>(
        QStringList{QStringLiteral("TIPO"), QStringLiteral("C_CLIFOR"), QStringLiteral("D_DOCUMENTO"),
                    QStringLiteral("N_DOCUMENTO"), QStringLiteral("PROGRESSIVO"), QStringLiteral("CODART"),
                    QStringLiteral("DA_PRODURRE"), QStringLiteral("LIST_NETTO"), QStringLiteral("SCONTO_P1"),
                    QStringLiteral("SCONTO_P2"), QStringLiteral("SCONTO_P3")});
    test::RandomLines random(163022);
    int mismatches = 0, throws = 0;
    for (int list = 0; list < 100; ++list) {
        std::vector<db::Row> rows;
        // The sum is kept exact and is rounded only where it is turned into text. Three lines
        // worth 0.004 each give 0.012, hence 0.01; rounded line by line they would give 0.00.
        PaperNumber sum;
        for (int i = 0; i < 100; ++i) {
            const RandomLine l = random.next();
            rows.emplace_back(
                columns, std::vector<QVariant>{QStringLiteral("OC"), QStringLiteral("C1"), QDate(2026, 3, 1),
                                               QStringLiteral("1"), i + 1, QStringLiteral("ART1"),
                                               QVariant::fromValue(l.quantity), QVariant::fromValue(l.price),
                                               QVariant::fromValue(l.discounts[0]),
                                               QVariant::fromValue(l.discounts[1]),
                                               QVariant::fromValue(l.discounts[2])});
            // The discounts are multiplied one after the other, not added up: 50 and 10 percent
            // off a value of 20 leave 9, not 8.
            PaperNumber value = PaperNumber::of(l.quantity) * PaperNumber::of(l.price);
            for (const Decimal& d : l.discounts)
                value = value * PaperNumber::lessPercent(d);
            sum = sum + value;
        }
        try {
            const BacklogTotal total = BacklogResidualTotal(rows);
            // An error text fails the list even when the figure agrees. The failures recorded here
            // are not fatal, so the remaining lists are still compared and counted.
            if (!total.error.isEmpty() || total.value.toString(2).toStdString() != test::PaperText(sum, 2)) {
                ++mismatches;
                ADD_FAILURE() << total.value.toString(2).toStdString() << " <> " << test::PaperText(sum, 2)
                              << " " << total.error.toStdString();
            }
        } catch (const std::exception& e) {
            ++throws;
            ADD_FAILURE() << e.what();
        }
    }
    std::cout << "[ road     ] backlog residual total: 100 totals of 100 lines, " << mismatches
              << " mismatches, " << throws << " throws" << std::endl;
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
