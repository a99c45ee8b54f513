/*
 * Connects the staged-rows dialog to the staged lines of a quote: the base keeps the grid, the
 * ticks and the sorting, and calls the two overrides here to read the lines and to write the
 * choices back.
 */
#include "sales/forms/QuoteOrderDialog.h"

#include "app/util/Messages.h"
#include "sales/QuoteConversion.h"

namespace quarvo {

QuoteOrderDialog::QuoteOrderDialog(DataModule& dm, QWidget* parent)
    : StagedRowsDialog(dm, parent,
                       {QStringLiteral("TFSELPREV1"),
                        QStringLiteral("quoteDetails"),
                        QStringLiteral("Tipo Prev. "),
                        true,
                        {{"BBSeleziona", "&Seleziona", StagedRowsLook::Does::SelectAll},
                         {"BBDeseleziona", "&Deseleziona", StagedRowsLook::Does::SelectNone},
                         {"BBok", "&Selezione e\r\n Chiudi Preventivo", StagedRowsLook::Does::Confirm}}}) {}

bool QuoteOrderDialog::SelectStagedRows(int transNum, const QuoteKey& quote, const QString& customerName,
                                        SelectedDocumentList& list) {
    return selectRows(transNum, quote, customerName, list);
}

// Called again for each new sort column, with the transaction number set by selectRows.
std::vector<db::Row> QuoteOrderDialog::stagedRows(const QString& sortColumn) {
    return StagedQuoteRows(dm_, transNum_, sortColumn);
}

bool QuoteOrderDialog::writeChoices() {
    // Stays -1 if the error concerns no particular row; showRefusedRow then leaves the current
    // cell alone.
    int refused = -1;
    if (const QString err = SaveStagedQuoteChoices(dm_, transNum_, key_, choices(), &refused);
        !err.isEmpty()) {
        Messages::warning(err);
        showRefusedRow(refused);
        // False makes the base stop: it neither sorts nor closes, and the typed values remain.
        return false;
    }
    return true;
}

} // namespace quarvo
