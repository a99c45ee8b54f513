#pragma once

// The one rule for a number an operator types into a form: it is taken exactly as typed or
// refused with a message that names the field, never turned into 0, rounded or cut.
//
// Accepted: blanks around, an optional sign, digits with at most one decimal mark, either "."
// ("12.50", the program's own display) or "," ("12,50", as Italians type it). Refused: both
// marks in one text ("1.234,50", "1,234.50": which one is the thousands mark cannot be told),
// more than one mark, thousands groups, exponents ("1e5"), "NaN", "inf", units ("12 pz") and
// anything else that is not a plain number; a value with more decimals than its field keeps
// (trailing zeros do not count) or beyond what its field holds; a negative value in a field that
// takes none (a cost, a count).

#include "app/db/Decimal.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace quarvo {

// What a number field can hold: its decimals and its largest magnitude, as units at that scale.
struct NumberFormat {
    int decimals = 4;
    std::int64_t maxUnits = 999999999999999999; // 18 digits
    bool negativeAllowed = true;

    // A NUMERIC(precision, scale) column: at most precision digits, scale of them decimals.
    static NumberFormat numeric(int precision, int scale);
    // A SMALLINT, INTEGER or BIGINT column (whole numbers), or one of those scaled by the
    // database (NUMERIC kept in that storage).
    static NumberFormat smallint(int scale = 0);
    static NumberFormat integer(int scale = 0);
    static NumberFormat bigint(int scale = 0);

    // The same field refusing values below zero.
    NumberFormat nonNegative() const {
        NumberFormat f = *this;
        f.negativeAllowed = false;
        return f;
    }

    Decimal limit() const { return Decimal::fromUnits(maxUnits, decimals); }
};

// The number in an operator's text, by the rule above, at the scale it was typed with; nullopt
// for text that is not a number (also for empty text). Field limits are not applied.
[[nodiscard]] std::optional<Decimal> ParseTypedNumber(const QString& text);

// The outcome of reading a field: its value, or the message naming the field.
struct TypedNumber {
    Decimal value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Why the field `caption` holding `format` cannot keep `value` (more decimals than it keeps,
// trailing zeros aside, or beyond its largest magnitude); empty when it can.
[[nodiscard]] QString NumberFitError(const QString& caption, const Decimal& value,
                                     const NumberFormat& format);

// The refusal of a value beyond what the field `caption` holding `format` holds, for a value
// computed from others that not even the exact type holds.
[[nodiscard]] QString NumberTooBigError(const QString& caption, const NumberFormat& format);

// Reads the text typed into the field `caption` holding `format`: empty text is 0; the value
// keeps the decimals typed (at most format.decimals).
[[nodiscard]] TypedNumber ReadTypedNumber(const QString& caption, const QString& text,
                                          const NumberFormat& format);

} // namespace quarvo
