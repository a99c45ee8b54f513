/*
 * Prices a line, turning down an amount that cannot be stored, and names the sets of decimals used
 * for pricing in different places. PriceStorableLine hands the rule it is given to PriceLine; the
 * members a rule function does not set keep the defaults of PriceRule.
 */
#include "documents/LinePrice.h"

#include "app/db/Row.h"
#include "documents/DocumentLine.h"

namespace quarvo {

namespace {

// LIST_NETTO and IMPORTO of the line tables: NUMERIC(18,6).
constexpr int ColumnDecimals = 6;

} // namespace

StorablePrice PriceStorableLine(const Decimal& quantity, const Decimal& listPrice,
                                const LineDiscounts& discounts, const PriceRule& rule) {
    StorablePrice out;
    try {
        out.price = PriceLine(quantity, listPrice, discounts, rule);
        out.refusal = LineAmountError(out.price.amount);
    } catch (const DecimalError&) {
        // A DecimalError raised by the calculation is reported as an amount too big instead of
        // reaching the caller as an exception.
        out.refusal = LineAmountTooBigError();
    }
    // The amount may have been worked out before it was refused; clearing the price keeps those
    // figures from the caller.
    if (!out.refusal.isEmpty()) out.price = {};
    return out;
}

LineDiscounts DiscountsOf(const db::Row& row) {
    return {row.decimal(QStringLiteral("SCONTO_P1")), row.decimal(QStringLiteral("SCONTO_P2")),
            row.decimal(QStringLiteral("SCONTO_P3"))};
}

PriceRule StagedPickRule() {
    return {.step = 5, .amount = 5};
}

PriceRule OrderRowRule(DataModule& dm, const QString& amountKind) {
    return {.amount = CurrencyDecimals(dm, amountKind)};
}

PriceRule StoredAmountRule() {
    return {.amount = ColumnDecimals};
}

PriceRule UnitDecimalsRule(DataModule& dm) {
    const int unit = CurrencyDecimals(dm, QStringLiteral("U"));
    return {.list = unit, .step = unit, .amount = unit};
}

PriceRule ColumnDecimalsRule() {
    return {.amount = ColumnDecimals, .shownNet = ColumnDecimals};
}

PriceRule AssemblyComponentRule(DataModule& dm) {
    const int unit = CurrencyDecimals(dm, QStringLiteral("U"));
    return {.list = unit, .amount = unit};
}

PriceRule EInvoiceCheckRule() {
    return {.amount = 5};
}

PriceRule ProposalOrderRule() {
    return {.amount = 5, .net = 5};
}

} // namespace quarvo
