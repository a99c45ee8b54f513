#include "purchasing/forms/PurchaseProposalCommands.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/shell/CommandTable.h"
#include "app/util/Messages.h"
#include "partners/forms/PartnerList.h"
#include "purchasing/forms/PurchaseProposalEditor.h"
#include "purchasing/forms/PurchaseProposalList.h"

namespace quarvo {

void RegisterPurchaseProposalCommands(CommandTable& commands, QWidget* parent,
                                      std::function<void()> requestClose) {
    commands.add(QStringLiteral("newPurchaseProposal"), [parent, requestClose] {
        const QString code = QStringLiteral("PRA");
        std::optional<records::TFTIPDOCRecord> type;
        try {
            type = GetTipoDoc(DM1(), code);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
            return;
        }
        if (!type) {
            Messages::fatal(QStringLiteral("FATAL: TipoDoc:") + code + QStringLiteral(" non ritrovato !"));
            if (requestClose) requestClose();
            return;
        }
        // Each saved proposal starts the next one.
        while (PurchaseProposalEditor::NewDocument(*type, parent)) {
        }
    });
    const auto bySupplier = [parent](bool confirmed) {
        return [parent, confirmed] {
            const std::optional<PartnerChoice> supplier = SelectFornitore(parent);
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
