#include "app/framework/ShownBeginning.h"

#include "app/db/SqlFragment.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace quarvo {

namespace {

using Big = boost::multiprecision::cpp_int;

// Result column types of the client API (ibase.h).
constexpr int kSqlVarying = 448, kSqlText = 452, kSqlDouble = 480, kSqlFloat = 482, kSqlDFloat = 530,
              kSqlLong = 496, kSqlShort = 500, kSqlTimestamp = 510, kSqlInt64 = 580, kSqlTypeTime = 560,
              kSqlTypeDate = 570;

// Doubles from here on show in exponent form ("1.5E+20"), as DisplayFormat writes them.
constexpr int kExponentFromDigits = 15;

Big pow10(int n) {
    Big p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

Big digitsValue(const QString& digits) {
    Big v = 0;
    for (const QChar c : digits)
        v = v * 10 + (c.unicode() - u'0');
    return v;
}

bool allDigits(const QString& s) {
    return std::all_of(s.cbegin(), s.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// How a number column writes its values: with a fixed number of decimals, without trailing zero
// decimals (up to a number of them), or as a whole number.
enum class Shape { Fixed, Minimal, Whole };

struct NumberText {
    Shape shape = Shape::Fixed;
    int decimals = 0; // Fixed: those shown; Minimal: at most
    bool isDouble = false;
    int scale = 0;                 // an exact number's stored decimals
    std::int64_t largestUnits = 0; // the largest an exact number's storage holds, in units of its scale
    // How far a stored value may lie from the number its text shows (rounded or cut): up to one
    // unit of `marginScale` decimals, or not at all.
    bool margin = false;
    int marginScale = 0;
};

std::optional<NumberText> numberTextOf(const ShownColumn& c) {
    const bool exact = c.sqlType == kSqlShort || c.sqlType == kSqlLong || c.sqlType == kSqlInt64;
    const bool isDouble = c.sqlType == kSqlDouble || c.sqlType == kSqlFloat || c.sqlType == kSqlDFloat;
    if (!exact && !isDouble) return std::nullopt;
    NumberText t;
    t.isDouble = isDouble;
    t.scale = exact ? std::max(0, c.scale) : 0;
    t.largestUnits = c.sqlType == kSqlShort  ? std::numeric_limits<std::int16_t>::max()
                     : c.sqlType == kSqlLong ? std::numeric_limits<std::int32_t>::max()
                                             : std::numeric_limits<std::int64_t>::max();
    switch (c.format) {
    case ColFormat::Amount:
    case ColFormat::Price:
        t.shape = Shape::Fixed;
        t.decimals = c.decimals >= 0                 ? c.decimals
                     : c.format == ColFormat::Amount ? ShownAmountDecimals()
                                                     : ShownPriceDecimals();
        break;
    case ColFormat::Decimal:
        if (isDouble && c.decimals < 0) {
            t.shape = Shape::Minimal;
            t.decimals = 6;
        } else {
            t.shape = Shape::Fixed;
            t.decimals = c.decimals >= 0 ? c.decimals : t.scale;
        }
        break;
    case ColFormat::Quantity:
    case ColFormat::Rate:
        t.shape = Shape::Minimal;
        t.decimals = isDouble ? 6 : t.scale;
        break;
    case ColFormat::Integer:
        t.shape = Shape::Whole;
        t.decimals = 0;
        break;
    default:
        return std::nullopt;
    }
    if (isDouble) {
        t.margin = true;
        t.marginScale = t.decimals;
    } else if (t.shape == Shape::Whole) {
        t.margin = t.scale > 0; // cut to its whole part
        t.marginScale = 0;
    } else if (t.shape == Shape::Fixed) {
        t.margin = t.scale > t.decimals; // rounded to fewer decimals than it holds
        t.marginScale = t.decimals;
    }
    return t;
}

// Values far enough from zero for a double to show in exponent form, on one side.
SqlCondition farDoubles(const QString& column, bool negative) {
    const double from = std::pow(10.0, kExponentFromDigits) * (1 - 1e-9);
    if (negative) return {column + QStringLiteral(" <= ?"), {-from}};
    return {column + QStringLiteral(" >= ?"), {from}};
}

std::optional<SqlCondition> numberCondition(const QString& column, const NumberText& t,
                                            const QString& typed) {
    QString u = typed;
    u.remove(QLatin1Char(','));
    const bool negative = u.startsWith(QLatin1Char('-'));
    const QString body = negative ? u.mid(1) : u;
    const auto dot = body.indexOf(QLatin1Char('.'));
    const bool point = dot >= 0;
    const QString whole = point ? body.left(dot) : body;
    const QString frac = point ? body.mid(dot + 1) : QString();
    if (!allDigits(whole) || !allDigits(frac)) {
        // Only the exponent form of a double holds anything else.
        if (t.isDouble) return farDoubles(column, negative);
        return std::nullopt;
    }
    if (whole.isEmpty()) {
        // "-": any negative number; a text never begins with its point.
        if (negative && !point) return SqlCondition{column + QStringLiteral(" < 0"), {}};
        return std::nullopt;
    }
    if (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) return std::nullopt;
    if (point) {
        if (t.shape == Shape::Whole || t.decimals == 0 || frac.size() > t.decimals) return std::nullopt;
    }
    const int fracDigits = static_cast<int>(frac.size());
    // Every bound is a whole number of units of `work` decimals.
    const int work = std::max({fracDigits, t.margin ? t.marginScale : 0, t.scale});

    // What the shown number, without its sign, may be: [low, high) each.
    std::vector<std::pair<Big, Big>> shown;
    if (point) {
        const Big low = digitsValue(whole + frac) * pow10(work - fracDigits);
        shown.emplace_back(low, low + pow10(work - fracDigits));
    } else if (whole == QLatin1String("0")) {
        shown.emplace_back(Big(0), pow10(work));
    } else {
        // The typed digits begin the whole part, of whatever length it has.
        const Big largest =
            t.isDouble ? pow10(kExponentFromDigits + work) : Big(t.largestUnits) * pow10(work - t.scale);
        const Big digits = digitsValue(whole);
        for (int k = 0;; ++k) {
            const Big low = digits * pow10(k + work);
            if (low > largest) break;
            shown.emplace_back(low, (digits + 1) * pow10(k + work));
        }
    }
    // A double's exponent form begins with one digit and its decimals.
    const bool far = t.isDouble && whole.size() == 1 && whole != QLatin1String("0");

    // The stored values those shown numbers come from, bounds included, in order.
    const Big margin = t.margin ? pow10(work - t.marginScale) : Big(0);
    std::vector<std::pair<Big, Big>> ranges;
    for (const auto& [low, high] : shown) {
        const Big a = low - margin;
        const Big b = high + margin;
        if (negative)
            ranges.emplace_back(-b, -a);
        else
            ranges.emplace_back(a, b);
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<Big, Big>> merged;
    for (const auto& r : ranges) {
        if (!merged.empty() && r.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }

    SqlCondition out;
    QStringList parts;
    const QString between = column + QStringLiteral(" between ? and ?");
    if (t.isDouble) {
        const Big unit = pow10(work);
        const auto toDouble = [&unit](const Big& v) {
            return Big(v / unit).convert_to<double>() +
                   Big(v % unit).convert_to<double>() / unit.convert_to<double>();
        };
        for (const auto& [a, b] : merged) {
            // A double's shown digits are its shortest decimal text: a bound is widened past the
            // doubles next to it.
            const double low = toDouble(a);
            const double high = toDouble(b);
            parts << between;
            out.params.push_back(low - 1e-9 * std::max(1.0, std::fabs(low)));
            out.params.push_back(high + 1e-9 * std::max(1.0, std::fabs(high)));
        }
        if (far) {
            const SqlCondition f = farDoubles(column, negative);
            parts << f.sql;
            out.params.insert(out.params.end(), f.params.begin(), f.params.end());
        }
    } else {
        // Bounds in the column's own decimals and within what its storage holds: the engine never
        // scales a stored value up, nor finds a bound its column cannot hold.
        const Big step = pow10(work - t.scale);
        const Big top = t.largestUnits;
        const Big bottom = -top - 1;
        for (const auto& [a, b] : merged) {
            Big low = a / step;
            if (low * step > a) --low; // floor
            Big high = b / step;
            if (high * step < b) ++high; // ceiling
            if (low > top || high < bottom) continue;
            low = std::max(low, bottom);
            high = std::min(high, top);
            parts << between;
            out.params.push_back(
                QVariant::fromValue(Decimal::fromUnits(static_cast<std::int64_t>(low), t.scale)));
            out.params.push_back(
                QVariant::fromValue(Decimal::fromUnits(static_cast<std::int64_t>(high), t.scale)));
        }
    }
    if (parts.isEmpty()) return std::nullopt;
    out.sql = parts.size() == 1 ? parts.front()
                                : QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
    return out;
}

// A date, a time or both, as "dd/mm/yyyy hh:nn:ss" writes them: each field typed, whole or begun,
// bounds that field's range.
std::optional<SqlCondition> dateCondition(const QString& column, const QString& pattern,
                                          const QString& typed) {
    if (typed.size() > pattern.size()) return std::nullopt;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const bool digit = typed.at(i) >= QLatin1Char('0') && typed.at(i) <= QLatin1Char('9');
        if (pattern.at(i).isLetter() ? !digit : typed.at(i) != pattern.at(i)) return std::nullopt;
    }
    SqlCondition out;
    QStringList parts;
    for (qsizetype start = 0; start < pattern.size();) {
        const QChar letter = pattern.at(start);
        qsizetype end = start;
        while (end < pattern.size() && pattern.at(end) == letter)
            ++end;
        if (letter.isLetter() && start < typed.size()) {
            const QString digits = typed.mid(start, std::min(end, typed.size()) - start);
            const int missing = static_cast<int>(end - start - digits.size());
            const int scale = static_cast<int>(std::pow(10, missing));
            const int value = digits.toInt();
            const char* part = letter == QLatin1Char('d')   ? "day"
                               : letter == QLatin1Char('m') ? "month"
                               : letter == QLatin1Char('y') ? "year"
                               : letter == QLatin1Char('h') ? "hour"
                               : letter == QLatin1Char('n') ? "minute"
                                                            : "second";
            const QString field = QStringLiteral("extract(%1 from %2)").arg(QLatin1String(part), column);
            parts << field + QStringLiteral(" >= ? and ") + field + QStringLiteral(" < ?");
            out.params.push_back(value * scale);
            out.params.push_back((value + 1) * scale);
        }
        start = end;
    }
    out.sql = parts.join(QStringLiteral(" and "));
    return out;
}

} // namespace

bool ShownBegins(const QString& shown, const QString& typed, bool number) {
    if (shown.startsWith(typed)) return true;
    if (!number || typed.contains(QLatin1Char(','))) return false;
    QString plain = shown;
    plain.remove(QLatin1Char(','));
    return plain.startsWith(typed);
}

std::optional<SqlCondition> ShownBeginningCondition(const ShownColumn& c, const QString& typed) {
    if (typed.isEmpty()) return SqlCondition{};
    // Only a name the code can vouch for reaches SQL text; without one, every row is read.
    if (!db::IsPlainIdentifier(c.name)) return SqlCondition{};
    const QString column = quoted(c.name);
    if (const auto number = numberTextOf(c)) return numberCondition(column, *number, typed);
    const bool date = c.sqlType == kSqlTypeDate;
    const bool timestamp = c.sqlType == kSqlTimestamp;
    if (c.format == ColFormat::Date && (date || timestamp))
        return dateCondition(column, QStringLiteral("dd/mm/yyyy"), typed);
    if (c.format == ColFormat::DateTime && timestamp)
        return dateCondition(column, QStringLiteral("dd/mm/yyyy hh:nn:ss"), typed);
    if (c.format == ColFormat::Time && c.sqlType == kSqlTypeTime)
        return dateCondition(column, QStringLiteral("hh:nn:ss"), typed);
    if (c.format == ColFormat::Text && c.asStored && (c.sqlType == kSqlText || c.sqlType == kSqlVarying))
        return SqlCondition{column + QStringLiteral(" starting with ?"), {typed}};
    // Shown otherwise than stored: each row is checked as it shows.
    return SqlCondition{column + QStringLiteral(" is not null"), {}};
}

} // namespace quarvo
