#pragma once

// What of a customer-order line (FDORD) is already in production, counted one way for every list
// and service that asks: its open quantity in the line schedule (the FSPRODUZ rows of the line and
// its article not settled, PS_QTA - PS_QTA_VERS) and in the production plans (the production
// orders "XOP" of FPPRODUZ taken from the line, of its article, not settled: requested less
// deposited and scrapped). The order lists show the sum as "In Prod." and take it off what is
// left to produce; "In produ&Z." offers only what is left, and the plan or the line schedule that
// takes the line reads it again under lock when it writes the order, so that no quantity goes into
// production twice.

#include "app/db/Decimal.h"
#include "app/db/Row.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// The key of one order line (FDORD).
struct OrderLineKey {
    QString tipo;
    QString cliFor;
    QDate date;
    QString number;
    int line = 0;

    bool operator==(const OrderLineKey&) const = default;
};
OrderLineKey OrderLineKeyOf(const db::Row& fdordRow);
// The line as a message names it: "riga 3 dell'ordine OC 000012 del 01/03/2026".
QString OrderLineName(const OrderLineKey& key);

// How a list counts what is left to produce of a line.
enum class ToProduceRule {
    // QTA - (QTAESE + in production): the backlog, where QTAESE is what was made available.
    AfterAvailable,
    // QTA - (QTACONS + QTAESE + in production): the open orders and the internal production
    // orders, where QTAESE is what is produced and not yet delivered.
    AfterDeliveredAndAvailable,
};

// The figures as expressions over the FDORD row of the alias `fdord` (a name of the code, never
// typed), NULLs counted as 0: a list reads them with its lines, and the reads below run them too.
QString ScheduledQtySql(const QString& fdord);
QString PlannedQtySql(const QString& fdord);
QString InProductionQtySql(const QString& fdord);
QString ToProduceQtySql(const QString& fdord, ToProduceRule rule);
// The open plan rows of the line: a condition over FPPRODUZ as `plan` and FDORD as `fdord`, and
// the open quantity of one such row.
QString PlanRowsOfLineSql(const QString& plan, const QString& fdord);
QString PlanRowOpenQtySql(const QString& plan);

// One order line with what of it is in production.
struct OrderLineProduction {
    QString article;
    bool settled = false; // DOCUMENTATA "S"
    Decimal ordered;      // QTA
    Decimal delivered;    // QTACONS
    Decimal available;    // QTAESE
    Decimal scheduled;    // open in the line schedule
    Decimal planned;      // open in the production plans
    Decimal inProduction() const { return scheduled + planned; }
    Decimal toProduce(ToProduceRule rule) const;
};
// The line as it is now; nullopt when it is gone. Throws db::DbError.
std::optional<OrderLineProduction> ReadOrderLineProduction(DataModule& dm, const OrderLineKey& key);
// The same inside the transaction open on DB1, the line locked first for the rest of it: another
// workstation writing on the line makes it fail at once (db::DbError, a lock conflict). Throws
// db::DbError; std::logic_error when no transaction is open.
std::optional<OrderLineProduction> LockOrderLineProduction(DataModule& dm, const OrderLineKey& key);

// One place where some of the line is in production: a plan row (its line or work centre and
// production order) or a row of the line schedule.
struct ProductionPlace {
    bool plan = true;
    QString line;     // line or work-centre code
    QString lineKind; // "CM" work centre, "LM" assembly line; the schedule's line type
    QString order;    // the production order
    Decimal qty;      // open quantity
    // "centro di lavoro C01, piano di produzione, ordine XOP1: Qta 100"
    QString text() const;
};
// The open plan rows of the line (by line and priority), then its open rows in the line schedule.
// Throws db::DbError.
std::vector<ProductionPlace> WhereInProduction(DataModule& dm, const OrderLineKey& key);

// What of a line may still go into production by a list's rule, or why nothing may.
struct ProductionRest {
    Decimal rest;                       // above 0 when something may go
    Decimal inProduction;               // already in production
    std::vector<ProductionPlace> where; // where that is
    QString refusal;                    // why nothing may go; empty when `rest` is above 0
    bool ok() const { return refusal.isEmpty(); }
};
// Reads the line and what of it is in production; with `lock`, inside the transaction open on
// DB1 with the line locked first (the check made when the order is written). A failing read is a
// refusal with its text.
ProductionRest ReadProductionRest(DataModule& dm, const OrderLineKey& key, ToProduceRule rule,
                                  bool lock = false);
// The one check of a quantity about to go into production: above 0 and not above what is left.
// The message to show, empty when it may go.
QString CheckQtyToProduce(const ProductionRest& rest, const Decimal& qty);
// The check every road makes when it writes an order line into production (the plans and the
// line schedule alike): inside the transaction open on DB1, the line locked for the rest of it,
// what is left read again counting the rows of both, and `qty` checked against it. Another
// workstation writing the same line meanwhile makes it wait its turn (refused as in use while the
// other has not committed, then told where the line went). The message, empty when it may go.
QString CheckQtyToProduceUnderLock(DataModule& dm, const OrderLineKey& key, ToProduceRule rule,
                                   const Decimal& qty);

// The messages of the checks.
inline const QString OrderLineGone = QStringLiteral("Riga ordine non più presente: aggiornare la lista !");
inline const QString OrderLineClosed = QStringLiteral("La riga ordine è già evasa o saldata !");
inline const QString OrderLineInUse =
    QStringLiteral("La riga ordine è in uso su un'altra postazione: riprovare.");
inline const QString NothingToProduce = QStringLiteral("Nessuna qta da produrre per questa riga ordine !");
inline const QString QtyToProduceNotPositive = QStringLiteral("Qta da Produrre Non Corretta: 0 !!");
// "La riga ordine è già tutta in produzione:" and the places, one a line.
QString AllInProductionMessage(const std::vector<ProductionPlace>& where);
// The quantity above what is left, with what is left and the places already in production.
QString AboveRestMessage(const Decimal& rest, const std::vector<ProductionPlace>& where);

} // namespace quarvo
