#pragma once

// The production plan of an assembly line, work centre or machine (FPPRODUZ): its rows in
// priority order, the order line put into it above or below a row (every row from there on
// moved down by one), a row moved to another place through the "APPMOVING" mark, a row deleted,
// and after each change the plan re-planned or marked as not realigned. No widgets.

#include "app/data/OrderLineProduction.h"
#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"
#include "app/records/ProductionRecords.h"
#include "production/PlanPlanner.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

inline const QString ProductionOrderSeries = QStringLiteral("XOP");
inline const QString MachinePlanType = QStringLiteral("MC");
// The line of a row only while it is being moved.
inline const QString MovingMark = QStringLiteral("APPMOVING");

// The plan opened: what the form takes from the line (or machine) it is opened with.
struct PlanResource {
    QString code;
    QString kind; // "LM", "CM" or "MC"
    Decimal cadence;
    Decimal setUp;
    int valid = 1; // realigned
};
PlanResource PlanResourceOf(const records::TFLINEERecord& line);
// A machine's plan: cadence 0, no set-up, realigned.
PlanResource MachinePlanResource(const QString& machine);

// The order line waiting to enter the plan.
struct PendingOrderLine {
    QString tipo;
    QString cliFor;
    QString number;
    QDate date;
    QDate delivery;
    int line = 0;
    QString article;
    QString typeDescription;
    QString customerName;
    QString articleDescription;
    QString customerReference;
    Decimal residual;
    Decimal toProduce;
    Decimal cadence; // 0: the line's
    // How the list the line comes from counts what is left to produce: the insertion checks the
    // quantity again by it.
    ToProduceRule rule = ToProduceRule::AfterAvailable;
};

// The rows of the plan as the form lists them: every FPPRODUZ column with the customer's name
// (RAGIONESOCIALE), the article's description (DESCART), the order type's description
// (DESCRIZIONE; dashes on a machine's plan) and the residual QTA_RESIDUA, open rows of priority
// above 0 in priority order.
db::SqlFragment PlanStatement(const PlanResource& plan);

// What the form keeps of the plan after reading it: its rows and the first one's place.
struct PlanHead {
    int rows = 0;
    int firstPriority = 0; // 0 with no rows
    QDateTime firstStart;  // now with no rows
};
// Throws db::DbError.
PlanHead ReadPlanHead(DataModule& dm, const QString& code);

// yyyymmdd x 100 + 1: the priority of an order put into an empty plan on that day.
int FirstPriorityOfDay(const QDate& day);

// How the plan is kept in line after a change.
enum class Realignment { Automatic, Manual };

// What came of a change: the error or refusal (empty when it stands), a warning shown after it
// (the plan changed, its realigned mark not stored), the number of the order inserted.
struct PlanChange {
    QString error;
    QString warning;
    QString orderNumber;
    bool ok() const { return error.isEmpty(); }
    static PlanChange failure(QString error) {
        PlanChange out;
        out.error = std::move(error);
        return out;
    }
};

enum class InsertPlace { EmptyPlan, Above, Below };

// Puts the order line into the plan: into an empty plan at FirstPriorityOfDay (re-planned from
// now), or above / below the row of priority `at` (re-planned from `replanFrom`, the first row's
// start). Draws the "XOP" number; refused above the order in production. The order line is
// locked and what is left of it to produce read again first (another workstation may have
// planned it meanwhile): a quantity above it is refused naming where the line is in production.
// In the open transaction, or in one of its own rolled back whole on any failure.
[[nodiscard]] PlanChange InsertOrderInPlan(DataModule& dm, const PlanResource& plan,
                                           const PendingOrderLine& order, InsertPlace place, int at,
                                           Realignment realignment, const QDateTime& replanFrom);

// Moves the row of priority `from` above or below the row of priority `to`. Refused for the
// order in production, onto itself above, above the order in production, or when either row is
// no longer in the plan.
[[nodiscard]] PlanChange MoveInPlan(DataModule& dm, const PlanResource& plan, int from, int to, bool above,
                                    Realignment realignment, const QDateTime& replanFrom);

// Deletes the order; committed before the re-planning that follows with "Automatico".
[[nodiscard]] PlanChange DeleteFromPlan(DataModule& dm, const PlanResource& plan, const QString& tipOrdP,
                                        const QString& numOrdP, Realignment realignment,
                                        const QDateTime& replanFrom);

// Re-plans the line or centre through the planner, in the open transaction or in one of its own
// (committed on success, rolled back on failure). Error text, empty on success.
[[nodiscard]] QString ReplanLine(DataModule& dm, const QString& code, const QString& kind,
                                 const QDateTime& from, const Decimal& cadence);
// Stores PVALID of the line. Error text, empty on success.
[[nodiscard]] QString SetPlanValid(DataModule& dm, const QString& code, int valid);
// "Riallinea tutte": every line or centre re-planned from `from` (ReplanLine, each in a
// transaction of its own) and marked realigned when it went well; one that fails keeps its mark
// and the others go on. The failures, "code: message", in the order of the lines.
[[nodiscard]] QStringList RealignAllLines(DataModule& dm, const std::vector<records::TFLINEERecord>& lines,
                                          const QDateTime& from);

// The messages of the plan the form shows on its own.
inline const QString NotAboveProductionOrder = QStringLiteral("Non sopra la commessa in produzione !");
inline const QString MoveOntoItself = QStringLiteral("Commessa sopra se stessa  !");
inline const QString MoveAboveProductionOrder = QStringLiteral("Non sopra quella in produzione !");
inline const QString FirstRowNotMovable = QStringLiteral("Prima riga non spostabile !");
inline const QString NoRowToMove = QStringLiteral("Nessuna riga spostabile !");
inline const QString RowLeftThePlan = QStringLiteral("La riga non è più nel piano: rileggere il piano !");

} // namespace quarvo
