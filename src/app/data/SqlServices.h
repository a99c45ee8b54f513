#pragma once

#include <QHash>
#include <QString>

namespace quarvo {

class DataModule;

// The length in characters of each CHAR and VARCHAR column of a table, by upper-case column
// name; empty when the table has none or its description cannot be read.
QHash<QString, int> TextColumnLengths(DataModule& dm, const QString& table);

// A text as a single-quoted SQL literal, embedded quotes doubled: O'Hara -> 'O''Hara'.
// Only for texts that must appear as literals; values of our statements are bound.
QString QuoteSqlString(const QString& text);

// The name of a dataset field-type code (0 "Unknown", 1 "String" ... 21 "TypedBinary"); only
// the low seven bits of the code count. Any other code leaves `name` unchanged.
void FieldTypeToName(int code, QString& name);

} // namespace quarvo
