/*
 * Turns values read from the database into the texts shown on screen. ShownColumnValue() chooses a
 * format from the column's name and the value's type, and ShownValue() applies it. Exact decimals
 * are rounded as text by roundPlain(); floating values first become their shortest decimal digits
 * and then take the same path. Amounts and prices get their decimals from the company currency, so
 * the same value can look different before and after that currency is initialised.
 */
#include "app/framework/DisplayFormat.h"

#include "app/data/CurrencyService.h"
#include "app/db/Row.h"
#include "app/util/DateHelpers.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quarvo {

namespace {

// "1234567.5" -> "1,234,567.50" style grouping of the whole part.
QString groupThousands(const QString& plain) {
    // The sign is kept out of the count, or "-123456" would get a comma right after the minus.
    int start = plain.startsWith(QLatin1Char('-')) ? 1 : 0;
    int dot = static_cast<int>(plain.indexOf(QLatin1Char('.')));
    int end = dot < 0 ? static_cast<int>(plain.size()) : dot;
    QString out = plain.left(start);
    QString whole = plain.mid(start, end - start);
    for (int i = 0; i < whole.size(); ++i) {
        // A comma goes before a digit when the digits left are a multiple of three: in "1234567"
        // at i = 1 (six left) and i = 4 (three left).
        if (i > 0 && (whole.size() - i) % 3 == 0) out += QLatin1Char(',');
        out += whole[i];
    }
    return out + plain.mid(end);
}

// Covers both a variant without a type and a typed one that holds NULL.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// A plain decimal text of any length ("-1234.5678") rounded half away from zero to `dec`
// decimals, or padded with zeros to them. Works on the digits, so no magnitude can overflow.
QString roundPlain(const QString& plain, int dec) {
    // Rounding works on the magnitude and the sign comes back at the end, which gives half away
    // from zero on both sides: "-2.345" to two decimals is "-2.35".
    const bool neg = plain.startsWith(QLatin1Char('-'));
    const QString body = neg ? plain.mid(1) : plain;
    const auto dot = body.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? body : body.left(dot);
    QString frac = dot < 0 ? QString() : body.mid(dot + 1);
    // A text such as ".5" has no whole part and gets its zero here.
    if (whole.isEmpty()) whole = QStringLiteral("0");
    if (frac.size() <= dec) {
        frac += QString(dec - frac.size(), QLatin1Char('0'));
    } else {
        // The first dropped digit alone decides: "2.449" to one decimal looks at the second 4 and
        // gives "2.4".
        const bool up = frac.at(dec) >= QLatin1Char('5');
        frac.truncate(dec);
        if (up) {
            // Whole part and decimals are joined so that a carry can cross the point. "9.996" to
            // two decimals gives "999", which turns into "000", gets a 1 in front and is split
            // again into "10" and "00".
            QString digits = whole + frac;
            auto i = digits.size() - 1;
            while (i >= 0 && digits.at(i) == QLatin1Char('9'))
                digits[i--] = QLatin1Char('0');
            if (i < 0)
                digits.prepend(QLatin1Char('1'));
            else
                digits[i] = QChar(digits.at(i).unicode() + 1);
            // Split from the right, because a carry may have added a digit on the left.
            whole = digits.left(digits.size() - dec);
            frac = digits.right(dec);
        }
    }
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // A value that rounds to zero loses its minus: "-0.004" to two decimals is "0.00". Without
    // decimals the test on the empty text holds, so "-0.4" becomes "0".
    const bool zero = whole == QLatin1String("0") && std::all_of(frac.cbegin(), frac.cend(), [](QChar ch) {
                          return ch == QLatin1Char('0');
                      });
    QString out = (neg && !zero ? QStringLiteral("-") : QString()) + whole;
    if (dec > 0) out += QLatin1Char('.') + frac;
    return out;
}

// Drops trailing zero decimals and a bare point: "2.500" -> "2.5", "3.000" -> "3".
QString dropTrailingZeros(QString s) {
    // A whole number must leave here untouched, or "100" would shrink to "1".
    if (!s.contains(QLatin1Char('.'))) return s;
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

// The shortest text that reads back as v, as digits and the exponent of the first one:
// 2.675 -> {"2675", 0}, 5e-7 -> {"5", -7}.
struct ShortestDigits {
    bool negative = false;
    QString digits;
    int exponent = 0;
};

ShortestDigits shortestDigits(double v) {
    ShortestDigits d;
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    // 2.675 therefore gives "2.675e+00" and rounds to 2.68, although the stored binary value lies
    // slightly below 2.675.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    // A failed conversion leaves an empty text, which ends as the single digit "0" below.
    const std::string_view text(buf, res.ec == std::errc() ? static_cast<size_t>(res.ptr - buf) : 0);
    const size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c == '-') d.negative = true;
        if (c >= '0' && c <= '9') d.digits += QLatin1Char(c);
    }
    if (e != std::string_view::npos && e + 1 < text.size()) {
        // from_chars refuses a leading plus, so it is skipped; a minus stays and "e-07" reads as
        // -7.
        const char* from = text.data() + e + (text[e + 1] == '+' ? 2 : 1);
        std::from_chars(from, text.data() + text.size(), d.exponent);
    }
    while (d.digits.size() > 1 && d.digits.endsWith(QLatin1Char('0')))
        d.digits.chop(1);
    // formatDouble() takes the first digit, so there must be at least one.
    if (d.digits.isEmpty()) d.digits = QStringLiteral("0");
    return d;
}

