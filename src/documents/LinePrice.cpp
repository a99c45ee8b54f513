#include "documents/LinePrice.h"

#include "app/data/CurrencyService.h"
#include "app/db/Row.h"

namespace quarvo {

namespace {

Decimal applied(const PriceRounding& round, const Decimal& v) {
    return round ? round(v) : v;
}

PriceRounding toDecimals(DataModule& dm, int n) {
    return [&dm, n](const Decimal& v) { return CurrencyService(dm).RoundTo(n, v); };
}

PriceRounding toCurrency(DataModule& dm, const QString& kind) {
    return
        [&dm, kind](const Decimal& v) { return CurrencyService(dm).RoundCurrency(ValutaDitta(), kind, v); };
}

} // namespace

LineDiscounts DiscountsOf(const db::Row& row) {
    return {row.decimal(QStringLiteral("SCONTO_P1")), row.decimal(QStringLiteral("SCONTO_P2")),
            row.decimal(QStringLiteral("SCONTO_P3"))};
}

LinePrice PriceLine(const Decimal& quantity, const Decimal& listPrice, const LineDiscounts& discounts,
                    const PriceRule& rule) {
    Decimal net = applied(rule.list, listPrice);
    for (const Decimal& d : {discounts.d1, discounts.d2, discounts.d3})
        net = applied(rule.step, d.isZero() ? net : net * (Decimal(100) - d) / Decimal(100));
    return {net, applied(rule.amount, net * quantity)};
}

PriceRule StagedPickRule(DataModule& dm) {
    return {{}, toDecimals(dm, 5), toDecimals(dm, 5)};
}

PriceRule OrderRowRule(DataModule& dm, const QString& amountKind) {
    return {{}, {}, toCurrency(dm, amountKind)};
}

PriceRule StoredAmountRule() {
    return {{}, {}, [](const Decimal& v) { return v.round(6); }};
}

PriceRule UnitDecimalsRule(DataModule& dm) {
    const PriceRounding unit = toCurrency(dm, QStringLiteral("U"));
    return {unit, unit, unit};
}

PriceRule UnroundedRule() {
    return {};
}

} // namespace quarvo
