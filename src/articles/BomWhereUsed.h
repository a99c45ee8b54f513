#pragma once

// Where an article is used: the bill-of-materials lines (DISBASE) that have it as component,
// valid on a day, with each parent's description, and the text lines of the where-used
// printout. No widgets: the where-used form calls these.

#include "articles/BillOfMaterials.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo {

class DataModule;

namespace db {
class Database;
class Transaction;
} // namespace db

// A line that uses the component, with its parent's DESCART.
struct WhereUsedLine {
    BomLine line;
    QString DESCRIZIONE;
};

// The select of the where-used view: every DISBASE column of the lines whose component is the
// code (trimmed), valid on `day`, whose parent is in the article master, with the parent's
// DESCART as DESCRIZIONE, by parent and sequence.
[[nodiscard]] db::SqlFragment ImplosioneQuery(const QString& component, const QDate& day);
// Its rows. Throws db::DbError.
[[nodiscard]] std::vector<WhereUsedLine> ReadImplosione(DataModule& dm, const QString& component,
                                                        const QDate& day);

// One text line of the where-used printout: the number, " - ", the parent in 26 characters,
// three blanks, its description in 40, a blank and the quantity in 10.
[[nodiscard]] QString ImplosioneTextLine(int number, const QString& parent, const QString& description,
                                         const Decimal& quantity);

// Writes the printout's lines into the connection's scratch table FDBPR, one per direct parent
// of the component whatever the validity (each begins with "1 - "), and reads them back in
// order, in the transaction `tx` of the connection `db`. The rows are the connection's own and
// go with the transaction. Throws db::DbError.
[[nodiscard]] QStringList CreaImplosione(db::Database& db, db::Transaction& tx, const QString& component);

// CreaImplosione on the main connection; "Errore in prep. stampa" and nullopt on a failure.
[[nodiscard]] std::optional<QStringList> PrepareImplosionePrint(DataModule& dm, const QString& component);

} // namespace quarvo
