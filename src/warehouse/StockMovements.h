#pragma once

// The stock movements of FMOVI as the movement views show them: the list of one article with
// its running balance computed by the database in the same statement (no query per row), the
// last inventory, the stock per warehouse of the article, and the change and deletion of one
// movement, each carried into SALDIMAG in the same transaction as the movement itself. No
// widgets.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/db/SqlFragment.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// The firm's main warehouse: the running balance counts it when no warehouse is chosen.
extern const QString MainWarehouseCode;

// The key of a movement.
struct MovementKey {
    int transaction = 0;
    int sequence = 0;
    int causalStep = 0;
};

// Which movements a view lists.
struct MovementSelection {
    QString article;
    QChar partyKind = QLatin1Char('A'); // "C" customer documents, "F" supplier documents, else all
    QString party;                      // empty: every party
    QString warehouse;                  // empty: every warehouse (" Tutti ")
    bool sinceLastInventory = false;
    QDate inventoryDate;
    int inventoryTransaction = 0;
    QDate from;
    QDate to;
    QString supplier; // the supplier view: the articles it provides (article and party unused)
};

// The balance warehouse: the one chosen, else the main one.
QString BalanceWarehouse(const MovementSelection& s);

// The list's statement: the movements (inventory ones never) with their causal and document
// type, ordered by registration date and key, and DM_QTA_SCALARE, the running balance of the
// balance warehouse on its rows (NULL on rows of other warehouses).
db::SqlFragment MovementListQuery(const MovementSelection& s);

// The supplier view's statement: the movements of every article the supplier provides (its own
// links and those of other suppliers sharing one of its supplier article codes), by article,
// registration date, warehouse and key, with DESCART and the article's running balance of the
// balance warehouse on its rows.
db::SqlFragment SupplierMovementListQuery(const MovementSelection& s);

// The last inventory: the latest document date of the "INV" movements and the highest
// transaction of that date; nullopt when there is none.
struct LastInventory {
    QDate date;
    int transaction = 0;
};
std::optional<LastInventory> ReadLastInventory(DataModule& dm);

// Available stock of the article per warehouse type and code (stock - committed - at third
// parties), for the stock panel.
struct WarehouseAvailability {
    QString type;
    QString warehouse;
    Decimal available;
};
std::vector<WarehouseAvailability> ReadAvailability(DataModule& dm, const QString& article);

// One movement as the change dialog shows it.
std::optional<db::Row> ReadMovement(DataModule& dm, const MovementKey& key);

// Deletes the movement and takes its quantity off the balance of its article, warehouse and
// warehouse type, both or neither. Empty, or the text to show: "Errore in cancellazione
// movimento!" + error, or "Errore in modifica qta in giacenza!" + error (the movement stays).
[[nodiscard]] QString DeleteMovement(DataModule& dm, const MovementKey& key);

// Stores the new quantity and document number of the movement and adds new - old quantity to
// its balance, both or neither. Empty, or the text to show.
[[nodiscard]] QString ChangeMovement(DataModule& dm, const MovementKey& key, const Decimal& quantity,
                                     const QString& documentNumber);

// The document a movement names: its type, party (or warehouse), number and date.
struct MovementDocument {
    QString type;
    QString party;
    QString number;
    QDate date;
};

// Deletes every movement of the document, each taken off its balance as DeleteMovement does,
// all or none, in the transaction open on DB1 (under a savepoint) or in one of its own. Empty,
// or the text to show.
[[nodiscard]] QString DeleteDocumentMovements(DataModule& dm, const MovementDocument& doc);

// Makes the document's movements name it by its new key (a registration date that was the
// document's follows it), all or none, as DeleteDocumentMovements runs. A new party is refused
// while a movement stands in the old party's own warehouse (its stock is that party's). Empty,
// or the text to show.
[[nodiscard]] QString RenameDocumentMovements(DataModule& dm, const MovementDocument& from,
                                              const MovementDocument& to);

} // namespace quarvo
