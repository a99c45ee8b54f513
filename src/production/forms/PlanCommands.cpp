#include "production/forms/PlanCommands.h"

#include "app/shell/CommandTable.h"
#include "production/forms/LineList.h"
#include "production/forms/MachineList.h"
#include "production/forms/ProductionPlanForm.h"

namespace quarvo {

void RegisterPlanCommands(CommandTable& commands, QWidget* parent) {
    // Shown only with SwProduzione, as the menu says. "Per linea montaggio" opens the line
    // schedule; an assembly line's plan is reached from the order backlogs.
    // Each pick list opens again standing on the centre or machine last chosen.
    commands.add(QStringLiteral("productionPlanByWorkCentre"), [parent] {
        QString last;
        while (const auto centre = SelectWorkCentreFrom(last, parent)) {
            last = centre->LINEA.trimmed();
            ProductionPlanForm::ShowLinePlan(*centre, parent);
        }
    });
    commands.add(QStringLiteral("productionPlanByMachine"), [parent] {
        QString last;
        while (const auto machine = SelectMachineFrom(last, parent)) {
            last = machine->code;
            ProductionPlanForm::ShowMachinePlan(machine->code, parent);
        }
    });
}

} // namespace quarvo
