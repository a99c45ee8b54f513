#pragma once

// What the accounting forms take as an amount or a VAT rate, by the rule of typed numbers
// (app/util/NumberInput.h). No widgets here.

#include "app/util/NumberInput.h"

#include <QString>

namespace quarvo {

class DataModule;

// An amount in `currency` (blank: the firm's): no more decimals than the currency's totals
// keep, 14 whole digits as the first notes and the schedule hold them, never below 0.
[[nodiscard]] NumberFormat CurrencyAmountFormat(DataModule& dm, const QString& currency);

// A VAT rate: 0 to 100, two decimals.
[[nodiscard]] NumberFormat VatRateFormat();

} // namespace quarvo
