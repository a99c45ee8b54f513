#include "accounting/forms/AccountingCommands.h"

#include "accounting/forms/CommissionRulesForm.h"
#include "accounting/forms/DailyTakingsForms.h"
#include "accounting/forms/FirstNoteEntryForm.h"
#include "accounting/forms/PosCreditForm.h"
#include "accounting/forms/SubAccountsForm.h"
#include "accounting/forms/WebUserCommissionsForm.h"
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
    commands.add(QStringLiteral("commissionRules"), [parent] {
        CommissionRulesForm form(parent);
        form.ShowRules();
    });
    commands.add(QStringLiteral("webUserPaymentsCommissions"), [parent] {
        WebUserCommissionsForm form(parent);
        form.ShowWebUsersList();
    });
    commands.add(QStringLiteral("posEntries"), [parent] { InsertPosCredits(parent); });
    commands.add(QStringLiteral("corrispettiviEntries"), [parent] {
        DailyTakingsForm form(parent);
        form.ShowCorrispettivi();
    });
}

} // namespace quarvo
