#pragma once

#include "app/db/Database.h"

#include <QString>

namespace quarvo::db {

// A piece of SQL text with the values of its "?", in order. Statements, conditions and the
// parts of a lookup's query are all built from these, so a value never enters the text.
struct SqlFragment {
    QString sql;
    Params params;

    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    // Appends text and its parameters.
    SqlFragment& add(const QString& text, const Params& p = {}) {
        sql += text;
        params.insert(params.end(), p.begin(), p.end());
        return *this;
    }
    SqlFragment& add(const SqlFragment& other) { return add(other.sql, other.params); }
};

// Whether a name may be written into SQL text as a table or column name: ASCII letters,
// digits, "_" and "$", not starting with a digit or "$". Names reach SQL text only from the
// code's own lists; this is the one check that keeps it so.
inline bool IsPlainIdentifier(const QString& name) {
    if (name.isEmpty()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!(letter || (i > 0 && (digit || c == QLatin1Char('$'))))) return false;
    }
    return true;
}

} // namespace quarvo::db
