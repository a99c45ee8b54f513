#include "production/forms/PlanCommands.h"

#include "app/shell/CommandTable.h"
#include "production/forms/LineList.h"
#include "production/forms/MachineList.h"
#include "production/forms/ProductionPlanForm.h"

namespace quarvo {

void RegisterPlanCommands(CommandTable& commands, QWidget* parent) {
    // Shown only with SwProduzione, as the menu says. "Per linea montaggio" opens the line
    // schedule; an assembly line's plan is reached from the order backlogs.
    commands.add(QStringLiteral("productionPlanByWorkCentre"), [parent] {
        while (const auto centre = SelectWorkCentre(parent))
            ProductionPlanForm::ShowLinePlan(*centre, parent);
    });
    commands.add(QStringLiteral("productionPlanByMachine"), [parent] {
        while (const auto machine = SelectMachine(parent))
            ProductionPlanForm::ShowMachinePlan(machine->code, parent);
    });
}

} // namespace quarvo
