#include "documents/LinePrice.h"

#include "app/data/CurrencyService.h"
#include "app/db/Row.h"

namespace quarvo {

namespace {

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

PriceRule AssemblyComponentRule(DataModule& dm) {
    const PriceRounding unit = toCurrency(dm, QStringLiteral("U"));
    PriceRule rule;
    rule.list = unit;
    rule.amount = unit;
    rule.form = DiscountForm::Factor;
    return rule;
}

PriceRule EInvoiceCheckRule() {
    PriceRule rule;
    rule.amount = [](const Decimal& v) { return v.round(5); };
    rule.form = DiscountForm::Factor;
    return rule;
}

} // namespace quarvo
