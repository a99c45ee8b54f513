/*
 * Fills the command table with the accounting actions, each a name bound to a lambda that opens
 * its form when the command is run. Registering opens nothing; apart from the parent pointer the
 * lambdas keep no state. A form declared inside a lambda lives on its stack and is destroyed when
 * the lambda returns, while the other commands go through a static or free function.
 */
#include "accounting/forms/AccountingCommands.h"

#include "accounting/forms/BankReceiptsForm.h"
#include "accounting/forms/CommissionRulesForm.h"
#include "accounting/forms/DailyTakingsForms.h"
#include "accounting/forms/DoubleRegistrationForm.h"
#include "accounting/forms/FirstNoteBrowser.h"
#include "accounting/forms/FirstNoteEntryForm.h"
#include "accounting/forms/PosCreditForm.h"
#include "accounting/forms/ReceiptPrintDialog.h"
#include "accounting/forms/RibaFileForm.h"
#include "accounting/forms/ScheduleBrowserForm.h"
#include "accounting/forms/SubAccountsForm.h"
#include "accounting/forms/WebUserCommissionsForm.h"
#include "app/data/SubAccounts.h"
#include "app/shell/CommandTable.h"
#include "app/util/Clock.h"

namespace quarvo {

// The parent pointer is copied into the lambdas and not owned, so the widget must outlive the
// commands that captured it.
void RegisterAccountingCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("accountsTable"), [] { ShowTabellaConti(); });
    // Cash and bank share one browser; the flag is true for the bank.
    commands.add(QStringLiteral("cashFirstNote"),
                 [parent] { FirstNoteBrowser::ShowPrimaNota(false, parent); });
    commands.add(QStringLiteral("bankFirstNote"),
                 [parent] { FirstNoteBrowser::ShowPrimaNota(true, parent); });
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
    commands.add(QStringLiteral("deadlineSchedule"),
                 [parent] { ScheduleBrowserForm::ShowScadenzario(parent); });
    commands.add(QStringLiteral("doubleRegistrations"),
                 [parent] { DoubleRegistrationForm::RunDoubleRegistrations(parent); });
    commands.add(QStringLiteral("ribaFilePreparation"), [parent] {
        RibaFileForm form(parent);
        form.ShowPreparazioneRibaLibera();
    });
    commands.add(QStringLiteral("ribaReceiptsDuePrint"), [parent] {
        // The range is the current month: the first of the next month minus one day is the last
        // day of this one, whatever its length. In a leap year, 15 February gives 1 to 29
        // February; in December addMonths() moves on to January of the next year.
        const QDate today = Clock::today();
        const QDate first(today.year(), today.month(), 1);
        ReceiptPrintDialog dialog(parent);
        dialog.ShowStampaRicevute(first, first.addMonths(1).addDays(-1));
    });
    commands.add(QStringLiteral("ribaBankReceipts"), [parent] {
        BankReceiptsForm form(parent);
        form.ShowRicevuteBancarie();
    });
}

} // namespace quarvo
