/*
 * Binds the main-menu command names to functions that open the partner, bank and payment forms.
 * Each entry is a lambda, so a form is opened only when its command is run. The lambdas keep the
 * bare parent pointer, which must therefore stay valid as long as the commands can run.
 */
#include "partners/forms/PartnersCommands.h"

#include "app/shell/CommandTable.h"
#include "partners/forms/BanksEditor.h"
#include "partners/forms/DiversionList.h"
#include "partners/forms/PartnerList.h"
#include "partners/forms/PaymentTermList.h"

namespace quarvo {

void RegisterPartnersCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("banksAndBranches"), [parent] { BrowseBancheAgenzie(parent); });
    commands.add(QStringLiteral("paymentTerms"), [parent] { BrowsePagamenti(parent); });
    commands.add(QStringLiteral("paymentDiversions"), [parent] { BrowseDirottamenti(parent); });
    commands.add(QStringLiteral("customers"), [parent] { BrowseClienti(parent); });
    commands.add(QStringLiteral("suppliers"), [parent] { BrowseFornitori(parent); });
    commands.add(QStringLiteral("carriers"), [parent] { BrowseVettori(parent); });
    // Shown only with SwAgenti, as the menu says.
    commands.add(QStringLiteral("agents"), [parent] { BrowseAgenti(parent); });
}

} // namespace quarvo
