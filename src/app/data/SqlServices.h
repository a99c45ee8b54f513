#pragma once

#include <QHash>
#include <QString>

namespace quarvo {

class DataModule;

// The length in characters of each CHAR and VARCHAR column of a table, by upper-case column
// name; empty when the table has none or its description cannot be read.
// Read once per table and kept while the connection lasts.
QHash<QString, int> TextColumnLengths(DataModule& dm, const QString& table);
// The most characters a box of `column` takes: `given` (0: none) but never more than the column
// holds; the column's size when none is given, `given` when the size is unknown.
int ColumnTextLimit(DataModule& dm, const QString& table, const QString& column, int given = 0);

// A text as a single-quoted SQL literal, embedded quotes doubled: O'Hara -> 'O''Hara'.
// Only for texts that must appear as literals; values of our statements are bound.
QString QuoteSqlString(const QString& text);

// The name of a dataset field-type code (0 "Unknown", 1 "String" ... 21 "TypedBinary"); only
// the low seven bits of the code count. Any other code leaves `name` unchanged.
void FieldTypeToName(int code, QString& name);

} // namespace quarvo
