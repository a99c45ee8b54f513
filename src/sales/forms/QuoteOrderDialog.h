#pragma once

// The staged lines of a quote offered for its customer order (TFSELPREV1, "Selezione ... di:"):
// each row ticked ("S") with its quoted quantity; the operator unticks rows (Space, double click,
// "&Deseleziona"), ticks them again ("&Seleziona"), lowers a quantity (which ticks the row), sorts
// by "Consegna", "Cod.Art" or SELEZIONA, and confirms with "&Selezione e Chiudi Preventivo": the
// choices are checked and written back to the staging table and the quote is listed in the
// caller's list. A refused choice names "Qta." with the cell current, and nothing is written.
// "&Annulla" (Esc) drops the choices.

#include "sales/QuoteList.h"
#include "sales/forms/StagedRowsDialog.h"

namespace quarvo {

class DataModule;
class SelectedDocumentList;

class QuoteOrderDialog : public StagedRowsDialog {
    Q_OBJECT
public:
    explicit QuoteOrderDialog(DataModule& dm, QWidget* parent = nullptr);

    // TFSELPREV1.SelectStagedRows: true on the confirmation, with the quote in `list`; otherwise
    // `list` is emptied and false.
    bool SelectStagedRows(int transNum, const QuoteKey& quote, const QString& customerName,
                          SelectedDocumentList& list);

private:
    std::vector<db::Row> stagedRows(const QString& sortColumn) override;
    bool writeChoices() override;
};

} // namespace quarvo
