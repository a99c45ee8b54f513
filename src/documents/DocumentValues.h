#pragma once

// The small conversions the document code writes on every other line: a column name or a text
// from a literal, an exact amount as a bound value, a flag of a type record compared.

#include "app/db/Decimal.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"

#include <QString>
#include <QVariant>

namespace quarvo::docvalue {

using quarvo::dec;
using quarvo::S;

// The flag, blanks around ignored, is exactly `text`.
inline bool is(const QString& value, const char* text) {
    return value.trimmed() == QLatin1String(text);
}

} // namespace quarvo::docvalue
