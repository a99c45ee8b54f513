#pragma once

// The price of a document line: its net price (the list price less three cascaded percentage
// discounts) and its amount (quantity times net price). Every document prices a line through
// PriceLine; they differ only in where the figures are rounded, so each names its rule:
//
//   StagedPickRule      open documents staged for a receipt (TFSELDOC): 5 decimals at each
//                       discount and on the amount
//   OrderRowRule        a line taken from an order row into an issued document (TFDOCMOR): the
//                       net price whole, the amount to the currency's decimals of the given kind
//                       (the line editor rounds its amount the same way, a lira firm's not at all)
//   StoredAmountRule    an order line whose quantity changes (the backlog): the net price whole,
//                       the amount to the six decimals of IMPORTO
//   UnitDecimalsRule    a received document's line: the list price, each discount and the amount
//                       to the currency's unit decimals ("U")
//   UnroundedRule       a received line taken from an order (it holds the net price) and a lira
//                       firm's receipt: nothing rounded
// A zero discount leaves the price as it is, except for the rounding its step takes.

#include "app/db/Decimal.h"

#include <QString>

#include <functional>

namespace quarvo {

class DataModule;
namespace db {
class Row;
}

// The three cascaded discounts of a line, per cent.
struct LineDiscounts {
    Decimal d1, d2, d3;
};

// SCONTO_P1..3 of a line row.
LineDiscounts DiscountsOf(const db::Row& row);

// How one figure is rounded; empty keeps it whole.
using PriceRounding = std::function<Decimal(const Decimal&)>;

struct PriceRule {
    PriceRounding list;   // the list price, before the first discount
    PriceRounding step;   // the price after each discount
    PriceRounding amount; // quantity times the net price
};

struct LinePrice {
    Decimal net;
    Decimal amount;
};

LinePrice PriceLine(const Decimal& quantity, const Decimal& listPrice, const LineDiscounts& discounts,
                    const PriceRule& rule);

// The rules named above. Those of the firm's currency read its decimals through `dm`.
PriceRule StagedPickRule(DataModule& dm);
PriceRule OrderRowRule(DataModule& dm, const QString& amountKind);
PriceRule StoredAmountRule();
PriceRule UnitDecimalsRule(DataModule& dm);
PriceRule UnroundedRule();

} // namespace quarvo