// From here on a double carries no exact whole digits: shown as "1.5E+20".
constexpr double kExponentFrom = 1e15;

// Display text of a floating value with `dec` decimals (-1: up to 6, trailing zeros dropped).
QString formatDouble(double v, int dec, bool thousands) {
    // These values have no digits to split, so they are answered before shortestDigits() is
    // called.
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    const ShortestDigits d = shortestDigits(v);
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    if (std::fabs(v) >= kExponentFrom) {
        QString mantissa = d.digits.left(1);
        if (d.digits.size() > 1) mantissa += QLatin1Char('.') + d.digits.mid(1);
        // The exponent is at least 15 here, so the fixed plus sign is always right. Requested
        // decimals and grouping do not apply to this form.
        return sign + mantissa + QStringLiteral("E+") + QString::number(d.exponent);
    }
    const int point = d.exponent + 1; // whole digits
    const auto n = static_cast<int>(d.digits.size());
    QString plain;
    // Places the point in three ways. 5e-7 has point = -6 and becomes "0.0000005"; 1500 has the
    // digits "15" and point = 4 and gets two zeros; 2.675 has point = 1 and is split after the 2.
    if (point <= 0)
        plain = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + d.digits;
    else if (point >= n)
        plain = d.digits + QString(point - n, QLatin1Char('0'));
    else
        plain = d.digits.left(point) + QLatin1Char('.') + d.digits.mid(point);
    // Without requested decimals the value is rounded to six and then shortened: 0.1 passes
    // through "0.100000" and ends as "0.1", while 5e-7 rounds up to "0.000001".
    QString s = roundPlain(sign + plain, dec >= 0 ? dec : 6);
    if (dec < 0) s = dropTrailingZeros(s);
    return thousands ? groupThousands(s) : s;
}

} // namespace

// Reduces the specialised formats to the basic one behind them, so that a test such as
// IsNumberFormat() need not name each of them. Other formats come back unchanged.
ColFormat BaseFormat(ColFormat f) {
    switch (f) {
    case ColFormat::Amount:
    case ColFormat::Price:
    case ColFormat::Quantity:
    case ColFormat::Rate:
        return ColFormat::Decimal;
    case ColFormat::YesNo:
        return ColFormat::Text;
    default:
        return f;
    }
}

bool IsNumberFormat(ColFormat f) {
    const ColFormat b = BaseFormat(f);
    return b == ColFormat::Decimal || b == ColFormat::Integer;
}

