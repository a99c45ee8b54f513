#pragma once

// The price of a document line: its net price (the list price less its cascaded percentage
// discounts) and its amount (quantity times net price). Every document prices a line through
// PriceLine (app/data/PriceLine.h), which computes each figure exactly and rounds it once; the
// documents differ only in which figures are rounded and to how many decimals, so each names its
// rule:
//
//   StagedPickRule      open documents staged for a receipt (TFSELDOC): 5 decimals at each
//                       discount and on the amount
//   OrderRowRule        a line taken from an order row into an issued document (TFDOCMOR), and
//                       the orders generated from planned stock-outs: the net price whole, the
//                       amount to the currency's decimals of the given kind
//   StoredAmountRule    an order line whose quantity changes (the backlog): the net price whole,
//                       the amount to the six decimals of IMPORTO
//   UnitDecimalsRule    a received document's line: the list price, each discount and the amount
//                       to the currency's unit decimals ("U")
//   ColumnDecimalsRule  a received line taken from an order (it holds the net price) and a lira
//                       firm's receipt: the net price and the amount whole, as far as the six
//                       decimals of the columns that keep them (LIST_NETTO, IMPORTO)
//   AssemblyComponentRule  a component of an assembly exploded into a quote (TFDOCPREV's
//                       "Assieme"): the list price to the currency's unit decimals, the net price
//                       whole, the amount to the unit decimals
//   EInvoiceCheckRule   the electronic invoice's check of a line's amount, on the figures as the
//                       file carries them (list price and quantity to 5 decimals, discounts to 2,
//                       which the caller rounds): the net price whole, the amount to 5 decimals
//   ProposalOrderRule   a supplier order from a quote's proposals: the net price to 5 decimals
//                       (as CurrencyService::ApplyFiveDiscounts gives it), the amount to 5
//   SupplierNetRule     (app/data/PriceLine.h) a supplier's list price less five discounts
//                       (CurrencyService::ApplyFiveDiscounts): the net price alone to the given
//                       decimals
// The line editor (DocumentLineEditor) rounds only the amount, to the unit decimals (a lira
// firm's to whole lire). A zero discount leaves the price as it is, except for the rounding its
// step takes. Every rounding is half away from zero ("half-up").

#include "app/data/PriceLine.h"
#include "app/db/Decimal.h"

#include <QString>

namespace quarvo {

class DataModule;
namespace db {
class Row;
}

// A line priced for storing, or why it cannot be stored: its amount beyond what IMPORTO holds
// ("Importo: numero troppo grande ...", as the line editor refuses it; `price` is zero then).
struct StorablePrice {
    LinePrice price;
    QString refusal;
};
StorablePrice PriceStorableLine(const Decimal& quantity, const Decimal& listPrice,
                                const LineDiscounts& discounts, const PriceRule& rule);

// SCONTO_P1..3 of a line row.
LineDiscounts DiscountsOf(const db::Row& row);

// The rules named above. Those of the firm's currency read its decimals through `dm`.
PriceRule StagedPickRule();
PriceRule OrderRowRule(DataModule& dm, const QString& amountKind);
PriceRule StoredAmountRule();
PriceRule UnitDecimalsRule(DataModule& dm);
PriceRule ColumnDecimalsRule();
PriceRule AssemblyComponentRule(DataModule& dm);
PriceRule EInvoiceCheckRule();
PriceRule ProposalOrderRule();

} // namespace quarvo
