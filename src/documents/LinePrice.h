#pragma once

// The price of a document line: its net price (the list price less its cascaded percentage
// discounts) and its amount (quantity times net price). Every document prices a line through
// PriceLine (app/data/PriceLine.h); they differ only in where the figures are rounded and in how
// a discount comes off (DiscountForm: Divided unless said), so each names its rule:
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
//   AssemblyComponentRule  a component of an assembly exploded into a quote (TFDOCPREV's
//                       "Assieme"): the list price to the currency's unit decimals, the discounts
//                       as exact factors, the net price whole, the amount to the unit decimals
//   EInvoiceCheckRule   the electronic invoice's check of a line's amount, on the figures as the
//                       file carries them (list price and quantity to 5 decimals, discounts to 2,
//                       which the caller rounds): the discounts as exact factors, the net price
//                       whole, the amount to 5 decimals
//   SupplierNetRule     (app/data/PriceLine.h) a supplier's list price less five discounts
//                       (CurrencyService::ApplyFiveDiscounts): the discounts as exact factors,
//                       the net price alone to the given decimals
// A zero discount leaves the price as it is, except for the rounding its step takes. Every
// rounding is half away from zero ("half-up").

#include "app/data/PriceLine.h"
#include "app/db/Decimal.h"

#include <QString>

namespace quarvo {

class DataModule;
namespace db {
class Row;
}

// SCONTO_P1..3 of a line row.
LineDiscounts DiscountsOf(const db::Row& row);

// The rules named above. Those of the firm's currency read its decimals through `dm`.
PriceRule StagedPickRule(DataModule& dm);
PriceRule OrderRowRule(DataModule& dm, const QString& amountKind);
PriceRule StoredAmountRule();
PriceRule UnitDecimalsRule(DataModule& dm);
PriceRule UnroundedRule();
PriceRule AssemblyComponentRule(DataModule& dm);
PriceRule EInvoiceCheckRule();

} // namespace quarvo