ColFormat FormatOfValue(const QVariant& v) {
    // Compared outside the switch because the type id of Decimal is given at run time and cannot
    // be a case label.
    if (v.userType() == qMetaTypeId<Decimal>()) return ColFormat::Decimal;
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ColFormat::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColFormat::Decimal;
    case QMetaType::QDate:
        return ColFormat::Date;
    case QMetaType::QDateTime:
        return ColFormat::DateTime;
    case QMetaType::QTime:
        return ColFormat::Time;
    case QMetaType::Bool:
        return ColFormat::Bool;
    default:
        return ColFormat::Text;
    }
}

// Guesses a format from the column's name, ignoring case and outer spaces; Auto means the name
// says nothing. The first match wins, so the order of the groups matters: ULTIMO_IMPORTO contains
// "_IMPORTO" and would be an amount if the prices were not tested first.
ColFormat ColumnNameFormat(const QString& column) {
    const QString n = column.trimmed().toUpper();
    if (n.isEmpty()) return ColFormat::Auto;
    // Unit prices and costs, before the amounts: the last net price bought is a price.
    static const QStringList prices{QStringLiteral("LIST_NETTO"),     QStringLiteral("PREZZO"),
                                    QStringLiteral("PZ_LISTINO"),     QStringLiteral("PZ_IMPONIBILE"),
                                    QStringLiteral("PZ_RICARICATO"),  QStringLiteral("PZ_STD"),
                                    QStringLiteral("COSTO"),          QStringLiteral("COSTOCP"),
                                    QStringLiteral("COSTOIN"),        QStringLiteral("COSTOLA"),
                                    QStringLiteral("CST_NETTO"),      QStringLiteral("CST_LAVORAZIONE"),
                                    QStringLiteral("U_NETTO"),        QStringLiteral("ULTIMO_LIST_NETTO"),
                                    QStringLiteral("ULTIMO_IMPORTO"), QStringLiteral("STK_LISTNETTO"),
                                    QStringLiteral("STK1_LISTNETTO")};
    if (prices.contains(n)) return ColFormat::Price;
    static const QStringList amounts{
        QStringLiteral("IMPONIBILE"),  QStringLiteral("IMPOSTA"),      QStringLiteral("TOTALE"),
        QStringLiteral("T_DOCUMENTO"), QStringLiteral("NETTO_MERCE"),  QStringLiteral("IMPTMERCE"),
        QStringLiteral("SPESE_IVA"),   QStringLiteral("SPESE_NOIVA"),  QStringLiteral("SPESE_TRASPORTO"),
        QStringLiteral("BOLLI"),       QStringLiteral("FIDO"),         QStringLiteral("CAPITALESOC"),
        QStringLiteral("T_SPESA"),     QStringLiteral("RP_IMP_PROVV"), QStringLiteral("CO_TOTALE"),
        QStringLiteral("CO_ESENTI"),   QStringLiteral("CO_NON_IMPON"), QStringLiteral("TOT_EURO"),
        QStringLiteral("TOT_EURO_IVA")};
    // The partial matches also take in names that are not listed, such as IMPORTO followed by a
    // number.
    if (amounts.contains(n) || n.startsWith(QLatin1String("IMPORTO")) ||
        n.contains(QLatin1String("_IMPORTO")) || n.startsWith(QLatin1String("TOT_")) ||
        n.startsWith(QLatin1String("PM_TOT_")) || n.startsWith(QLatin1String("BP_IMPOPR")))
        return ColFormat::Amount;
    static const QStringList quantities{QStringLiteral("GIAC"), QStringLiteral("ESISTENZA"),
                                        QStringLiteral("ORDINATO"), QStringLiteral("IMPEGNATO"),
                                        QStringLiteral("TOTQTA")};
    // TOTQTA has to be listed: it neither starts with "QTA" nor contains "_QTA".
    if (quantities.contains(n) || n.startsWith(QLatin1String("QTA")) || n.contains(QLatin1String("_QTA")))
        return ColFormat::Quantity;
    static const QStringList rates{QStringLiteral("IVA"), QStringLiteral("PER_IVA"),
                                   QStringLiteral("PSCONTO"), QStringLiteral("P_RICARICA")};
    // IVA counts only as the whole name, while SCONTO matches at the start or after an underscore
    // and PERC anywhere.
    if (rates.contains(n) || n.startsWith(QLatin1String("SCONTO")) || n.contains(QLatin1String("_SCONTO")) ||
        n.contains(QLatin1String("PERC")))
        return ColFormat::Rate;
    return ColFormat::Auto;
}

