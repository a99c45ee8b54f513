#pragma once

// Open orders ("Ordini Aperti "): customer orders of the types marked open (FTIPDOC.APERTO "S")
// that stay open for a long time and receive new lines while they are delivered. The heads not
// yet closed, the open lines of one head with their figures, lines appended, deleted, and the
// whole order closed once no line is left open. Changing and settling a line are the backlog's
// (orders/OrderBacklog.h).

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/db/SqlFragment.h"
#include "documents/DocumentLine.h"
#include "orders/OrderBacklog.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// One open order head (FTORD).
struct OpenOrderHead {
    QString tipo;
    QString cliFor;
    QDate date;
    QString number;
    QString documentata;
    QString causale;
    QDate dataRichiesta;
};
OpenOrderHead OpenOrderHeadOf(const db::Row& ftordRow);

// The heads not closed, of open types, never provisional ("FSV..."), with the type's DESCRIZIONE
// and the customer's RAGIONESOCIALE; of one customer when given; by customer code.
db::SqlFragment OpenOrdersStatement(const QString& customer);

// What the open orders (and the internal production orders) count as left to produce of a line:
// QTA - (QTACONS + QTAESE + in production).
inline constexpr ToProduceRule OpenOrdersToProduceRule = ToProduceRule::AfterDeliveredAndAvailable;

// The lines of the head not settled, with their figures added as columns:
//   IN_PRODUZ      open quantity of the line in the line schedule and in the production plans
//   DA_CONSEGNARE  QTA - QTACONS
//   DA_PRODURRE    QTA - (QTACONS + QTAESE + IN_PRODUZ)
// Throws db::DbError.
std::vector<db::Row> LoadOpenOrderLines(DataModule& dm, const OpenOrderHead& head);

// The highest line number of the order + 1; 1 for the first. Throws db::DbError.
int NextOrderLineNumber(DataModule& dm, const OpenOrderHead& head);
// Appends the line to the order in the transaction open (or a short one of its own); its number,
// or nullopt with the error ("FDORD_APPEND ERR:" + the database text) in `error`.
std::optional<int> AppendOrderLine(DataModule& dm, const OpenOrderHead& head, const DocumentLine& line,
                                   QString& error);
// Deletes the line. Error text ("Annullamento non possibile :" + the database text), empty on
// success.
[[nodiscard]] QString DeleteOrderLine(DataModule& dm, const OrderLineKey& key);

// Whether the head still has a line not settled. Throws db::DbError.
bool HasOpenLines(DataModule& dm, const OpenOrderHead& head);
// Closes the head (DOCUMENTATA "S") in a transaction of its own unless one is open. The message
// to show ("Errore saldo Testata Ordine Aperto:" + the error), empty on success.
[[nodiscard]] QString CloseOpenOrder(DataModule& dm, const OpenOrderHead& head);

// "&Nuovo": lines entered one by one through `editLine` (the line editor: the confirmed line, or
// nullopt on cancel) until it is cancelled, each appended and committed in a transaction of its
// own; inside the caller's transaction when one is open (nothing committed then). Shows its
// messages. The last line appended (article code and quantity), nullopt when none.
struct AppendedLine {
    QString article;
    Decimal qty;
    int line = 0;
};
using OrderLineEditor = std::function<std::optional<DocumentLine>(const LineHead&, const DocumentLine&)>;
std::optional<AppendedLine> AddOrderLines(DataModule& dm, const OpenOrderHead& head,
                                          const OrderLineEditor& editLine);

} // namespace quarvo
