#pragma once

// Query building of the lookup (zoom) lists, without widgets.
//
// A lookup list is one select template ("... where 1=1 $FILTRO") whose markers the lookup
// replaces with its conditions; the conditions carry their values as bound parameters, so a
// marker that occurs several times (the three selects of a union) repeats them in order.
// The grid's own filter becomes bound conditions on the list wrapped as a derived table (so
// that it applies to every select of a union), the row count is a count over the derived
// table, and a union is ordered by the position of its sort column.

#include "app/db/Database.h"
#include "app/db/SqlFragment.h"
#include "app/framework/GridFilter.h"
#include "app/framework/QueryTableModel.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo {

// Replaces every occurrence of `marker` (ignoring case) by `part`, keeping the parameters in the
// order of their "?" in the result: those of `text` where its own "?" stand, those of `part` at
// each occurrence. Quoted literals of `text` are copied unchanged.
db::SqlFragment ReplaceMarkerBound(const db::SqlFragment& text, const QString& marker,
                                   const db::SqlFragment& part);

// True when the text holds "GROUP BY" or "UNION" (any case): such lists have no row count and
// a union is ordered by column position.
bool IsGroupedOrUnion(const QString& sql);
bool IsUnion(const QString& sql);

// " and <column> = ? " with the value, or nothing for a blank value: a lookup's caller leaves a
// condition out by passing a blank text. `column` comes from the lookup's own text.
db::SqlFragment EqualsUnlessBlank(const QString& column, const QString& value);

// The sort cycle of a header click: another column starts at " ASC "; the same column (exact
// text) goes empty -> " ASC " -> " DESC " -> " ASC ".
QString NextSortMode(const QString& sOrder, const QString& sOrderMode, const QString& column);

// The term after "order by": for a union " n " (the 1-based position of the trimmed sort column
// among the result columns, empty when missing); otherwise the sort column unchanged. Empty
// too when the name is not a plain column name.
QString OrderByTerm(const QString& sql, const QString& sOrder, const QStringList& resultColumns);

// A column of the list as the grid filter sees it.
struct LookupFilterColumn {
    QString name; // result column name
    ColFormat format = ColFormat::Text;
};

// The grid filter as bound conditions " and (...) " on the result columns; empty for an empty
// filter. Texts compare without case on the trimmed value, as the grid shows them.
db::SqlFragment LookupFilterConditions(const GridFilter& filter,
                                       const std::vector<LookupFilterColumn>& columns);

// The list query of one run.
struct LookupListQuery {
    db::SqlFragment select;    // with the grid filter and the order
    db::SqlFragment count;     // empty for grouped and union lists
    db::SqlFragment unordered; // the select before the order (to learn a union's result columns)
};

// From the built list (SqlExec with its parameters) and the grid filter: the text the list
// runs and its count. `resultColumns` is needed only to order a union.
LookupListQuery BuildLookupListQuery(const db::SqlFragment& sqlExec, const db::SqlFragment& gridFilter,
                                     const QString& sOrder, const QString& sOrderMode,
                                     const QStringList& resultColumns = {});

// The rows the grid reads at a time: the whole result when the count is below 5000, else 2000.
int LookupFetchChunk(qint64 count);

// The read-back: "$KEYS" (any case, every occurrence) replaced by " and KEY = ? " for each key
// column of the chosen row. A template without the marker runs unchanged. `error` is set when a
// key is not a plain column name or is missing in the row.
struct LookupReadBack {
    db::SqlFragment query;
    QString error;
};
[[nodiscard]] LookupReadBack BuildLookupReadBack(const db::SqlFragment& sqlReadExec, const QString& tabKeys,
                                                 const db::Row& row);

// Runs the count in a fresh read transaction of `dbase`. Throws db::DbError.
qint64 RunLookupCount(db::Database& dbase, const db::SqlFragment& count);
// Runs a select in a fresh read transaction of `dbase`. Throws db::DbError.
std::vector<db::Row> RunLookupRead(db::Database& dbase, const db::SqlFragment& query);
// The result column names of a select (upper case). Throws db::DbError.
QStringList LookupResultColumns(db::Database& dbase, const db::SqlFragment& query);

} // namespace quarvo
