#pragma once

// The open documents staged for a loading document (FDOCAP, under the editor's stock
// transaction number), as the open-document picker (TFSELDOC) offers them: the documents that
// still have rows to load, their rows, the tick that chooses a row, and the quantity and prices
// changed before loading. No widgets.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "documents/LinePrice.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;
namespace db {
class Database;
class Transaction;
} // namespace db

// Stages one order row (FTORD/FDORD line read whole) in FDOCAP under the transaction number, ticked,
// with `quantity` asked and proposed and its own prices, discounts and VAT. Throws db::DbError.
void StageOrderRow(db::Database& d, db::Transaction& tx, int transNum, const QString& tipo,
                   const db::Row& orderRow, const QString& article, const QString& documentata,
                   const Decimal& quantity);

// One staged document.
struct StagedDocumentKey {
    int transNum = 0;
    QString tipo;
    QString cliFor;
    QDate date;
    QString number;
};

// The documents of the transaction with rows still to load (not settled, not loaded).
std::vector<db::Row> StagedDocuments(DataModule& dm, int transNum);
// The rows of one document still to load, in line order.
std::vector<db::Row> StagedRows(DataModule& dm, const StagedDocumentKey& document);

// The amount of a staged row: the list price less each discount in turn, then times the
// quantity, each of the four results rounded to 5 decimals; refused, as the line editor refuses
// it, when IMPORTO does not hold it (PriceStorableLine).
StorablePrice StagedRowAmount(DataModule& dm, const Decimal& quantity, const Decimal& listPrice,
                              const Decimal& discount1, const Decimal& discount2, const Decimal& discount3);

// Ticks or unticks row `line` of the document ("S" / "N"). Empty on success, else the message.
[[nodiscard]] QString ToggleStagedRow(DataModule& dm, const StagedDocumentKey& document, int line);
// The values of a row changed by the operator, its amount recomputed. Empty on success; a
// quantity below zero, which would turn the receipt into an unload, is refused ("Quantita'
// errata !"), and so is an amount its column does not hold, naming the order's row ("riga 2
// dell'ordine OF 7 del 01/03/2026: Importo: numero troppo grande ..."): nothing is written.
[[nodiscard]] QString SaveStagedRow(DataModule& dm, const StagedDocumentKey& document, int line,
                                    const Decimal& quantity, const Decimal& listPrice,
                                    const Decimal& discount1, const Decimal& discount2,
                                    const Decimal& discount3, bool forcedSettlement);

} // namespace quarvo
