#pragma once

// The one computation of a line's price: the list price less up to five cascaded percentage
// discounts gives the net price, the net price times the quantity the amount. Callers differ
// only in which figures are rounded and to how many decimals: each names its rule. Every figure
// is computed exactly from the figures before it and rounded once (ExactFraction), so a figure
// that its rule keeps whole costs the next one no digit. The rules of the documents, and what
// each rounds, are listed in documents/LinePrice.h; this folder holds the computation and the
// rule of the currency service's own cascade, which the services below the documents reach.

#include "app/db/Decimal.h"

#include <optional>

namespace quarvo {

class DataModule;

// The cascaded discounts of a line, per cent; a document line has three, a price list five.
struct LineDiscounts {
    Decimal d1, d2, d3;
    Decimal d4{}, d5{};
};

// The decimals one figure is rounded to, half away from zero; empty keeps it whole.
using PriceRounding = std::optional<int>;

struct PriceRule {
    PriceRounding list{};     // the list price, before the first discount
    PriceRounding step{};     // the price after each discount
    PriceRounding amount{};   // quantity times the net price
    PriceRounding net{};      // the net price once every discount is off, as the amount takes it
    PriceRounding shownNet{}; // the net price given back where the amount takes it whole
};

struct LinePrice {
    Decimal net;
    Decimal amount;
    Decimal list{}; // the list price as the rule rounded it
};

// A price, amount or net price that a rule kept whole is given exactly when a Decimal holds it,
// otherwise to as many decimals as fit. DecimalError when a figure rounded by the rule, or the
// whole part of one kept whole, does not fit a Decimal: it is beyond every column.
LinePrice PriceLine(const Decimal& quantity, const Decimal& listPrice, const LineDiscounts& discounts,
                    const PriceRule& rule);

// The decimals of the firm's currency for a kind ("U" unit prices, "T" totals), as
// CurrencyService::RoundCurrency rounds to them.
int CurrencyDecimals(DataModule& dm, const QString& kind);

// A supplier's list price less its discounts (CurrencyService::ApplyFiveDiscounts: the article's
// supplier links, their price increase, the recomputed last purchase amounts): nothing rounded
// until the net price, which goes to `decimals` decimals (CurrencyService::RoundTo).
PriceRule SupplierNetRule(int decimals);

} // namespace quarvo
