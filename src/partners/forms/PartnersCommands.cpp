#include "partners/forms/PartnersCommands.h"

#include "app/shell/CommandTable.h"
#include "partners/forms/BanksEditor.h"
#include "partners/forms/DiversionList.h"
#include "partners/forms/PartnerList.h"
#include "partners/forms/PaymentTermList.h"

namespace quarvo {

void RegisterPartnersCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("Banche1"), [parent] { BrowseBancheAgenzie(parent); });
    commands.add(QStringLiteral("Tipipagamento1"), [parent] { BrowsePagamenti(parent); });
    commands.add(QStringLiteral("DirottamentiScadenzePag1"), [parent] { BrowseDirottamenti(parent); });
    commands.add(QStringLiteral("AnagraficaClienti1"), [parent] { BrowseClienti(parent); });
    commands.add(QStringLiteral("AnagraficaFornitori1"), [parent] { BrowseFornitori(parent); });
    commands.add(QStringLiteral("AnagraficaVettori1"), [parent] { BrowseVettori(parent); });
    // Shown only with SwAgenti, as the menu says.
    commands.add(QStringLiteral("AnagraficaAgenti1"), [parent] { BrowseAgenti(parent); });
}

} // namespace quarvo
