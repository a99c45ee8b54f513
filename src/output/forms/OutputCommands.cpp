/*
 * Links the menu's command names to the functions that open the forms. Registration opens nothing:
 * each form is created when its command runs.
 */
#include "output/forms/OutputCommands.h"

#include "app/shell/CommandTable.h"
#include "output/forms/MailComposeForm.h"
#include "output/forms/MailServerList.h"
#include "output/forms/NetworkPrinterList.h"
#include "output/forms/PrintLayoutEditor.h"
#include "output/forms/TransportSheetForm.h"

#include <QPointer>

namespace quarvo {

void RegisterOutputCommands(CommandTable& commands, QWidget* parent) {
    // Each command keeps its own guarded pointer. If the parent window is destroyed first, the
    // pointer becomes null and the form gets no parent instead of a dangling one.
    QPointer<QWidget> owner(parent);
    commands.add(QStringLiteral("mailServers"), [owner] { BrowseMailServers(owner); });
    commands.add(QStringLiteral("mailWithAttachment"), [owner] { ShowMailCompose(owner); });
    commands.add(QStringLiteral("networkPrinters"), [owner] { BrowseStampantiRete(owner); });
    // The main window asks the supervisor password first.
    commands.add(QStringLiteral("printLayouts"), [owner] { ShowConfigurazioneStampe(owner); });
    commands.add(QStringLiteral("transportSheetPrint"), [owner] { ShowTransportSheetForCustomers(owner); });
}

} // namespace quarvo
