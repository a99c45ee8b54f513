#pragma once

// Key lists and the selection template of the grid-edit forms.
//
// A key list is a text of column names each followed by ";" ("numtab;codtab;"); a last name
// without ";" counts, blanks around a name are dropped, at most 20 names are taken.
// The selection template holds one marker ($KEY$, $KEYS or $KEY) where the conditions that
// find the chosen row go. The conditions are bound: " and COL = ? " with the row's value as
// parameter, " and COL is null " for a NULL value, so that any key type (dates, date-times,
// texts with quotes) reads the same row back.

#include "app/db/Database.h"

#include <QString>
#include <QStringList>

namespace quarvo {

constexpr int MaxGrEditKeys = 20;

// The names of a key list, trimmed, empty ones dropped, at most MaxGrEditKeys.
QStringList ParseKeyFields(const QString& keyFields);

// True when `name` is a plain column name (letters, digits, "_", "$"), the only kind a key
// list may put into SQL text.
bool IsPlainColumnName(const QString& name);

struct KeyCondition {
    QString sql;        // " and A = ?  and B is null " ...
    db::Params params;  // one per "?"
    QString error;      // not empty: a key name that is not a plain column name, or missing in the row
};

// Conditions for the keys of `row`.
KeyCondition BuildKeyCondition(const QStringList& keys, const db::Row& row);

// The marker of a template: "$KEY$" when it holds it in upper case, else "$KEYS", else
// "$KEY"; empty when it holds none.
QString SelectTemplateMarker(const QString& selectSql);

struct BoundSql {
    QString sql;
    db::Params params;
    bool ok = false;    // false: the template holds no marker (or a key was unusable)
};

// Replaces every occurrence (ignoring case) of the template's marker by the conditions; the
// parameters repeat once for each occurrence.
BoundSql ReplaceKeyMarker(const QString& selectSql, const KeyCondition& cond);

// The message of a template without marker.
QString KeyMarkerMissingText();

} // namespace quarvo
