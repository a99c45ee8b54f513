#include "warehouse/forms/WarehouseCommands.h"

#include "app/shell/CommandTable.h"
#include "warehouse/forms/CausalList.h"

namespace quarvo {

void RegisterWarehouseCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("Causalimagazzino1"), [parent] { BrowseCausali(parent); });
}

} // namespace quarvo
