#pragma once

// The planner of a production plan: gives the open orders of a line or work centre their
// planned start and end. The calendar planners of the assembly lines and of the work centres
// take its place through SetPlanPlanner; until then the plan's own one places the orders one
// after the other in priority order, from the start given, each lasting its residual quantity
// at its cadence (the line's when the order has none), without any calendar: the priorities
// stay and no machine rows are written. No widgets.

#include "app/db/Decimal.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace quarvo {

class DataModule;

class PlanPlanner {
public:
    virtual ~PlanPlanner() = default;
    // Re-plans the open orders of `code` (kind "LM" or "CM") from `from`, in the transaction
    // open on the data module. Error text, empty on success.
    [[nodiscard]] virtual QString replan(DataModule& dm, const QString& code, const QString& kind,
                                         const QDateTime& from, const Decimal& cadence) = 0;
};

// The planner without calendar described above.
class SequencePlanPlanner : public PlanPlanner {
public:
    [[nodiscard]] QString replan(DataModule& dm, const QString& code, const QString& kind,
                                 const QDateTime& from, const Decimal& cadence) override;
};

// The planner in use (the sequence planner until another is set); null sets it back.
PlanPlanner& CurrentPlanPlanner();
void SetPlanPlanner(std::shared_ptr<PlanPlanner> planner);

} // namespace quarvo
