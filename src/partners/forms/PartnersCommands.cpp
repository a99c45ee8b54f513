#include "partners/forms/PartnersCommands.h"

#include "app/shell/CommandTable.h"
#include "partners/forms/BanksEditor.h"

namespace quarvo {

void RegisterPartnersCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("Banche1"), [parent] { BrowseBancheAgenzie(parent); });
}

} // namespace quarvo
