#include "output/forms/OutputCommands.h"

#include "app/shell/CommandTable.h"
#include "output/forms/MailComposeForm.h"
#include "output/forms/MailServerList.h"
#include "output/forms/NetworkPrinterList.h"
#include "output/forms/PrintLayoutEditor.h"

#include <QPointer>

namespace quarvo {

void RegisterOutputCommands(CommandTable& commands, QWidget* parent) {
    QPointer<QWidget> owner(parent);
    commands.add(QStringLiteral("MailServers1"), [owner] { BrowseMailServers(owner); });
    commands.add(QStringLiteral("Parametriemail1"), [owner] { ShowMailCompose(owner); });
    commands.add(QStringLiteral("taBellastampantidirete1"), [owner] { BrowseStampantiRete(owner); });
    // The main window asks the supervisor password first.
    commands.add(QStringLiteral("Configurazionestame1"), [owner] { ShowConfigurazioneStampe(owner); });
}

} // namespace quarvo
