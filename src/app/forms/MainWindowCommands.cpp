/*
 * Connects entries of the main window's menu to the windows they open, by entry name and callback.
 */
#include "app/forms/MainWindowCommands.h"

#include "app/forms/TFDBMAN.h"
#include "app/forms/TFFUSERS.h"
#include "app/forms/TQUARVO.h"
#include "app/forms/TTFUSTRXACQ.h"
#include "app/forms/TTFgetPwd.h"
#include "partners/forms/TfrmBanche.h"

namespace quarvo {

void RegisterAvailableMenuCommands(TQUARVO& w) {
    // The callbacks keep this plain pointer and use it as parent, so they must not run after the
    // window is destroyed.
    TQUARVO* win = &w;
    w.setMenuCommand(QStringLiteral("GestioneOperatoriditta1"), [win] { TFFUSERS::ShowUsers(win); });
    w.setMenuCommand(QStringLiteral("Stringatickets1"), [win] {
        // The form can live on the stack because ShowSupportString() returns only once the dialog
        // is closed.
        TTFUSTRXACQ form(win);
        form.ShowSupportString(QStringLiteral("Stringa tickets per assistenza telefonica e/o in remoto "),
                               QStringLiteral("QUARVOEL-TCK"));
    });
    // Supervisor command: a refused password does nothing and says nothing.
    w.setMenuCommand(QStringLiteral("Comandidiretti1"), [win] {
        if (TTFgetPwd::CheckFixedSupervisorPassword(QStringLiteral("Comandi diretti DB"), win))
            TFDBMAN::ShowDbCommands(win);
    });
    w.setMenuCommand(QStringLiteral("Banche1"), [win] { BrowseBancheAgenzie(win); });
}

} // namespace quarvo
