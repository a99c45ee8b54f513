/*
 * Fills the window's command table with one handler for each menu name listed here, so that the
 * matching items can be enabled. No form opens during registration: each handler builds or shows
 * its form later, when the window runs the entry.
 */
#include "app/shell/forms/MainWindowCommands.h"

#include "app/shell/forms/DirectCommandsForm.h"
#include "app/shell/forms/OperatorsList.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/SupportStringDialog.h"
#include "app/shell/forms/PasswordDialog.h"
#include "partners/forms/BanksEditor.h"

namespace quarvo {

void RegisterAvailableMenuCommands(MainWindow& w) {
    // The handlers run after this function has returned, so each keeps its own copy of the
    // pointer.
    MainWindow* win = &w;
    w.setMenuCommand(QStringLiteral("GestioneOperatoriditta1"), [win] { OperatorsList::ShowUsers(win); });
    w.setMenuCommand(QStringLiteral("Stringatickets1"), [win] {
        SupportStringDialog form(win);
        form.ShowSupportString(QStringLiteral("Stringa tickets per assistenza telefonica e/o in remoto "),
                               QStringLiteral("QUARVOEL-TCK"));
    });
    // Supervisor command: a refused password does nothing and says nothing.
    w.setMenuCommand(QStringLiteral("Comandidiretti1"), [win] {
        if (PasswordDialog::CheckFixedSupervisorPassword(QStringLiteral("Comandi diretti DB"), win))
            DirectCommandsForm::ShowDbCommands(win);
    });
    w.setMenuCommand(QStringLiteral("Banche1"), [win] { BrowseBancheAgenzie(win); });
}

} // namespace quarvo
