#pragma once

// The staged lines of a proposal offered for its supplier order (TFSELPROP1, "Selezione
// documenti"): each row ticked ("S") with its open quantity; the operator unticks rows (Space,
// double click, "&Nessuna riga ^"), ticks them again ("&Tutte le righe ^"), lowers a quantity
// (which ticks the row), sorts by "Consegna", "Cod.Art" or SELEZIONA, and confirms with
// "&Selezione e Chiudi Proposta Acquisto": the choices are written back to the staging table and
// the proposal is listed in the caller's list. "&Annulla" (Esc) drops the choices.

#include "sales/forms/StagedRowsDialog.h"

namespace quarvo {

class DataModule;
class SelectedDocumentList;

class PurchaseProposalSelection : public StagedRowsDialog {
    Q_OBJECT
public:
    explicit PurchaseProposalSelection(DataModule& dm, QWidget* parent = nullptr);

    // TFSELPROP1.SelectStagedRows: true on the confirmation, with the proposal in `list` when a
    // row is ticked; otherwise `list` is emptied and false.
    bool SelectStagedRows(int transNum, const DocumentEditKey& proposal, SelectedDocumentList& list);

private:
    std::vector<db::Row> stagedRows(const QString& sortColumn) override;
    bool writeChoices() override;
};

} // namespace quarvo