int ShownAmountDecimals() {
    // Falls back to two decimals until the company currency is initialised; a negative setting
    // counts as none.
    return CompanyCurrency().CurrencyInitialised ? std::max(0, TotalDecimals()) : 2;
}

int ShownPriceDecimals() {
    // The same rule for unit prices, with five decimals as the fallback.
    return CompanyCurrency().CurrencyInitialised ? std::max(0, UnitDecimals()) : 5;
}

QString DecimalText(const QString& plain, int decimals, bool thousands) {
    // A negative count is treated as zero, since roundPlain() needs a count of zero or more.
    const QString s = roundPlain(plain, std::max(0, decimals));
    return thousands ? groupThousands(s) : s;
}

QString DecimalText(const Decimal& value, int decimals, bool thousands) {
    // Rounded on the text: a wider scale than the value's own cannot overflow.
    return DecimalText(value.toString(), decimals, thousands);
}

QString AmountText(const Decimal& value) {
    return DecimalText(value, ShownAmountDecimals());
}

QString AmountText(const Decimal& value, int decimals) {
    return DecimalText(value, decimals);
}

QString PriceText(const Decimal& value) {
    return DecimalText(value, ShownPriceDecimals());
}

QString ShownQuantity(const Decimal& value) {
    // Nothing is rounded: the quantity keeps its significant decimals, so "1234.500" becomes
    // "1,234.5".
    return groupThousands(dropTrailingZeros(value.toString()));
}

QString RateText(const Decimal& value) {
    return dropTrailingZeros(value.toString());
}

QString CountText(qint64 value) {
    return QString::number(value);
}

// An invalid date, 30 December 1899 and BlankDate() all count as no date, and ShownDate() gives an
// empty text for each.
bool IsNoDate(const QDate& date) {
    return !date.isValid() || date == QDate(1899, 12, 30) || date == BlankDate();
}

QString ShownDate(const QDate& date) {
    return IsNoDate(date) ? QString() : DateText(date);
}

QString YesNoText(const QVariant& value) {
    if (isNull(value)) return QString();
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Si'") : QStringLiteral("No");
    const QString code = value.toString().trimmed().toUpper();
    if (code == QLatin1String("S") || code == QLatin1String("1")) return QStringLiteral("Si'");
    if (code == QLatin1String("N") || code == QLatin1String("0")) return QStringLiteral("No");
    // An unknown code is shown as it was stored, without the trimming and upper case used for the
    // comparison.
    return value.toString();
}

namespace {

// The value as a plain decimal text and its own scale; nothing when it is no number.
bool plainNumber(const QVariant& v, QString& plain, int& scale) {
    // A Decimal brings its own scale, which the Decimal format uses when no number of decimals is
    // requested.
    if (v.userType() == qMetaTypeId<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        plain = d.toString();
        scale = d.scale();
        return true;
    }
    bool ok = false;
    // Anything else must convert to a whole number, or the caller shows its plain text. Floating
    // values would lose their decimals here, so ShownValue() takes them out before calling.
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) return false;
    plain = QString::number(n);
    scale = 0;
    return true;
}

} // namespace

