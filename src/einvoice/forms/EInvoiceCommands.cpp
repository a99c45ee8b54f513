/*
 * Builds each e-invoice form on the stack when its menu command runs, so a form lasts for one
 * modal session and starts afresh the next time.
 */
#include "einvoice/forms/EInvoiceCommands.h"

#include "app/shell/CommandTable.h"
#include "einvoice/forms/EInvoiceBatchForm.h"
#include "einvoice/forms/EInvoiceRegisterView.h"

namespace quarvo {

void RegisterEInvoiceCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("eInvoiceGeneration"), [parent] {
        EInvoiceBatchForm form(parent);
        form.ShowPending();
    });
    commands.add(QStringLiteral("eInvoicesIssued"), [parent] {
        EInvoiceRegisterView form(parent);
        form.ShowList();
    });
}

} // namespace quarvo
