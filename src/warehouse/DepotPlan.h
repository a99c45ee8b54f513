#pragma once

// The monthly depot plan (FTESTPM head, FDETTPM rows per article with ten weekly buckets): the
// open plans a depot delivery note can book against, and the booking of the quantities of the
// lines added during an edit. No widgets.

#include "app/db/Decimal.h"
#include "app/db/Row.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// The key of a plan (PlanHead).
struct DepotPlanKey {
    QString tipo;
    QString cliFor;
    QDate date;
    QString number;
    QDateTime actWeek;
};
DepotPlanKey DepotPlanKeyOf(const db::Row& head);

// The open plans (DOCUMENTATA "N", number not provisional) of the depot `depot` (FTESTPM
// DEPOSITO), newest first. Throws db::DbError.
std::vector<db::Row> OpenDepotPlans(DataModule& dm, const QString& depot);

// What the editor does with the plans found (SuggestMonthlyPlan): with exactly one the plan is
// taken; with none the plan panel is disabled; with more the operator chooses.
struct PlanSuggestion {
    int count = 0;
    std::optional<DepotPlanKey> plan;
};
PlanSuggestion SuggestDepotPlan(DataModule& dm, const QString& depot);

// The ten weekly buckets of a plan row: still to unload and delivered.
struct PlanWeeks {
    std::array<Decimal, 10> open{};
    std::array<Decimal, 10> delivered{};
};
// Books `quantity` on the weeks in order: a week with something open takes up to what is open;
// week 7 takes the whole rest (its open quantity may go negative), so weeks 8 to 10 are never
// booked. Weeks with nothing open are skipped.
void BookPlanQuantity(PlanWeeks& weeks, const Decimal& quantity);

// A line to book: its PROGRESSIVO, article and quantity.
struct PlanLine {
    int number = 0;
    QString article;
    Decimal quantity;
};
// Books the lines added during the edit (number above initialLineCount, with an article and a
// quantity) against the plan's rows, each in the caller's transaction. An article without a row
// shows "Attenzione articolo:" + article + ": assente nella pianifica specificata !" and is
// skipped; a failed write shows "Errore in aggiornamento pianifica :" + text and stops. Nothing
// is done with planCount 0. Always true: the save goes on.
bool UpdateMonthlyPlan(DataModule& dm, int planCount, const DepotPlanKey& plan,
                       const std::vector<PlanLine>& lines, int initialLineCount);
// The lines of a document as UpdateMonthlyPlan takes them (FDETS rows).
std::vector<PlanLine> PlanLinesOf(const std::vector<db::Row>& lines);

} // namespace quarvo
