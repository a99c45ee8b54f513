/*
 * Carries a line's price from list price through discounts to amount as an exact fraction,
 * rounding only where the rule names a figure. The net price shown and the one multiplied by the
 * quantity are tracked apart, because a rule may round the first and keep the second whole.
 */
#include "app/data/PriceLine.h"

#include "app/data/CurrencyService.h"
#include "app/db/ExactFraction.h"

#include <algorithm>

namespace quarvo {

namespace {

// CurrencyService::RoundTo's range of decimals.
int roundToDecimals(int n) {
    return std::clamp(n, 0, Decimal::MaxScale - 2);
}

} // namespace

LinePrice PriceLine(const Decimal& quantity, const Decimal& listPrice, const LineDiscounts& discounts,
                    const PriceRule& rule) {
    const Decimal list = rule.list ? listPrice.round(*rule.list) : listPrice;
    const Decimal all[] = {discounts.d1, discounts.d2, discounts.d3, discounts.d4, discounts.d5};
    // A line's three discounts are three steps even when zero (each takes its step's rounding); a
    // fourth and fifth are steps only where the price has them.
    const int steps = discounts.d4.isZero() && discounts.d5.isZero() ? 3 : 5;
    ExactFraction net = list;
    std::optional<Decimal> shown;
    if (rule.step) {
        Decimal stepped = list;
        for (int k = 0; k < steps; ++k) {
            // With 2 decimals a step, 9.99 less 10% and 5% goes 8.991 to 8.99, then 8.5405 to
            // 8.54; unrounded it would be 8.54145.
            const ExactFraction price =
                all[k].isZero() ? ExactFraction(stepped) : stepped * ExactFraction::lessPercent(all[k]);
            stepped = price.round(*rule.step);
        }
        net = stepped;
        shown = stepped;
    } else {
        for (int k = 0; k < steps; ++k)
            if (!all[k].isZero()) net *= ExactFraction::lessPercent(all[k]);
    }
    // Rounding `net` changes the amount, `shownNet` does not: for 8.54145 and quantity 100, two
    // decimals in `net` give 854, in `shownNet` 854.145 beside a shown 8.54.
    if (rule.net) {
        shown = net.round(*rule.net);
        net = *shown;
    } else if (!rule.step && rule.shownNet) {
        shown = net.round(*rule.shownNet);
    }
    const ExactFraction amount = net * quantity;
    return {shown ? *shown : net.toDecimal(), rule.amount ? amount.round(*rule.amount) : amount.toDecimal(),
            list};
}

int CurrencyDecimals(DataModule& dm, const QString& kind) {
    return roundToDecimals(CurrencyService(dm).GetDecimals(ValutaDitta(), kind));
}

PriceRule SupplierNetRule(int decimals) {
    PriceRule rule;
    rule.net = roundToDecimals(decimals);
    return rule;
}

} // namespace quarvo
