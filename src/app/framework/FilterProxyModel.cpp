/*
 * Orders and filters the rows of a QueryTableModel for a view. One comparison, compareValues,
 * serves both uses: lessThan calls it on two raw cells, and matches calls it on a cell and the
 * text the operator typed. filterAcceptsRow combines two independent restrictions, the search
 * prefix and the grid filter, and a row has to pass both. Changing either one invalidates the
 * filter, so the rows are judged again. The table model has to come in through setTableModel:
 * without that pointer rows pass unfiltered and sorting falls back to the base class.
 */
#include "app/framework/FilterProxyModel.h"

#include "app/framework/GridTexts.h"
#include "app/util/Clock.h"

#include <QDateTime>

#include <cmath>

namespace quarvo {

namespace {

bool nullish(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// The type id of Decimal is known only at run time, so it cannot be a case label in isNumber's
// switch and is tested apart.
bool isDecimal(const QVariant& v) {
    return v.userType() == qMetaTypeId<Decimal>();
}

bool isNumber(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return isDecimal(v);
    }
}

// Decimals and integers (doubles are compared as doubles).
Decimal toDecimal(const QVariant& v) {
    if (isDecimal(v)) return v.value<Decimal>();
    return Decimal(static_cast<long long>(v.toLongLong()));
}

QDate toDate(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return v.toDate();
}

} // namespace

FilterProxyModel::FilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(QueryTableModel::RawRole);
    setDynamicSortFilter(true);
}

void FilterProxyModel::setTableModel(QueryTableModel* m) {
    // Set before setSourceModel, because the reset that call causes can make a view ask for rows
    // at once, and filterAcceptsRow and lessThan then read model_.
    model_ = m;
    setSourceModel(m);
}

void FilterProxyModel::setGridFilter(const GridFilter& f) {
    filter_ = f;
    invalidateFilter();
    emit gridFilterChanged();
}

void FilterProxyModel::clearGridFilter() {
    setGridFilter(GridFilter());
}

void FilterProxyModel::setSearchPrefix(int column, const QString& prefix) {
    prefixColumn_ = column;
    // A negative column drops the prefix too, so searchPrefix() never reports a text that no
    // longer restricts anything.
    prefix_ = column < 0 ? QString() : prefix;
    invalidateFilter();
}

QString FilterProxyModel::filterCaption() const {
    QStringList parts;
    for (const auto& c : filter_.conditions) {
        QString col =
            model_ ? model_->headerData(c.column, Qt::Horizontal).toString() : QString::number(c.column);
        QString t = col + QLatin1Char(' ') + FilterOpText(c.op);
        if (!FilterOpUnary(c.op)) {
            t += QLatin1Char(' ') + c.value;
            if (FilterOpBinary(c.op)) t += QLatin1Char(' ') + GridText("and") + QLatin1Char(' ') + c.value2;
        }
        parts << t;
    }
    return parts.join(QLatin1Char(' ') + GridText(filter_.orJoin ? "or" : "and") + QLatin1Char(' '));
}

