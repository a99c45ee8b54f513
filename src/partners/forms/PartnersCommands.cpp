#include "partners/forms/PartnersCommands.h"

#include "app/shell/CommandTable.h"
#include "partners/forms/BanksEditor.h"
#include "partners/forms/DiversionList.h"
#include "partners/forms/PaymentTermList.h"

namespace quarvo {

void RegisterPartnersCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("Banche1"), [parent] { BrowseBancheAgenzie(parent); });
    commands.add(QStringLiteral("Tipipagamento1"), [parent] { BrowsePagamenti(parent); });
    commands.add(QStringLiteral("DirottamentiScadenzePag1"), [parent] { BrowseDirottamenti(parent); });
}

} // namespace quarvo
