/*
 * Builds and runs the SQL behind a lookup list: filter conditions, sort order, row count and the
 * reading back of one row by key. Text and bound values travel together in a SqlFragment, and each
 * step must append both in the same order because the ? marks are positional.
 * LookupFilterConditions produces the filter that BuildLookupListQuery wraps around the base
 * query, and LookupResultColumns supplies the names it needs to sort a union. The Run functions
 * each open and commit a transaction of their own.
 */
#include "app/framework/LookupQuery.h"

#include "app/framework/FilterProxyModel.h"
#include "app/framework/GridEditKeys.h"
#include "app/util/Clock.h"

namespace quarvo {

// Copies the text character by character, so parameters before and after the marker keep their
// places. "a=? and $KEYS and b=?" with {1,2} and the part "id=?" with {7} gives "a=? and id=? and
// b=?" with {1,7,2}. Every occurrence is replaced, in any case, and brings its own copy of the
// parameters.
db::SqlFragment ReplaceMarkerBound(const db::SqlFragment& text, const QString& marker,
                                   const db::SqlFragment& part) {
    db::SqlFragment out;
    const QString& s = text.sql;
    size_t nextParam = 0;
    QChar quote;
    for (int i = 0; i < s.size();) {
        const QChar c = s.at(i);
        // Inside quotes a marker or a ? is plain text and takes no parameter. A doubled quote
        // closes and at once reopens the string, so it needs no special case.
        if (!quote.isNull()) {
            out.sql += c;
            if (c == quote) quote = QChar();
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out.sql += c;
            ++i;
            continue;
        }
        if (!marker.isEmpty() && s.mid(i, marker.size()).compare(marker, Qt::CaseInsensitive) == 0) {
            out.add(part.sql, part.params);
            i += static_cast<int>(marker.size());
            continue;
        }
        if (c == QLatin1Char('?') && nextParam < text.params.size())
            out.params.push_back(text.params[nextParam++]);
        out.sql += c;
        ++i;
    }
    return out;
}

// Searches the whole text, subqueries included, so a union stays recognised after it has been
// wrapped in an outer select.
bool IsUnion(const QString& sql) {
    return sql.contains(QLatin1String("UNION"), Qt::CaseInsensitive);
}

bool IsGroupedOrUnion(const QString& sql) {
    return IsUnion(sql) || sql.toUpper().contains(QLatin1String("GROUP BY"));
}

// A blank value adds no condition at all. The column goes into the SQL text as it stands, while
// the value is bound, untrimmed. The leading "and" needs a where clause already in place.
db::SqlFragment EqualsUnlessBlank(const QString& column, const QString& value) {
    db::SqlFragment p;
    if (!value.trimmed().isEmpty())
        p.add(QStringLiteral(" and ") + column + QStringLiteral(" = ? "), {value});
    return p;
}

// A new column starts ascending and repeated calls on the same one alternate. The modes carry a
// blank on each side and are compared with them.
QString NextSortMode(const QString& sOrder, const QString& sOrderMode, const QString& column) {
    if (sOrder != column) return QStringLiteral(" ASC ");
    if (sOrderMode == QLatin1String(" ASC ")) return QStringLiteral(" DESC ");
    return QStringLiteral(" ASC ");
}

// An empty answer means no ordering: the name is not a plain identifier, or a union does not
// return it. The identifier check matters because the name becomes SQL text and cannot be bound.
QString OrderByTerm(const QString& sql, const QString& sOrder, const QStringList& resultColumns) {
    const QString name = sOrder.trimmed();
    if (!db::IsPlainIdentifier(name)) return {};
    if (!IsUnion(sql)) return sOrder;
    // The order by of a union takes a column position, counted from 1. With columns CODE, NAME the
    // name "name" gives " 2 ".
    for (int i = 0; i < resultColumns.size(); ++i) {
        if (resultColumns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral(" ") + QString::number(i + 1) + QStringLiteral(" ");
    }
    return {};
}

namespace {

// These formats are compared as capitalised text; the others are parsed to a typed value first.
bool isTextual(ColFormat f) {
    return f == ColFormat::Text || f == ColFormat::Auto || f == ColFormat::Bool || f == ColFormat::Time;
}

// The column as the grid shows it, trimmed and in capitals.
QString shownText(const QString& col) {
    return QStringLiteral("upper(trim(cast(") + col + QStringLiteral(" as varchar(250))))");
}

QString likeEscaped(const QString& v) {
    QString e = v;
    // Backslash goes first, or those added for % and _ would be doubled. "5%_" becomes "5\%\_".
    e.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    e.replace(QLatin1Char('%'), QLatin1String("\\%"));
    e.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return e;
}

// One condition; false when it can match nothing (an unreadable value).
db::SqlFragment oneCondition(const FilterCondition& c, const LookupFilterColumn& col) {
    db::SqlFragment p;
    const QString& n = col.name;
    const bool textual = isTextual(col.format);
    // Trims and capitalises text to match shownText on the column side. For the other formats an
    // invalid QVariant marks an unreadable value, which each operator must handle before binding.
    auto typed = [&](const QString& v) -> QVariant {
        if (textual) return v.trimmed().toUpper();
        return FilterProxyModel::parseValue(v, col.format);
    };
    const QString lhs = textual ? shownText(n) : n;
    auto compare = [&](const char* op) {
        const QVariant v = typed(c.value);
        // An unreadable value matches no row; leaving the condition out would show them all.
        if (!v.isValid()) return p.add(QStringLiteral("1=0"));
        return p.add(lhs + QLatin1Char(' ') + QLatin1String(op) + QStringLiteral(" ?"), {v});
    };
    switch (c.op) {
    case FilterOp::Equals:
        return compare("=");
    case FilterOp::Less:
        return compare("<");
    case FilterOp::LessOrEqual:
        return compare("<=");
    case FilterOp::Greater:
        return compare(">");
    case FilterOp::GreaterOrEqual:
        return compare(">=");
    // In SQL a null compared with <> is unknown, not true, so rows without a value are let in
    // explicitly. An unreadable value excludes nothing.
    case FilterOp::NotEquals: {
        const QVariant v = typed(c.value);
        if (!v.isValid()) return p.add(QStringLiteral("1=1"));
        return p.add(
            QStringLiteral("(") + n + QStringLiteral(" is null or ") + lhs + QStringLiteral(" <> ?)"), {v});
    }
    case FilterOp::Between:
    case FilterOp::NotBetween: {
        // Both bounds are inclusive and are not swapped, so 10 and 5 as bounds find nothing with
        // Between.
        const QVariant a = typed(c.value), b = typed(c.value2);
        const bool neg = c.op == FilterOp::NotBetween;
        if (!a.isValid() || !b.isValid()) return p.add(neg ? QStringLiteral("1=1") : QStringLiteral("1=0"));
        return p.add((neg ? QStringLiteral("not (") : QStringLiteral("(")) + lhs +
                         QStringLiteral(" between ? and ?)"),
                     {a, b});
    }
    case FilterOp::In:
    case FilterOp::NotIn: {
        db::Params vals;
        QStringList marks;
        // Blank and unreadable pieces are dropped. "10;;20" on a numeric column gives two marks
        // and the values 10 and 20.
        for (const QString& v : c.value.split(QLatin1Char(';'))) {
            if (v.trimmed().isEmpty()) continue;
            const QVariant t = typed(v);
            if (!t.isValid()) continue;
            vals.push_back(t);
            marks << QStringLiteral("?");
        }
        const bool neg = c.op == FilterOp::NotIn;
        // SQL does not accept an empty in () list, so a constant condition stands for it.
        if (vals.empty()) return p.add(neg ? QStringLiteral("1=1") : QStringLiteral("1=0"));
        return p.add((neg ? QStringLiteral("not (") : QStringLiteral("(")) + lhs + QStringLiteral(" in (") +
                         marks.join(QLatin1Char(',')) + QStringLiteral("))"),
                     vals);
    }
    case FilterOp::IsYesterday:
    case FilterOp::IsToday:
    case FilterOp::IsTomorrow: {
        const int off = c.op == FilterOp::IsYesterday ? -1 : (c.op == FilterOp::IsToday ? 0 : 1);
        // The cast drops the time of day, so a timestamp matches at any hour. The date is fixed
        // when the query is built, so a query kept past midnight still asks for the earlier day.
        return p.add(QStringLiteral("cast(") + n + QStringLiteral(" as date) = ?"),
                     {Clock::today().addDays(off)});
    }
    // A column holding only spaces counts as blank, because shownText trims it.
    case FilterOp::IsBlank:
        return p.add(QStringLiteral("(") + n + QStringLiteral(" is null or ") + shownText(n) +
                     QStringLiteral(" = '')"));
    case FilterOp::IsNotBlank:
        return p.add(QStringLiteral("(") + n + QStringLiteral(" is not null and ") + shownText(n) +
                     QStringLiteral(" <> '')"));
    case FilterOp::BeginsWith:
        // "starting with" is case-sensitive, hence the capitals on both sides. The value is not
        // trimmed, so a typed trailing space takes part in the match.
        return p.add(shownText(n) + QStringLiteral(" starting with ?"), {c.value.toUpper()});
    case FilterOp::NotBeginsWith:
        return p.add(QStringLiteral("(") + n + QStringLiteral(" is null or ") + shownText(n) +
                         QStringLiteral(" not starting with ?)"),
                     {c.value.toUpper()});
    case FilterOp::EndsWith:
        // The one wildcard is the leading %; those typed by the user are escaped and match
        // literally.
        return p.add(shownText(n) + QStringLiteral(" like ? escape '\\'"),
                     {QStringLiteral("%") + likeEscaped(c.value.toUpper())});
    case FilterOp::NotEndsWith:
        return p.add(QStringLiteral("(") + n + QStringLiteral(" is null or ") + shownText(n) +
                         QStringLiteral(" not like ? escape '\\')"),
                     {QStringLiteral("%") + likeEscaped(c.value.toUpper())});
    case FilterOp::Contains:
        // "containing" ignores case and has no wildcards, so the value is bound as typed.
        return p.add(shownText(n) + QStringLiteral(" containing ?"), {c.value});
    case FilterOp::NotContains:
        return p.add(QStringLiteral("(") + n + QStringLiteral(" is null or ") + shownText(n) +
                         QStringLiteral(" not containing ?)"),
                     {c.value});
    }
    return p;
}

} // namespace

// Conditions with a column out of range or a name that is not a plain identifier are skipped. If
// none remains the fragment is empty and the list is not filtered.
db::SqlFragment LookupFilterConditions(const GridFilter& filter,
                                       const std::vector<LookupFilterColumn>& columns) {
    // Every condition applies unless the user asked for any of them: an "or" here would widen
    // the list to rows that match one column only.
    const QString join = filter.orJoin ? QStringLiteral(" or ") : QStringLiteral(" and ");
    db::SqlFragment joined;
    for (const FilterCondition& c : filter.conditions) {
        if (c.column < 0 || c.column >= static_cast<int>(columns.size())) continue;
        const LookupFilterColumn& col = columns[static_cast<size_t>(c.column)];
        if (!db::IsPlainIdentifier(col.name)) continue;
        const db::SqlFragment one = oneCondition(c, col);
        if (one.isEmpty()) continue;
        if (!joined.isEmpty()) joined.add(join);
        joined.add(one);
    }
    db::SqlFragment out;
    if (joined.isEmpty()) return out;
    // The parentheses keep an "or" join together: without them "x and a or b" would accept rows
    // that match b but not x. The text starts with "and", so it has to follow a where clause.
    return out.add(QStringLiteral(" and (")).add(joined).add(QStringLiteral(") "));
}

// Without a filter the base query is used as it is; with one it becomes a derived table, so
// conditions can name its result columns even when it is a union or grouped.
LookupListQuery BuildLookupListQuery(const db::SqlFragment& sqlExec, const db::SqlFragment& gridFilter,
                                     const QString& sOrder, const QString& sOrderMode,
                                     const QStringList& resultColumns) {
    LookupListQuery q;
    db::SqlFragment text = sqlExec;
    if (!gridFilter.isEmpty()) {
        text = db::SqlFragment{};
        // The inner parameters come before the filter's, as their marks do in the text. "where
        // 1=1" gives the filter's leading "and" something to follow.
        text.add(QStringLiteral("select * from (") + sqlExec.sql + QStringLiteral(") zq where 1=1 "),
                 sqlExec.params);
        text.add(gridFilter.sql, gridFilter.params);
    }
    q.unordered = text;
    // For a grouped or union query count stays empty, so callers must test it before running it.
    if (!IsGroupedOrUnion(text.sql)) {
        q.count.add(QStringLiteral("select count(*) from (") + text.sql + QStringLiteral(") zc"),
                    text.params);
    }
    q.select = text;
    if (!sOrder.trimmed().isEmpty()) {
        const QString term = OrderByTerm(text.sql, sOrder, resultColumns);
        if (!term.trimmed().isEmpty()) {
            q.select.add(QStringLiteral(" order by ") + term);
            const QString mode = sOrderMode.trimmed().toUpper();
            // Only these two words reach the SQL; with any other mode the order has no direction
            // and the database sorts ascending.
            if (mode == QLatin1String("ASC") || mode == QLatin1String("DESC"))
                q.select.add(QStringLiteral(" ") + sOrderMode + QStringLiteral(" "));
        }
    }
    return q;
}

// Up to 4999 rows are fetched in one go, from 5000 on in blocks of 2000. Zero or a negative count
// gives 1, so the chunk is never empty.
int LookupFetchChunk(qint64 count) {
    if (count < 5000) return count > 0 ? static_cast<int>(count) : 1;
    return 2000;
}

// Without a $KEYS marker the query is returned unchanged and the row is not looked at. If the key
// cannot be matched, error is set and query stays empty, so error must be tested first.
LookupReadBack BuildLookupReadBack(const db::SqlFragment& sqlReadExec, const QString& tabKeys,
                                   const db::Row& row) {
    LookupReadBack rb;
    if (!sqlReadExec.sql.contains(QLatin1String("$KEYS"), Qt::CaseInsensitive)) {
        rb.query = sqlReadExec;
        return rb;
    }
    const KeyMatch match = MatchByKey(ParseKeyFields(tabKeys), row);
    if (!match.error.isEmpty()) {
        rb.error = match.error;
        return rb;
    }
    rb.query = ReplaceMarkerBound(sqlReadExec, QStringLiteral("$KEYS"), match.condition);
    return rb;
}

// A missing row or a row without columns counts as 0.
qint64 RunLookupCount(db::Database& dbase, const db::SqlFragment& count) {
    auto tx = dbase.begin(true);
    auto row = dbase.queryOne(*tx, count.sql, count.params);
    tx->commit();
    if (!row || row->columnCount() == 0) return 0;
    return row->value(0).toLongLong();
}

// The whole result is in memory before the commit, so nothing is read from a closed transaction.
std::vector<db::Row> RunLookupRead(db::Database& dbase, const db::SqlFragment& query) {
    auto tx = dbase.begin(true);
    auto rows = dbase.query(*tx, query.sql, query.params);
    tx->commit();
    return rows;
}

// Describes the statement without its parameters or rows. The names keep the order of the select,
// which OrderByTerm turns into positions.
QStringList LookupResultColumns(db::Database& dbase, const db::SqlFragment& query) {
    auto tx = dbase.begin(true);
    const auto info = dbase.describe(*tx, query.sql);
    tx->commit();
    QStringList names;
    for (const auto& c : info)
        names << c.name.toUpper();
    return names;
}

} // namespace quarvo
