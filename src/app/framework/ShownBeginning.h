#pragma once

// Finding the rows of a list by the beginning of what it shows in one column, as the operator
// types it there: "18,063.43839" begins with "18,063.4" and, the commas between thousands left
// out, with "18063.4"; "15/03/2024" begins with "15/0". The database is given a condition on the
// stored values that every such row meets (a few others may: a price shown rounded, a double);
// each row it answers is then checked against its shown text, so a search finds exactly what the
// list shows, in any column kind.

#include "app/db/Row.h"
#include "app/framework/DisplayFormat.h"

#include <QString>

#include <optional>

namespace quarvo {

// Whether `shown` begins with `typed`. In a number column the "," between thousands may be left
// out of what is typed, all of them: "1,234.5" begins with "1,2" and with "12", not with "12,3".
bool ShownBegins(const QString& shown, const QString& typed, bool number);

// A result column: how the database holds it and how the list shows it.
struct ShownColumn {
    QString name;                       // the result's name for it
    int sqlType = 0;                    // of the client API, without its NULL bit (SQL_LONG ...)
    int scale = 0;                      // decimals of an exact number
    ColFormat format = ColFormat::Text; // as shown: Amount, Price, Date ... (never Auto)
    int decimals = -1;                  // decimals shown (QueryTableModel::decimalsOf)
    bool asStored = true;               // shown as stored (no meaning added to a code)
};

// A condition for the WHERE of a select over a result that has the column, with its values.
struct SqlCondition {
    QString sql; // empty: every row
    db::Params params;
};

// A condition that every row whose shown text begins with `typed` meets; nullopt when no row's
// can. Rows it takes are checked with ShownBegins.
std::optional<SqlCondition> ShownBeginningCondition(const ShownColumn& column, const QString& typed);

} // namespace quarvo
