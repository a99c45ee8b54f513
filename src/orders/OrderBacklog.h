#pragma once

// The backlog of open order lines ("Ordini inevasi"): the FDORD lines not yet carried into a
// delivery document of the order types of one party kind, their figures (in production, to
// produce, to deliver, available for delivery), and what the operator does on one line: change
// its quantity and delivery date, settle it by force, mark it as reminded (FORSOL), and take
// quantity already produced by internal production orders ("MIX" lines) for it. The open orders
// form uses the same line services.

#include "app/data/OrderLineProduction.h"
#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/db/SqlFragment.h"
#include "app/util/DateHelpers.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo {

class DataModule;

// An order type the backlog offers to tick: FTIPDOC rows of orders of the kind, shown in the
// menu, other than "MIX". The item reads description + " (" + code + ")".
struct BacklogOrderType {
    QString code;
    QString description;
    QString itemText() const;
};
// Throws db::DbError.
std::vector<BacklogOrderType> BacklogOrderTypes(DataModule& dm, const QString& kind);

enum class BacklogOrder { ByDeliveryDate, ByArticle };

struct BacklogFilter {
    QString kind = QStringLiteral("C");
    QString article;  // empty: every article
    QString customer; // empty: every party
    // Every type ticked (or none offered): every type of the kind but "MIX", also those the
    // list does not offer. Else only the ticked codes; none ticked lists nothing.
    bool allTypes = false;
    QStringList types;
    QDate from = BlankDate();
    QDate to{4999, 12, 31};
    BacklogOrder order = BacklogOrder::ByDeliveryDate;
};

// The list's statement: every FDORD column with the party's RAGIONESOCIALE, the type's
// DESCRIZIONE and the head's NS_RIFERIMENTO and VS_RIFERIMENTO. Lines of a provisional order
// ("FSV...") and of quantity 0 never appear. The prints take it; the list reads the same lines in
// the same order with their figures (BacklogListStatement).
db::SqlFragment BacklogStatement(const BacklogFilter& filter);

// What the backlog counts as left to produce of a line: QTA - (QTAESE + in production).
inline constexpr ToProduceRule BacklogToProduceRule = ToProduceRule::AfterAvailable;

// The list's statement with the figures of each line added as columns, all in one statement (the
// list reads it in chunks):
//   IN_PROD      open quantity of the line in the line schedule and in the production plans
//                (app/data/OrderLineProduction.h)
//   DA_PRODURRE  QTA - (QTAESE + IN_PROD); for another kind than "C" QTA - QTACONS
//   DA_CONS      QTA - QTACONS
//   DISP_CONS    QTAESE - QTACONS
//   SOLLECITATO  "S" for a line marked as reminded, else "N"
db::SqlFragment BacklogListStatement(const BacklogFilter& filter);
// Every row of BacklogListStatement. Throws db::DbError.
std::vector<db::Row> LoadBacklog(DataModule& dm, const BacklogFilter& filter);

// Quantity x net price x each (1 - discount / 100), rounded to the six decimals of IMPORTO.
Decimal OrderLineAmount(const Decimal& qty, const Decimal& netPrice, const Decimal& d1, const Decimal& d2,
                        const Decimal& d3);
// "&Calcola": the sum of IMPORTO.
Decimal BacklogAmountTotal(const std::vector<db::Row>& lines);
// "R&Esiduo": the sum of DA_PRODURRE priced as above, each line and the sum exact, rounded once to
// the two decimals the total shows. A total beyond what a number holds is refused (`error`),
// naming the line whose value no IMPORTO holds when there is one.
struct BacklogTotal {
    Decimal value;
    QString error;
};
BacklogTotal BacklogResidualTotal(const std::vector<db::Row>& lines);

// Why a change to `qty` cannot be kept: the line's amount at that quantity beyond what IMPORTO
// holds ("Importo: numero troppo grande ..."); empty when it can, or when the line cannot be read
// (the change tells that).
[[nodiscard]] QString ChangedAmountError(DataModule& dm, const OrderLineKey& key, const Decimal& qty);

// A line whose delivered quantity reaches the new quantity is closed by the change.
bool ChangeClosesLine(const Decimal& delivered, const Decimal& newQty);
// One update of QTA, DATACONSEGNA and IMPORTO (priced from the line's own net price and
// discounts). The data module's error text, or the line named with ChangedAmountError's refusal;
// empty on success.
[[nodiscard]] QString ChangeOrderLine(DataModule& dm, const OrderLineKey& key, const QDate& delivery,
                                      const Decimal& qty);
// Settles the line by force (DOCUMENTATA "S"); the head is not touched. Empty on success, else
// what to tell the operator: a line settled or delivered meanwhile is refused by name.
[[nodiscard]] QString SettleOrderLine(DataModule& dm, const OrderLineKey& key);

// The refusal of settling or deleting a line that still has quantity in production.
QString ProductionExistsMessage();

// ---- reminder marks (FORSOL) ----
// Each in its own transaction unless one is open; the message to show ("Errore inserimento
// Ordine Sollecitato:" / "Errore Eliminazione Ordine Sollecitato:" + the error), empty on success.
[[nodiscard]] QString MarkReminded(DataModule& dm, const OrderLineKey& key);
[[nodiscard]] QString UnmarkReminded(DataModule& dm, const OrderLineKey& key);
// Throws db::DbError.
bool IsReminded(DataModule& dm, const OrderLineKey& key);

// ---- internal production ("MIX" order lines: QTAESE is produced and not yet used) ----
// The sum of QTAESE over the open "MIX" lines of the article; 0 when none. Throws db::DbError.
Decimal InternalProductionAvailable(DataModule& dm, const QString& article);
// Gives `qty` to the customer line (its QTAESE grows by it) and takes it from the open "MIX"
// lines of the article, oldest first, and from their unsettled plan rows (FPPRODUZ). All or
// nothing: in a transaction of its own, or inside the caller's under a savepoint (never
// committing it). The message to show on failure, empty on success.
[[nodiscard]] QString AssignFromInternalProduction(DataModule& dm, const OrderLineKey& key,
                                                   const QString& article, const Decimal& qty);

// The open plan rows of an order line per production line (DP_LINEA, QTA the open quantity): the
// production orders counted in IN_PROD.
db::SqlFragment ProductionByLineStatement(const OrderLineKey& key);

} // namespace quarvo
