/*
 * Fits the shared dialog of staged rows to purchase proposals. The constructor supplies the names
 * and the buttons with what each one does, and SelectStagedRows() starts the run of the base. The
 * two overrides read and store the rows for the transaction number and the key that the base
 * holds.
 */
#include "purchasing/forms/PurchaseProposalSelection.h"

#include "app/util/Messages.h"
#include "purchasing/PurchaseProposalOrders.h"

namespace quarvo {

PurchaseProposalSelection::PurchaseProposalSelection(DataModule& dm, QWidget* parent)
    : StagedRowsDialog(dm, parent,
                       {QStringLiteral("TFSELPROP1"),
                        QStringLiteral("proposalDetails"),
                        QStringLiteral("Tipo Prop. "),
                        false,
                        {{"BBok", "&Selezione e\r\n Chiudi Proposta Acquisto", StagedRowsLook::Does::Confirm},
                         {"BBtutte", "&Tutte le righe ^", StagedRowsLook::Does::SelectAll},
                         {"BBnessuna", "&Nessuna riga ^", StagedRowsLook::Does::SelectNone}}}) {}

bool PurchaseProposalSelection::SelectStagedRows(int transNum, const DocumentEditKey& proposal,
                                                 SelectedDocumentList& list) {
    return selectRows(transNum, proposal, QString(), list);
}

// The sort column is handed on to the reading of the rows, so the order comes from there.
std::vector<db::Row> PurchaseProposalSelection::stagedRows(const QString& sortColumn) {
    return StagedProposalRows(dm_, transNum_, sortColumn);
}

bool PurchaseProposalSelection::writeChoices() {
    // The text is empty when the choices were stored. After a failure it is shown, and false tells
    // the base that nothing was confirmed.
    if (const QString err = SaveStagedChoices(dm_, transNum_, key_, choices()); !err.isEmpty()) {
        Messages::error(err);
        return false;
    }
    return true;
}

} // namespace quarvo
