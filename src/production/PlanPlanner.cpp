/*
 * Keeps one replaceable planner for the whole program and implements the default one, which sends
 * a work centre to RealignCentre and any other kind to ReplanAssemblyLine.
 */
#include "production/PlanPlanner.h"

#include "app/util/Messages.h"
#include "production/CentreScheduler.h"
#include "production/LinePlanner.h"
#include "production/ProductionLines.h"

namespace quarvo {

namespace {

// Built on first use as a function-local static, so static initialisation elsewhere cannot meet it
// unset.
std::shared_ptr<PlanPlanner>& plannerSlot() {
    static std::shared_ptr<PlanPlanner> planner = std::make_shared<CalendarPlanPlanner>();
    return planner;
}

} // namespace

QString UnscheduledOrdersMessage(const QStringList& orders) {
    return QStringLiteral("Ordini non pianificati (articolo senza fasi di lavoro):\n") +
           orders.join(QLatin1Char('\n'));
}

QString CalendarPlanPlanner::replan(DataModule& dm, const QString& code, const QString& kind,
                                    const QDateTime& from, const Decimal& cadence) {
    if (kind.trimmed() == WorkCentreType) {
        const CentreRun run = RealignCentre(dm, code, from);
        if (!run.ok()) return run.error;
        if (!run.unscheduled.isEmpty()) Messages::warning(UnscheduledOrdersMessage(run.unscheduled));
        return {};
    }
    return ReplanAssemblyLine(dm, code, from, cadence);
}

PlanPlanner& CurrentPlanPlanner() {
    return *plannerSlot();
}

// Null falls back to a fresh calendar planner, so CurrentPlanPlanner can dereference the slot. A
// reference got from it must not be kept across this call, as the old planner may be destroyed.
void SetPlanPlanner(std::shared_ptr<PlanPlanner> planner) {
    plannerSlot() = planner ? std::move(planner) : std::make_shared<CalendarPlanPlanner>();
}

} // namespace quarvo
