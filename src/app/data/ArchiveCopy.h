#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;
namespace db {
class Cursor;
class Database;
class Transaction;
class Row;
struct ColumnInfo;
} // namespace db

// Live and archive tables of one kind of document.
struct ArchiveTables {
    QString fromHead, fromLines, toHead, toLines;
};

// Document kinds that can be archived, by the numbers the program gives them.
enum class ArchiveKind { Quotes = 14, Orders = 15, PurchaseProposals = 16 };

// Quotes FTPREVC/FDPREVC -> ATPREVC/ADPREVC, orders FTORD/FDORD -> ATORD/ADORD, purchase
// proposals FTPROPA/FDPROPA -> ATPROPA/ADPROPA; nothing for any other value.
std::optional<ArchiveTables> SetArchiveTables(ArchiveKind kind);

// Moves one document (head and lines, selected by type, party, number, date and DOCUMENTATA)
// into the archive tables of its kind and deletes it from the live ones. Shows each failure
// and returns false. Runs in the open transaction of DB1 when there is one (left open, holding
// what was done, for the caller to roll back on failure); else in a transaction of its own,
// committed on success and rolled back on failure. Other kinds are refused.
[[nodiscard]] bool ArchiveDocument(DataModule& dm, ArchiveKind kind, const QString& nDocumento,
                                   const QString& documentata, const QString& cCliFor, const QString& tipo,
                                   const QDate& dDocumento);

// Base tables whose rows are copied for the output program; the copies go to <name>_PRT.
const QStringList& PrintTableBaseNames();

// Appends the rows of a query of the main connection to <baseTable>_PRT (upper case) over the
// second connection, in one short transaction of its own: every column goes to the column of the
// same name; an empty text column is written as one blank " ", other values as they are (NULL
// stays NULL). `query` is positioned on the first row to copy (its next() has answered true); the
// rows from there to the end are copied. Returns an error text, empty on success; on failure
// nothing is committed. The second connection is disconnected afterwards when this call
// connected it.
[[nodiscard]] QString CopyQueryToPrintTable(DataModule& dm, const QString& baseTable, db::Cursor& query);
// The same for rows already read (a data set's), described by `columns` (for the text rule).
[[nodiscard]] QString CopyRowsToPrintTable(DataModule& dm, const QString& baseTable,
                                           const std::vector<db::ColumnInfo>& columns,
                                           const std::vector<db::Row>& rows);

// The same inside the caller's transaction of the second connection: throws db::DbError and
// commits nothing, so that several copies can be kept or dropped together.
void CopyRowsToPrintTable(db::Database& ib, db::Transaction& tx, const QString& baseTable,
                          const std::vector<db::ColumnInfo>& columns, const std::vector<db::Row>& rows);

// Runs `work` in one short transaction of the second connection: committed when it returns,
// rolled back when it throws db::DbError (whose message is returned; empty on success). The
// connection is disconnected afterwards when this call connected it.
[[nodiscard]] QString WithPrintConnection(DataModule& dm,
                                          const std::function<void(db::Database&, db::Transaction&)>& work);

} // namespace quarvo
