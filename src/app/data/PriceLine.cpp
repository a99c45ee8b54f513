#include "app/data/PriceLine.h"

#include "app/data/CurrencyService.h"

#include <algorithm>

namespace quarvo {

namespace {

Decimal applied(const PriceRounding& round, const Decimal& v) {
    return round ? round(v) : v;
}

Decimal discounted(const Decimal& price, const Decimal& discount, DiscountForm form) {
    if (form == DiscountForm::Factor) return price * DiscountFactor(discount);
    return price * (Decimal(100) - discount) / Decimal(100);
}

} // namespace

Decimal DiscountFactor(const Decimal& discount) {
    return Decimal(1) -
           Decimal::divide(discount, Decimal(100), std::min(discount.scale() + 2, Decimal::MaxScale));
}

LinePrice PriceLine(const Decimal& quantity, const Decimal& listPrice, const LineDiscounts& discounts,
                    const PriceRule& rule) {
    const Decimal list = applied(rule.list, listPrice);
    const Decimal all[] = {discounts.d1, discounts.d2, discounts.d3, discounts.d4, discounts.d5};
    // A line's three discounts are three steps even when zero (each takes its step's rounding); a
    // fourth and fifth are steps only where the price has them.
    const int steps = discounts.d4.isZero() && discounts.d5.isZero() ? 3 : 5;
    Decimal net = list;
    for (int k = 0; k < steps; ++k)
        net = applied(rule.step, all[k].isZero() ? net : discounted(net, all[k], rule.form));
    net = applied(rule.net, net);
    return {net, applied(rule.amount, net * quantity), list};
}

PriceRule SupplierNetRule(DataModule& dm, int decimals) {
    PriceRule rule;
    rule.net = [&dm, decimals](const Decimal& v) { return CurrencyService(dm).RoundTo(decimals, v); };
    rule.form = DiscountForm::Factor;
    return rule;
}

} // namespace quarvo
