#pragma once

// How the program writes values on screen, in every list, grid, box and strip alike: "," between
// thousands and "." before the decimals, dates dd/mm/yyyy, never the system locale. Amounts take
// the decimals of the firm's currency for totals, unit prices its unit-price decimals, counts
// none; the program's empty dates (30/12/1899, 01/01/1900) show as nothing.
//
// One format kind per meaning: a column or a box says what its value is (an amount, a price, a
// quantity...) and the kind decides how it reads. Prints keep their own Italian form.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace quarvo {

namespace db {
class Row;
}

enum class ColFormat {
    Auto, // by the value's type (and, for decimals, by the column's name: ColumnNameFormat)
    Text,
    Integer,  // a count: no decimals
    Decimal,  // fixed decimals given by the column, else the value's own
    Date,     // dd/mm/yyyy
    DateTime, // dd/mm/yyyy hh:mm:ss
    Time,     // hh:mm:ss
    Bool,     // S / N
    Amount,   // money: the decimals of the firm currency's totals, "," thousands
    Price,    // unit prices and costs: the unit-price decimals of the firm's currency
    Quantity, // quantities: their own decimals without trailing zeros, "," thousands
    Rate,     // percentages (discounts, VAT rates): without trailing zeros
    YesNo,    // flags kept as "S"/"N" or 1/0: "Si'" / "No"
};

// The kind a value of format `f` is kept, compared and filtered as: Decimal for the number
// meanings (Amount, Price, Quantity, Rate), Text for YesNo, `f` itself otherwise.
ColFormat BaseFormat(ColFormat f);
bool IsNumberFormat(ColFormat f);
// The format a value's own type asks for (Decimal for decimals and floating values).
ColFormat FormatOfValue(const QVariant& value);

// What a decimal column holds, by its name in the database ("IMPORTO" an amount, "LIST_NETTO" a
// price, "QTA" a quantity, "SCONTO_P1" a rate); Auto when the name says nothing sure.
ColFormat ColumnNameFormat(const QString& column);

// Decimals of amounts and of unit prices in the firm's currency (before it is read at start-up:
// the euro's, 2 and 5).
int ShownAmountDecimals();
int ShownPriceDecimals();

// `value` rounded half away from zero to `decimals` (padded with zeros up to them), "," between
// thousands when asked: 1234.5, 2 gives "1,234.50". No magnitude overflows.
QString DecimalText(const Decimal& value, int decimals, bool thousands = true);
// A plain decimal text ("-1234.5678"), rounded on its digits in the same way.
QString DecimalText(const QString& plain, int decimals, bool thousands = true);
QString AmountText(const Decimal& value);
QString AmountText(const Decimal& value, int decimals);
QString PriceText(const Decimal& value);
QString ShownQuantity(const Decimal& value);
QString RateText(const Decimal& value);
QString CountText(qint64 value);
// dd/mm/yyyy; empty for an invalid date and for the program's empty dates.
QString ShownDate(const QDate& date);
bool IsNoDate(const QDate& date);
// "Si'" for "S", "1", true; "No" for "N", "0", false; anything else as it stands.
QString YesNoText(const QVariant& value);

// The text of `value` shown as `format` (Auto: by the value's type). `decimals` -1: the kind's
// own (Decimal: the value's scale). Never throws.
QString ShownValue(const QVariant& value, ColFormat format, int decimals = -1, bool thousands = true);
// A value read from a result column, shown by what the column's name says it holds (dates and
// other types by their type). A column the row lacks shows as nothing.
QString ShownColumnValue(const QVariant& value, const QString& column);
QString ShownColumnValue(const db::Row& row, const QString& column);

// What a code means; empty when it has no meaning of its own.
using CodeMeaning = std::function<QString(const QString& code)>;
// "F - FINE MESE": the code and its meaning; the code alone without one, the meaning alone for an
// empty code.
QString CodeWithMeaning(const QString& code, const CodeMeaning& meaning);
// "S" Si', "N" No.
QString YesNoMeaning(const QString& code);

} // namespace quarvo
