#include "app/util/NumberInput.h"

#include <QRegularExpression>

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

QString decimalsError(const QString& caption, const NumberFormat& format) {
    return format.decimals == 0 ? caption + QStringLiteral(": sono ammessi solo numeri interi")
                                : caption + QStringLiteral(": al massimo %1 decimali").arg(format.decimals);
}

QString negativeError(const QString& caption) {
    return caption + QStringLiteral(": non sono ammessi valori negativi");
}

QString tooBigError(const QString& caption, const NumberFormat& format) {
    return caption + QStringLiteral(": numero troppo grande (massimo ") + format.limit().toString() +
           QStringLiteral(")");
}

// Why a plain number (sign, digits, one mark) that the exact type cannot hold is refused by its
// field: more decimals than it keeps, a sign it refuses, or more digits than it holds. Empty when
// the text is not such a number.
QString longNumberError(const QString& caption, const QString& text, const NumberFormat& format) {
    static const QRegularExpression plain(QStringLiteral("^\\s*([+-]?)(\\d*)(?:[.,](\\d*))?\\s*$"));
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return {};
    QString decimals = m.captured(3);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (decimals.size() > format.decimals) return decimalsError(caption, format);
    QString whole = m.captured(2);
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const bool negative = m.captured(1) == QLatin1String("-") && !(whole.isEmpty() && decimals.isEmpty());
    if (negative && !format.negativeAllowed) return negativeError(caption);
    return tooBigError(caption, format);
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
    if (v.scale() > format.decimals) return decimalsError(caption, format);
    if (!format.negativeAllowed && v < Decimal(0)) return negativeError(caption);
    if (v > format.limit() || v < -format.limit()) return tooBigError(caption, format);
    return {};
}

QString NumberTooBigError(const QString& caption, const NumberFormat& format) {
    return tooBigError(caption, format);
}

TypedNumber ReadTypedNumber(const QString& caption, const QString& text, const NumberFormat& format) {
    TypedNumber r;
    if (text.trimmed().isEmpty()) {
        r.value = Decimal(0);
        return r;
    }
    std::optional<Decimal> typed = ParseTypedNumber(text);
    if (!typed) {
        // Trailing zeros beyond what the exact type keeps are still the number typed.
        QString t = text.trimmed();
        if (t.contains(QLatin1Char('.')) != t.contains(QLatin1Char(','))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            typed = ParseTypedNumber(t);
        }
    }
    if (!typed) {
        r.error = longNumberError(caption, text, format);
        if (r.error.isEmpty())
            r.error =
                caption + QStringLiteral(": \"") + text.trimmed() + QStringLiteral("\" non è un numero");
        return r;
    }
    r.error = NumberFitError(caption, *typed, format);
    if (!r.ok()) return r;
    // Trailing zeros past the field's decimals go; nothing else changes.
    r.value = typed->scale() > format.decimals ? typed->round(format.decimals) : *typed;
    return r;
}

} // namespace quarvo
