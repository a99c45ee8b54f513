#include "accounting/forms/AccountingCommands.h"

#include "accounting/forms/FirstNoteEntryForm.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/SubAccounts.h"
#include "app/shell/CommandTable.h"

namespace quarvo {

void RegisterAccountingCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("accountsTable"), [] { ShowTabellaConti(); });
    // Until the first-note lists are part of the program, their commands open a new movement.
    commands.add(QStringLiteral("cashFirstNote"),
                 [parent] { NuovoMovimentoPrimaNota(ContoCassa(), parent); });
    commands.add(QStringLiteral("bankFirstNote"),
                 [parent] { NuovoMovimentoPrimaNota(ContoBanca(), parent); });
}

} // namespace quarvo
