#pragma once

// The one computation of a line's price: the list price less up to five cascaded percentage
// discounts gives the net price, the net price times the quantity the amount. Callers differ
// only in where a figure is rounded and in how a discount comes off: each names its rule. The
// rules of the documents, and what each rounds, are listed in documents/LinePrice.h; this
// folder holds the computation and the rule of the currency service's own cascade, which the
// services below the documents reach.

#include "app/db/Decimal.h"

#include <functional>

namespace quarvo {

class DataModule;

// The cascaded discounts of a line, per cent; a document line has three, a price list five.
struct LineDiscounts {
    Decimal d1, d2, d3;
    Decimal d4{}, d5{};
};

// How one figure is rounded; empty keeps it whole.
using PriceRounding = std::function<Decimal(const Decimal&)>;

// How a discount comes off. The two agree wherever the division of the first is exact (a price
// of up to four decimals at that step, a discount of up to four); past that they part beyond the
// tenth decimal, and each rule keeps the form its callers always used.
enum class DiscountForm {
    Divided, // price * (100 - d) / 100, the quotient to ten decimals (more when the product has more)
    Factor,  // price * (1 - d / 100), the factor exact (DiscountFactor)
};

struct PriceRule {
    PriceRounding list;   // the list price, before the first discount
    PriceRounding step;   // the price after each discount
    PriceRounding amount; // quantity times the net price
    PriceRounding net{};  // the net price once every discount is off
    DiscountForm form = DiscountForm::Divided;
};

struct LinePrice {
    Decimal net;
    Decimal amount;
    Decimal list{}; // the list price as the rule rounded it
};

// 1 - d / 100, exact.
Decimal DiscountFactor(const Decimal& discount);

LinePrice PriceLine(const Decimal& quantity, const Decimal& listPrice, const LineDiscounts& discounts,
                    const PriceRule& rule);

// A supplier's list price less its discounts (CurrencyService::ApplyFiveDiscounts: the article's
// supplier links, their price increase, the recomputed last purchase amounts): the discounts as
// exact factors, nothing rounded until the net price, which goes to `decimals` decimals
// (CurrencyService::RoundTo).
PriceRule SupplierNetRule(DataModule& dm, int decimals);

} // namespace quarvo
