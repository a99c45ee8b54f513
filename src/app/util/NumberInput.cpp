#include "app/util/NumberInput.h"

#include <limits>

namespace quarvo {

namespace {

std::int64_t pow10(int n) {
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

NumberFormat stored(std::int64_t maxUnits, int scale) {
    NumberFormat f;
    f.decimals = scale;
    f.maxUnits = maxUnits;
    return f;
}

} // namespace

NumberFormat NumberFormat::numeric(int precision, int scale) {
    if (precision > 18) precision = 18;
    return stored(pow10(precision) - 1, scale);
}

NumberFormat NumberFormat::smallint(int scale) {
    return stored(std::numeric_limits<std::int16_t>::max(), scale);
}

NumberFormat NumberFormat::integer(int scale) {
    return stored(std::numeric_limits<std::int32_t>::max(), scale);
}

NumberFormat NumberFormat::bigint(int scale) {
    return stored(std::numeric_limits<std::int64_t>::max(), scale);
}

std::optional<Decimal> ParseTypedNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const bool point = t.contains(QLatin1Char('.'));
    const bool comma = t.contains(QLatin1Char(','));
    if (point && comma) return std::nullopt;
    if (t.count(QLatin1Char(',')) > 1) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only ASCII signs, digits and the mark reach the exact parser ("１２", "١٢" are refused
    // there too: it reads Latin-1 bytes).
    for (const QChar c : t)
        if (c.unicode() > 127) return std::nullopt;
    return Decimal::parse(t);
}

QString NumberFitError(const QString& caption, const Decimal& value, const NumberFormat& format) {
    const Decimal v = value.normalized();
    if (v.scale() > format.decimals)
        return format.decimals == 0
                   ? caption + QStringLiteral(": sono ammessi solo numeri interi")
                   : caption + QStringLiteral(": al massimo %1 decimali").arg(format.decimals);
    if (!format.negativeAllowed && v < Decimal(0))
        return caption + QStringLiteral(": non sono ammessi valori negativi");
    if (v > format.limit() || v < -format.limit())
        return caption + QStringLiteral(": numero troppo grande (massimo ") + format.limit().toString() +
               QStringLiteral(")");
    return {};
}

TypedNumber ReadTypedNumber(const QString& caption, const QString& text, const NumberFormat& format) {
    TypedNumber r;
    if (text.trimmed().isEmpty()) {
        r.value = Decimal(0);
        return r;
    }
    const std::optional<Decimal> typed = ParseTypedNumber(text);
    if (!typed) {
        r.error = caption + QStringLiteral(": \"") + text.trimmed() + QStringLiteral("\" non è un numero");
        return r;
    }
    r.error = NumberFitError(caption, *typed, format);
    if (!r.ok()) return r;
    // Trailing zeros past the field's decimals go; nothing else changes.
    r.value = typed->scale() > format.decimals ? typed->round(format.decimals) : *typed;
    return r;
}

} // namespace quarvo
