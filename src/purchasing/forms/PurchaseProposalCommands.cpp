/*
 * Registers the commands that create and list purchase proposals. Creation goes through
 * NewDocumentsCommand with the type code and the editor's entry; the lists all end in
 * BrowseProposals() and differ by the supplier code and the confirmed flag.
 */
#include "purchasing/forms/PurchaseProposalCommands.h"

#include "app/shell/CommandTable.h"
#include "partners/forms/PartnerList.h"
#include "purchasing/forms/PurchaseProposalEditor.h"
#include "purchasing/forms/PurchaseProposalList.h"

namespace quarvo {

void RegisterPurchaseProposalCommands(CommandTable& commands, QWidget* parent,
                                      std::function<void()> requestClose) {
    // Each saved proposal starts the next one.
    commands.add(QStringLiteral("newPurchaseProposal"),
                 NewDocumentsCommand(
                     QStringLiteral("PRA"),
                     [parent](const records::TFTIPDOCRecord& type) {
                         return PurchaseProposalEditor::NewDocument(type, parent);
                     },
                     requestClose));
    // Returns a command with its own copies of parent and flag, as it runs long after this
    // function has returned.
    const auto bySupplier = [parent](bool confirmed) {
        return [parent, confirmed] {
            const std::optional<PartnerChoice> supplier = SelectFornitore(parent);
            // Without a choice no list opens: an empty code would show the proposals of all
            // suppliers.
            if (supplier) BrowseProposals(supplier->code, confirmed, parent);
        };
    };
    commands.add(QStringLiteral("supplierProposalsUnconfirmed"), bySupplier(false));
    commands.add(QStringLiteral("supplierProposalsConfirmed"), bySupplier(true));
    commands.add(QStringLiteral("proposalsConfirmed"),
                 [parent] { BrowseProposals(QString(), true, parent); });
    commands.add(QStringLiteral("proposalsUnconfirmed"),
                 [parent] { BrowseProposals(QString(), false, parent); });
}

} // namespace quarvo
