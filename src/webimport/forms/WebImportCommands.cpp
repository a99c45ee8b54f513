/*
 * Binds two command names to the modal forms they open. The handlers hold the parent pointer, so
 * that widget must outlive their use.
 */
#include "webimport/forms/WebImportCommands.h"

#include "app/shell/CommandTable.h"
#include "webimport/forms/WebImportForm.h"
#include "webimport/forms/WebMailRecipientsForm.h"

namespace quarvo {

void RegisterWebImportCommands(CommandTable& commands, QWidget* parent) {
    // Shown with SwWeb, as the menu says.
    commands.add(QStringLiteral("webDataImport"), [parent] { webimport::ShowWebImport(parent); });
    commands.add(QStringLiteral("sendMail"), [parent] { webimport::ShowWebMailRecipients(parent); });
}

} // namespace quarvo
