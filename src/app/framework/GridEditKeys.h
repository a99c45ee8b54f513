#pragma once

// Key lists and the selection template of the grid-edit forms.
//
// A key list is a text of column names each followed by ";" ("numtab;codtab;"); a last name
// without ";" counts, blanks around a name are dropped, at most 20 names are taken.
// The selection template holds one marker ($KEY$, $KEYS or $KEY) where the conditions that
// find the chosen row go. The conditions are bound: " and COL = ? " with the row's value as
// parameter, " and COL is null " for a NULL value, so that any key type (dates, date-times,
// texts with quotes) reads the same row back. Every key column is one more "and": a row that
// shares only some of the key columns is never matched.

#include "app/db/SqlFragment.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quarvo {

constexpr int MaxKeyColumns = 20;

// The names of a key list, trimmed, empty ones dropped, at most MaxKeyColumns.
QStringList ParseKeyFields(const QString& keyFields);

// The conditions that find one row again by its key columns.
struct KeyMatch {
    db::SqlFragment condition; // " and A = ?  and B is null " ...
    QString error;             // not empty: a key name that is not a plain identifier, or missing in the row
};

// Conditions for the key columns of `row`.
[[nodiscard]] KeyMatch MatchByKey(const QStringList& keys, const db::Row& row);

// The marker of a template: "$KEY$" when it holds it in upper case, else "$KEYS", else
// "$KEY"; empty when it holds none.
QString SelectTemplateMarker(const QString& selectSql);

// Replaces every occurrence (ignoring case) of the template's marker by the condition; the
// parameters repeat once for each occurrence. Nothing when the template holds no marker.
[[nodiscard]] std::optional<db::SqlFragment> ReplaceKeyMarker(const QString& selectSql,
                                                              const db::SqlFragment& condition);

// The message of a template without marker.
QString KeyMarkerMissingText();

} // namespace quarvo