int FilterProxyModel::compareValues(const QVariant& a, const QVariant& b) {
    const bool na = nullish(a), nb = nullish(b);
    // Two nulls count as equal and a null comes before a value; nothing below has to deal with
    // nulls.
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        // One double is enough to compare both sides as doubles. Decimals and integers among
        // themselves stay Decimal, so large or finely scaled amounts are not rounded before they
        // are compared.
        if (a.metaType().id() == QMetaType::Double || b.metaType().id() == QMetaType::Double) {
            double x = isDecimal(a) ? a.value<Decimal>().toDouble() : a.toDouble();
            double y = isDecimal(b) ? b.value<Decimal>().toDouble() : b.toDouble();
            // NaN first, as one value: sorting needs an order that holds for every pair.
            const bool nx = std::isnan(x), ny = std::isnan(y);
            if (nx || ny) return nx == ny ? 0 : (nx ? -1 : 1);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        Decimal x = toDecimal(a), y = toDecimal(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int ta = a.metaType().id(), tb = b.metaType().id();
    if ((ta == QMetaType::QDate || ta == QMetaType::QDateTime) &&
        (tb == QMetaType::QDate || tb == QMetaType::QDateTime)) {
        // A plain date counts as the start of its day, so dates and date-times can be ordered
        // together.
        QDateTime x = ta == QMetaType::QDate ? a.toDate().startOfDay() : a.toDateTime();
        QDateTime y = tb == QMetaType::QDate ? b.toDate().startOfDay() : b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QTime && tb == QMetaType::QTime)
        return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
    // Every other pair, mixed types included, goes by its text: "abc" equals "ABC", and "10" comes
    // before "9".
    int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QVariant FilterProxyModel::parseValue(const QString& text, ColFormat f) {
    const QString t = text.trimmed();
    switch (f) {
    case ColFormat::Decimal:
    case ColFormat::Integer: {
        // "1,234.50" loses its comma and gives 1234.50, while "1,234" has no point and gives
        // 1.234.
        QString s = t;
        // "1,5" is read as 1.5 when no point is there; otherwise "," separates thousands.
        if (s.contains(QLatin1Char('.')))
            s.remove(QLatin1Char(','));
        else
            s.replace(QLatin1Char(','), QLatin1Char('.'));
        auto d = Decimal::parse(s);
        return d ? QVariant::fromValue(*d) : QVariant();
    }
    case ColFormat::Date:
    case ColFormat::DateTime: {
        // The first pattern that fits the whole text wins. Day comes before month, so "5/3/2024"
        // is 5 March; a text with a time after the date fits none and gives an invalid value.
        for (const char* fmt : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "yyyy-MM-dd"}) {
            QDate d = QDate::fromString(t, QLatin1String(fmt));
            if (d.isValid()) return d;
        }
        return QVariant();
    }
    default:
        return t;
    }
}

bool FilterProxyModel::matches(int sourceRow, const FilterCondition& c) const {
    if (!model_) return true;
    const QVariant v = model_->raw(sourceRow, c.column);
    const ColFormat f = model_->formatOf(c.column);
    const bool textual =
        f == ColFormat::Text || f == ColFormat::Auto || f == ColFormat::Bool || f == ColFormat::Time;
    const QString shown = model_->text(sourceRow, c.column);
    // Compares the cell with one typed text. Textual columns compare what is shown; the others
    // parse the text by the column's format and compare raw values. When the text cannot be read,
    // `ok` turns false and the returned 0 must not be taken as equality.
    auto cmp = [&](const QString& typed, bool& ok) {
        ok = true;
        if (textual) return compareValues(shown, typed.trimmed());
        QVariant p = parseValue(typed, f);
        if (!p.isValid()) {
            ok = false;
            return 0;
        }
        return compareValues(v, p);
    };
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    bool ok = true;
    switch (c.op) {
    case FilterOp::Equals: {
        int r = cmp(c.value, ok);
        return ok && !nullish(v) && r == 0;
    }
    case FilterOp::NotEquals: {
        int r = cmp(c.value, ok);
        // The exact opposite of Equals: a null cell or an unreadable typed value counts as
        // different, so the row stays.
        return !ok || nullish(v) || r != 0;
    }
    case FilterOp::Less: {
        int r = cmp(c.value, ok);
        return ok && !nullish(v) && r < 0;
    }
    case FilterOp::LessOrEqual: {
        int r = cmp(c.value, ok);
        return ok && !nullish(v) && r <= 0;
    }
    case FilterOp::Greater: {
        int r = cmp(c.value, ok);
        return ok && !nullish(v) && r > 0;
    }
    case FilterOp::GreaterOrEqual: {
        int r = cmp(c.value, ok);
        return ok && !nullish(v) && r >= 0;
    }
    case FilterOp::Between:
    case FilterOp::NotBetween: {
        bool ok2 = true;
        int lo = cmp(c.value, ok), hi = cmp(c.value2, ok2);
        // Both bounds are included: with 10 and 20, a cell of 15 gives lo 1 and hi -1 and is
        // inside. Bounds typed in reverse, 20 and 10, enclose nothing, so NotBetween then keeps
        // every row.
        bool in = ok && ok2 && !nullish(v) && lo >= 0 && hi <= 0;
        return c.op == FilterOp::Between ? in : !in;
    }
    case FilterOp::In:
    case FilterOp::NotIn: {
        bool in = false;
        for (const QString& part : c.value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // cmp sets `ok` anew for each part, so an unreadable entry simply matches nothing and
            // the rest of the list still counts. For "10;20;30" a cell of 20 stops at the second
            // part.
            int r = cmp(part, ok);
            if (ok && !nullish(v) && r == 0) {
                in = true;
                break;
            }
        }
        return c.op == FilterOp::In ? in : !in;
    }
    case FilterOp::IsYesterday:
    case FilterOp::IsToday:
    case FilterOp::IsTomorrow: {
        if (nullish(v)) return false;
        const int off = c.op == FilterOp::IsYesterday ? -1 : (c.op == FilterOp::IsToday ? 0 : 1);
        return toDate(v) == Clock::today().addDays(off);
    }
    case FilterOp::IsBlank:
        // Blankness goes by the shown text, so a value that displays as nothing or only as spaces
        // is blank even if its raw value is not null.
        return shown.trimmed().isEmpty();
    case FilterOp::IsNotBlank:
        return !shown.trimmed().isEmpty();
    case FilterOp::BeginsWith:
        return shown.startsWith(c.value, cs);
    case FilterOp::NotBeginsWith:
        return !shown.startsWith(c.value, cs);
    case FilterOp::EndsWith:
        return shown.endsWith(c.value, cs);
    case FilterOp::NotEndsWith:
        return !shown.endsWith(c.value, cs);
    case FilterOp::Contains:
        return shown.contains(c.value, cs);
    case FilterOp::NotContains:
        return !shown.contains(c.value, cs);
    }
    return true;
}

bool FilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (sourceParent.isValid() || !model_) return true;
    if (prefixColumn_ >= 0 && !prefix_.isEmpty()) {
        const QVariant v = model_->raw(sourceRow, prefixColumn_);
        // Text columns are tested on their raw value, other types as shown. A null becomes an
        // empty text, which no prefix in force here can match.
        const QString s =
            nullish(v) ? QString()
                       : (v.metaType().id() == QMetaType::QString ? v.toString()
                                                                  : model_->text(sourceRow, prefixColumn_));
        if (!s.startsWith(prefix_, Qt::CaseSensitive)) return false;
    }
    // Without this exit an "or" filter with no conditions would fall through its loop and reject
    // every row.
    if (filter_.isEmpty()) return true;
    if (filter_.orJoin) {
        for (const auto& c : filter_.conditions)
            if (matches(sourceRow, c)) return true;
        return false;
    }
    for (const auto& c : filter_.conditions)
        if (!matches(sourceRow, c)) return false;
    return true;
}

bool FilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (!model_) return QSortFilterProxyModel::lessThan(left, right);
    return compareValues(model_->raw(left.row(), left.column()), model_->raw(right.row(), right.column())) <
           0;
}

} // namespace quarvo
