/*
 * Builds the number formats that typed amounts and rates are held to.
 */
#include "accounting/AccountingNumbers.h"

#include "app/data/CurrencyService.h"

namespace quarvo {

NumberFormat CurrencyAmountFormat(DataModule& dm, const QString& currency) {
    const int decimals = CurrencyService(dm).GetDecimals(currency, QStringLiteral("T"));
    // The precision grows with the decimals: 2 give numeric(16, 2), none give numeric(14, 0).
    return NumberFormat::numeric(14 + decimals, decimals).nonNegative();
}

NumberFormat VatRateFormat() {
    NumberFormat f;
    f.decimals = 2;
    f.maxUnits = 10000; // 100.00
    return f.nonNegative();
}

} // namespace quarvo
