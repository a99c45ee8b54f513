#pragma once

// The planner of a production plan: gives the open orders of a line or work centre their
// planned start and end along the calendar of the line or centre. A work centre ("CM") is
// re-planned by the work-centre scheduler (its machine rows written anew), every other kind by
// the assembly-line planner (its FCAPROD slots written anew). Tests may set another planner
// through SetPlanPlanner. No widgets.

#include "app/db/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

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

// The calendar planners described above. Orders of a centre left unscheduled (their article
// has no phases) are named in a warning once the run stands.
class CalendarPlanPlanner : public PlanPlanner {
public:
    [[nodiscard]] QString replan(DataModule& dm, const QString& code, const QString& kind,
                                 const QDateTime& from, const Decimal& cadence) override;
};

// The warning naming the orders a centre run left as they were.
[[nodiscard]] QString UnscheduledOrdersMessage(const QStringList& orders);

// The planner in use (the calendar planner unless another is set); null sets it back.
PlanPlanner& CurrentPlanPlanner();
void SetPlanPlanner(std::shared_ptr<PlanPlanner> planner);

} // namespace quarvo