QString ShownValue(const QVariant& v, ColFormat format, int decimals, bool thousands) {
    // Must come first: the conversions below would turn a NULL into a zero or an "N".
    if (isNull(v)) return QString();
    const ColFormat f = format == ColFormat::Auto ? FormatOfValue(v) : format;
    const bool isDouble = v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
    switch (f) {
    case ColFormat::Amount:
    case ColFormat::Price: {
        // Requested decimals win over those of the currency; a negative count means none were
        // requested.
        const int dec = decimals >= 0            ? decimals
                        : f == ColFormat::Amount ? ShownAmountDecimals()
                                                 : ShownPriceDecimals();
        if (isDouble) return formatDouble(v.toDouble(), dec, thousands);
        QString plain;
        int scale = 0;
        if (!plainNumber(v, plain, scale)) return v.toString();
        return DecimalText(plain, dec, thousands);
    }
    case ColFormat::Quantity:
    case ColFormat::Rate: {
        // With -1 a floating value shows up to six decimals, while a Decimal below keeps all its
        // significant ones. A rate is never grouped, even when thousands are requested.
        if (isDouble) return formatDouble(v.toDouble(), -1, f == ColFormat::Quantity && thousands);
        QString plain;
        int scale = 0;
        if (!plainNumber(v, plain, scale)) return v.toString();
        const QString s = dropTrailingZeros(plain);
        return f == ColFormat::Quantity && thousands ? groupThousands(s) : s;
    }
    case ColFormat::Decimal: {
        if (isDouble) return formatDouble(v.toDouble(), decimals, thousands);
        QString plain;
        int scale = 0;
        if (!plainNumber(v, plain, scale)) return v.toString();
        // Without requested decimals the value keeps its own scale, so a Decimal of 2.50 stays
        // "2.50".
        return DecimalText(plain, decimals >= 0 ? decimals : scale, thousands);
    }
    case ColFormat::Integer:
        if (v.userType() == qMetaTypeId<Decimal>()) return QString::number(v.value<Decimal>().toInt64());
        // Rounded to a whole number and not grouped: 2.5 is shown as "3".
        if (isDouble) return formatDouble(v.toDouble(), 0, false);
        return QString::number(v.toLongLong());
    case ColFormat::Date:
        if (v.metaType().id() == QMetaType::QDateTime) return ShownDate(v.toDateTime().date());
        return ShownDate(v.toDate());
    case ColFormat::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Empty only when there is neither a date nor a time: 30/12/1899 at 08:30 is still written
        // out.
        if (IsNoDate(dt.date()) && dt.time() == QTime(0, 0)) return QString();
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case ColFormat::Time:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case ColFormat::Bool:
        return v.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    case ColFormat::YesNo:
        return YesNoText(v);
    case ColFormat::Text:
    // Auto was replaced by the value's own format above, and FormatOfValue() never answers Auto.
    case ColFormat::Auto:
        break;
    }
    // The text format still gives some types their own form: dates follow the rule for blank
    // dates, and bytes are read as UTF-8.
    if (v.metaType().id() == QMetaType::QDate) return ShownDate(v.toDate());
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toString();
    if (v.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

QString ShownColumnValue(const QVariant& value, const QString& column) {
    const ColFormat byName = ColumnNameFormat(column);
    const ColFormat byValue = FormatOfValue(value);
    // A name speaks for decimal values only: a whole-number column keeps its digits.
    if (byName != ColFormat::Auto && byValue == ColFormat::Decimal) return ShownValue(value, byName);
    return ShownValue(value, byValue);
}

QString ShownColumnValue(const db::Row& row, const QString& column) {
    // A column that the row does not have gives an empty text.
    return row.has(column) ? ShownColumnValue(row.value(column), column) : QString();
}

QString CodeWithMeaning(const QString& code, const CodeMeaning& meaning) {
    // The lookup gets the trimmed code, while the result keeps the code as given. Without a lookup
    // function, or with an empty answer from it, the code is returned alone; a blank code that has
    // a meaning shows the meaning alone.
    const QString shown = meaning ? meaning(code.trimmed()) : QString();
    if (shown.isEmpty()) return code;
    if (code.trimmed().isEmpty()) return shown;
    return code + QStringLiteral(" - ") + shown;
}

// Matches only the exact upper-case letters, unlike YesNoText(). Other codes give an empty text,
// which CodeWithMeaning() takes as no meaning.
QString YesNoMeaning(const QString& code) {
    if (code == QLatin1String("S")) return QStringLiteral("Si'");
    if (code == QLatin1String("N")) return QStringLiteral("No");
    return {};
}

} // namespace quarvo
