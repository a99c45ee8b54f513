#pragma once

// The commands of the line schedule that change its orders: a new order for an open
// customer-order line (at the end, waiting, or on a production day), moving an order within and
// between start-date groups, planning, suspending, deleting or closing an order by force, and
// re-planning a line onto working days. Each runs in the transaction open on DB1 or in one of its
// own, all or nothing, reads again under lock the rows it writes on, and raises the coverage
// change counter. No widgets.

#include "app/data/LineScheduleData.h"
#include "app/data/OrderLineProduction.h"
#include "app/db/Decimal.h"
#include "production/LineSchedule.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// An open customer-order line picked for a new order.
struct ScheduleOrderLine {
    QString tipo;
    QString cliFor;
    QString number;
    QDate date;
    QDate delivery;
    int progressivo = 0;
    QString article;
    QString typeDescription;
    QString customerName;
    QString articleDescription;
    QString customerReference;
    Decimal residual;
    // How the list the line was picked from counts what is left to produce: the insertion checks
    // the quantity again by it, under lock.
    ToProduceRule rule = ToProduceRule::AfterAvailable;
};

// What the new-order dialog confirmed.
struct NewOrderChoice {
    Decimal quantity;
    QDate start; // FarFutureDate(): waiting at the end
    QDate end;
};

// ---- the new-order dialog's checks ----
enum class NewOrderField { Quantity, Date };
struct NewOrderRefusal {
    QString message;
    NewOrderField field;
};
// The quantity a number above 0 and not above the residual; a production date (when `dated`)
// given (only asked on the page of an empty plan, `dateRequired`) and not before today.
[[nodiscard]] std::optional<NewOrderRefusal> CheckNewOrder(const QString& quantityText,
                                                           const Decimal& residual, bool dated,
                                                           const QDate& date, bool dateRequired,
                                                           NewOrderChoice* choice = nullptr);

// A planned start-date group of a line, as the new-order dialog offers it.
struct PlannedGroup {
    QDate date;
    int firstPrio = 0;
    int orders = 0;
};
// The planned groups of the open rows of a line, in date order. Throws db::DbError.
[[nodiscard]] std::vector<PlannedGroup> PlannedGroups(DataModule& dm, const QString& line);

// Whether a line's plan is empty, and whether it has rows and none planned. Throws db::DbError.
struct PlanFill {
    bool empty = true;
    bool nothingPlanned = false;
};
[[nodiscard]] PlanFill PlanFillOf(DataModule& dm, const QString& line);

// The place of a new order in its start-date group: 1 in an empty plan, else after the highest
// priority of the day (1 when that cannot be read).
[[nodiscard]] int NewOrderPriority(DataModule& dm, const QString& line, bool planEmpty, const QDate& start);

struct ScheduleCommandResult {
    bool ok = false;
    QString errorText;
    int orderId = 0;
    // Requests of the command wait on "LI-DEFAULT" for an internal line.
    bool defaultLineWaiting = false;
};

// Inserts the order for the picked line and, when planned, its requests. A quantity the
// dialog refuses (0 or less, above the line's residual) is refused with its words; the order line
// is then locked and what is left of it read again (another workstation, or the plan, may have
// taken it meanwhile): a quantity above it is refused naming where the line is in production.
[[nodiscard]] ScheduleCommandResult InsertScheduleOrder(DataModule& dm, const ScheduleLine& line,
                                                        const ScheduleOrderLine& order,
                                                        const NewOrderChoice& choice, bool planEmpty);

// ---- moving an order ----
struct ScheduleRowPlace {
    int id = 0;
    int prio = 0;
    QDate start;
    bool planned = false;
    QString tipOrdP;
    int numOrdP = 0;
};
enum class MovePlace { Above, Below };
struct MoveFlags {
    bool becomesPlanned = false;
    bool becomesUnplanned = false;
    bool dateChanges = false;
};
[[nodiscard]] MoveFlags MoveFlagsOf(const ScheduleRowPlace& moving, const ScheduleRowPlace& target);
// Why the move does not happen ("Ordine sopra se stesso  !", "L'ordine rimane allo stesso posto !");
// nullopt when it does.
[[nodiscard]] std::optional<QString> MoveRefusal(const ScheduleRowPlace& moving,
                                                 const ScheduleRowPlace& target, MovePlace place);
// The question of a move onto another day; empty when the day stays.
[[nodiscard]] QString MoveQuestion(const ScheduleRowPlace& moving, const ScheduleRowPlace& target);
// Moves the order above or below the target, renumbers the groups it leaves and joins, and
// deletes, creates or carries its requests. Refused when either row is no longer where the
// schedule showed it.
[[nodiscard]] ScheduleCommandResult MoveScheduleOrder(DataModule& dm, const ScheduleLine& line,
                                                      const ScheduleRowPlace& moving,
                                                      const ScheduleRowPlace& target, MovePlace place);

// ---- the other commands ----
// Plans a waiting order on `day` after that day's group, with its requests for what is left.
[[nodiscard]] ScheduleCommandResult PlanScheduleOrder(DataModule& dm, const ScheduleLine& line, int orderId,
                                                      const QDate& day);
// Sends a planned order to the end of the waiting group and deletes its requests.
[[nodiscard]] ScheduleCommandResult SuspendScheduleOrder(DataModule& dm, const ScheduleLine& line,
                                                         int orderId);
// Deletes an order without deposits with its requests.
[[nodiscard]] ScheduleCommandResult DeleteScheduleOrder(DataModule& dm, int orderId);
// Closes by force an order partly deposited: its quantity becomes what was deposited, and its
// open requests are closed with it.
[[nodiscard]] ScheduleCommandResult CloseScheduleOrderByForce(DataModule& dm, int orderId);
// Moves the line's groups onto working days from `from` (its calendar, else the plant's).
[[nodiscard]] ScheduleCommandResult ReplanScheduleLine(DataModule& dm, const QString& line,
                                                       const QDate& from);

// The questions of "Elimina/Chiudi ordine".
[[nodiscard]] QString ForcedCloseQuestion();
[[nodiscard]] QString DeleteOrderQuestion();
inline const QString OrderAlreadyClosed = QStringLiteral("L'ordine risulta gia' chiuso !");

} // namespace quarvo
