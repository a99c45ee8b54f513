#include "documents/LinePrice.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/shell/StartUp.h"
#include "app/util/Messages.h"
#include "support/TestValues.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// A program folder whose database the program makes on its first start (its firm row in euro),
// the firm's currency read as start-up reads it: the rules of the currency round to its
// decimals ("EU" 5 for unit prices and 2 for totals, "LT" none).
class LinePriceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        savedCurrency = CompanyCurrency();
        Messages::clear();
        dm = std::make_unique<DataModule>();
        ASSERT_TRUE(dm->DataModuleCreate(dir.filePath(L("quarvo")), {}));
        workIn("EU");
    }
    void TearDown() override {
        dm.reset();
        CompanyCurrency() = savedCurrency;
        Messages::clear();
    }
    // The firm's currency as its firm data save it, read again as at start-up.
    void workIn(const char* currency) {
        ASSERT_EQ(dm->ExecSql(L("firm"), L("update FDITT set VALUTA = ? where CODDITTA = 1"), {L(currency)}),
                  QString());
        LoadFirmAndCurrency(*dm);
        ASSERT_EQ(ValutaDitta().trimmed(), L(currency));
    }

    QTemporaryDir dir;
    CompanyCurrencyValues savedCurrency;
    std::unique_ptr<DataModule> dm;
};

