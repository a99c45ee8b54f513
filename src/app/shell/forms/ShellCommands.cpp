/*
 * Ties the menu's command keys to what they open or run. One group of commands shows a dialog over
 * the shared parent widget; the other starts a bulk run on the data module inside a progress
 * window. The data module and the dialogs are reached inside the lambdas, so registering a command
 * opens nothing by itself.
 */
#include "app/shell/forms/ShellCommands.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/shell/CommandTable.h"
#include "app/shell/MaintenanceRuns.h"
#include "app/shell/forms/BaseSettingsDialog.h"
#include "app/shell/forms/DirectCommandsForm.h"
#include "app/shell/forms/MaintenanceProgress.h"
#include "app/shell/forms/OperatorsList.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/shell/forms/SettingsForm.h"
#include "app/shell/forms/SupportStringDialog.h"

namespace quarvo {

namespace {

// A bulk run with its progress window over `parent`.
template <class Run> void withProgress(QWidget* parent, Run run) {
    // The window lives on the stack, so it goes away when the run returns or throws. The run's
    // result is dropped, so no command reacts to it.
    MaintenanceProgress progress(parent);
    (void)run(progress);
}

} // namespace

// Every lambda keeps `parent` as a plain pointer, so the widget must still exist whenever a
// command is invoked.
void RegisterShellCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("firmOperators"), [parent] { OperatorsList::ShowUsers(parent); });
    commands.add(QStringLiteral("guardPasswords"), [parent] { PasswordDialog::ChangeGuardPassword(parent); });
    commands.add(QStringLiteral("supportTicketString"), [parent] {
        SupportStringDialog form(parent);
        form.ShowSupportString(QStringLiteral("Stringa tickets per assistenza telefonica e/o in remoto "),
                               QStringLiteral("QUARVOEL-TCK"));
    });
    commands.add(QStringLiteral("directDbCommands"),
                 [parent] { DirectCommandsForm::ShowDbCommands(parent); });
    commands.add(QStringLiteral("baseSettings"), [parent] { BaseSettingsDialog::ShowBaseSettings(parent); });
    commands.add(QStringLiteral("programSettings"), [parent] { SettingsForm::ShowSettings(parent); });
    commands.add(QStringLiteral("recalcSupplierLinkAmounts"), [parent] {
        withProgress(parent, [](RunProgress& p) { return RecalcSupplierLinkAmounts(DM1(), p); });
    });
    commands.add(QStringLiteral("populateCostHistory"), [parent] {
        withProgress(parent, [](RunProgress& p) {
            // The run asks for its dates through this callback: it hands over a preset range,
            // which goes to the date dialog as the starting values, and gets back the dialog's
            // answer.
            return PopulateCostHistory(DM1(), p, [](const DateRange& preset) {
                const QString title = QStringLiteral("Intervallo date docum. ");
                return DateDialog::AskDateRange(title, title, preset.from, preset.to);
            });
        });
    });
    commands.add(QStringLiteral("alignBillOfMaterialsFlags"), [parent] {
        withProgress(parent, [](RunProgress& p) { return AlignBillOfMaterialsFlags(DM1(), p); });
    });
    commands.add(QStringLiteral("importBillsFromFart3"), [parent] {
        withProgress(parent, [](RunProgress& p) { return ImportBillsFromFart3(DM1(), p); });
    });
}

} // namespace quarvo
