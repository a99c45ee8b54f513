#include "app/shell/forms/ShellCommands.h"

#include "app/shell/CommandTable.h"
#include "app/shell/forms/DirectCommandsForm.h"
#include "app/shell/forms/OperatorsList.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/shell/forms/SupportStringDialog.h"

namespace quarvo {

void RegisterShellCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("GestioneOperatoriditta1"), [parent] { OperatorsList::ShowUsers(parent); });
    commands.add(QStringLiteral("PasswordSistema1"),
                 [parent] { PasswordDialog::ChangeGuardPassword(parent); });
    commands.add(QStringLiteral("Stringatickets1"), [parent] {
        SupportStringDialog form(parent);
        form.ShowSupportString(QStringLiteral("Stringa tickets per assistenza telefonica e/o in remoto "),
                               QStringLiteral("QUARVOEL-TCK"));
    });
    // Supervisor command: a refused password does nothing and says nothing.
    commands.add(QStringLiteral("Comandidiretti1"), [parent] {
        if (PasswordDialog::CheckFixedSupervisorPassword(QStringLiteral("Comandi diretti DB"), parent))
            DirectCommandsForm::ShowDbCommands(parent);
    });
}

} // namespace quarvo