// Each named rule on a few lines, figures worked out by hand: where it rounds (half away from
// zero) and where it does not, zero and 100 % discounts, returns (negative quantities) and a
// lira firm's whole amounts.
TEST_F(LinePriceTest, EachRuleRoundsWhereItsNameSays) {
    struct Case {
        const char* rule;
        const char* firm;
        const char* qty;
        const char* list;
        std::array<const char*, 5> discounts;
        const char* roundedList;
        const char* net;
        const char* amount;
    };
    using Rules = std::function<PriceRule(DataModule&)>;
    const std::vector<std::pair<const char*, Rules>> rules = {
        {"StagedPick", [](DataModule&) { return StagedPickRule(); }},
        {"OrderRow T", [](DataModule& dm) { return OrderRowRule(dm, L("T")); }},
        {"StoredAmount", [](DataModule&) { return StoredAmountRule(); }},
        {"UnitDecimals", [](DataModule& dm) { return UnitDecimalsRule(dm); }},
        {"ColumnDecimals", [](DataModule&) { return ColumnDecimalsRule(); }},
        {"ProposalOrder", [](DataModule&) { return ProposalOrderRule(); }},
        {"AssemblyComponent", [](DataModule& dm) { return AssemblyComponentRule(dm); }},
        {"EInvoiceCheck", [](DataModule&) { return EInvoiceCheckRule(); }},
        {"SupplierNet 0", [](DataModule&) { return SupplierNetRule(0); }},
        {"SupplierNet 2", [](DataModule&) { return SupplierNetRule(2); }},
        {"SupplierNet 5", [](DataModule&) { return SupplierNetRule(5); }},
    };
    const Case cases[] = {
        // 5 decimals at every discount and on the amount.
        {"StagedPick", "EU", "3", "10", {"0", "0", "0"}, "10", "10", "30"},
        {"StagedPick", "EU", "7", "1.234567", {"10", "5", "2.5"}, "1.234567", "1.02916", "7.20412"},
        {"StagedPick", "EU", "3", "0.00001", {"50", "0", "0"}, "0.00001", "0.00001", "0.00003"},
        {"StagedPick", "EU", "-2", "12.5", {"100", "0", "0"}, "12.5", "0", "0"},
        // The net price whole, the amount to the currency's total decimals.
        {"OrderRow T", "EU", "3", "10.005", {"0", "0", "0"}, "10.005", "10.005", "30.02"},
        {"OrderRow T", "EU", "-3", "10.005", {"0", "0", "0"}, "10.005", "10.005", "-30.02"},
        {"OrderRow T", "EU", "2", "19.99", {"50", "10", "0"}, "19.99", "8.9955", "17.99"},
        {"OrderRow T", "LT", "3", "1000.5", {"0", "0", "0"}, "1000.5", "1000.5", "3002"},
        {"OrderRow T", "LT", "-7", "1234", {"12.5", "0", "0"}, "1234", "1079.75", "-7558"},
        // The amount to the six decimals of IMPORTO.
        {"StoredAmount", "EU", "1.5", "1.000001", {"50", "0", "0"}, "1.000001", "0.5000005", "0.750001"},
        {"StoredAmount", "EU", "-1.5", "1.000001", {"50", "0", "0"}, "1.000001", "0.5000005", "-0.750001"},
        {"StoredAmount", "EU", "0.5", "0.000003", {"0", "0", "0"}, "0.000003", "0.000003", "0.000002"},
        // List price, each discount and the amount to the unit decimals.
        {"UnitDecimals", "EU", "3", "100", {"10", "5", "0"}, "100", "85.5", "256.5"},
        {"UnitDecimals", "EU", "1", "1.234565", {"0", "0", "0"}, "1.23457", "1.23457", "1.23457"},
        {"UnitDecimals", "EU", "4", "0.33333", {"0", "0", "33.3333"}, "0.33333", "0.22222", "0.88888"},
        {"UnitDecimals", "LT", "1", "193627", {"50", "0", "0"}, "193627", "96814", "96814"},
        {"UnitDecimals", "LT", "-2", "1000.4", {"0", "0", "0"}, "1000", "1000", "-2000"},
        // Nothing rounded but to the six decimals of the columns, whatever the currency.
        {"ColumnDecimals", "EU", "3", "10", {"33.3333", "0", "0"}, "10", "6.66667", "20.00001"},
        {"ColumnDecimals", "EU", "-4", "2.5", {"100", "0", "0"}, "2.5", "0", "0"},
        {"ColumnDecimals", "LT", "2", "1.5", {"0", "0", "0"}, "1.5", "1.5", "3"},
        {"ColumnDecimals", "EU", "7", "0.1234567", {"10", "0", "0"}, "0.1234567", "0.111111", "0.777777"},
        // The net price to 5 decimals, the amount of that net price to 5.
        {"ProposalOrder", "EU", "7", "0.1234567", {"10", "0", "0"}, "0.1234567", "0.11111", "0.77777"},
        {"ProposalOrder", "EU", "3", "1.234567", {"10", "5", "2.5"}, "1.234567", "1.02917", "3.08751"},
        // The list price and the amount to the unit decimals, the net price whole.
        {"AssemblyComponent", "EU", "3", "1.234567", {"10", "10", "0"}, "1.23457", "1.0000017", "3.00001"},
        {"AssemblyComponent", "EU", "2", "5", {"0", "0", "0"}, "5", "5", "10"},
        {"AssemblyComponent", "EU", "-1", "5", {"100", "0", "0"}, "5", "0", "0"},
        {"AssemblyComponent", "LT", "2", "1000.6", {"15", "0", "0"}, "1001", "850.85", "1702"},
        // The amount to the invoice file's 5 decimals, the net price whole.
        {"EInvoiceCheck", "EU", "3", "0.33333", {"10", "20", "30"}, "0.33333", "0.16799832", "0.50399"},
        {"EInvoiceCheck", "EU", "1.5", "0.00001", {"0", "0", "0"}, "0.00001", "0.00001", "0.00002"},
        {"EInvoiceCheck", "LT", "2", "12.5", {"100", "0", "0"}, "12.5", "0", "0"},
        // Five discounts, only the net price rounded, to the decimals asked (not the firm's).
        {"SupplierNet 2", "EU", "1", "100", {"10", "10", "0"}, "100", "81", "81"},
        {"SupplierNet 2", "EU", "1", "33.33", {"3", "2.5", "1", "0.5", "0"}, "33.33", "31.05", "31.05"},
        {"SupplierNet 5",
         "EU",
         "1",
         "1.234567",
         {"10", "5", "2.5", "0", "20"},
         "1.234567",
         "0.82333",
         "0.82333"},
        {"SupplierNet 5", "LT", "1", "7.77", {"100", "0", "0", "0", "0"}, "7.77", "0", "0"},
        {"SupplierNet 0", "EU", "1", "10.5", {"0", "0", "0", "0", "0"}, "10.5", "11", "11"},
        {"SupplierNet 0", "EU", "-1", "10.5", {"0", "0", "0", "0", "0"}, "10.5", "11", "-11"},
    };
    const auto discount = [](const char* d) { return d ? D(d) : Decimal(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.firm + " " + c.qty + " x " + c.list);
        if (ValutaDitta().trimmed() != L(c.firm)) workIn(c.firm);
        const auto named = std::find_if(rules.begin(), rules.end(),
                                        [&c](const auto& r) { return qstrcmp(r.first, c.rule) == 0; });
        ASSERT_NE(named, rules.end());
        const LineDiscounts d{discount(c.discounts[0]), discount(c.discounts[1]), discount(c.discounts[2]),
                              discount(c.discounts[3]), discount(c.discounts[4])};
        const LinePrice p = PriceLine(D(c.qty), D(c.list), d, named->second(*dm));
        EXPECT_EQ(p.list, D(c.roundedList));
        EXPECT_EQ(p.net, D(c.net));
        EXPECT_EQ(p.amount, D(c.amount));
    }
    EXPECT_TRUE(Messages::shown().empty()) << Messages::shownTexts().join(L(" // ")).toStdString();

    // The currency service's five discounts are the supplier rule's net price.
    EXPECT_EQ(
        CurrencyService(*dm).ApplyFiveDiscounts(2, D("33.33"), D("3"), D("2.5"), D("1"), D("0.5"), D("0")),
        D("31.05"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
