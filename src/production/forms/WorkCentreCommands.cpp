#include "production/forms/WorkCentreCommands.h"

#include "app/shell/CommandTable.h"
#include "production/forms/LineList.h"
#include "production/forms/MachineList.h"

namespace quarvo {

void RegisterWorkCentreCommands(CommandTable& commands, QWidget* parent) {
    // Shown only with SwProduzione, as the menu says.
    commands.add(QStringLiteral("workCentres"), [parent] { ShowWorkCentres(parent); });
    commands.add(QStringLiteral("machines"), [parent] { ShowMachines(parent); });
}

} // namespace quarvo
