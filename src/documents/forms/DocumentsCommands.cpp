#include "documents/forms/DocumentsCommands.h"

#include "app/shell/CommandTable.h"
#include "app/util/Messages.h"
#include "documents/forms/DocumentMaintenanceForm.h"
#include "documents/forms/DocumentTypeList.h"
#include "documents/forms/LoadingDocumentList.h"
#include "documents/forms/NumberingSeriesList.h"
#include "documents/forms/SoldQuantitiesForm.h"
#include "documents/forms/SummaryInvoiceForm.h"
#include "documents/forms/TransitExportForm.h"
#include "documents/forms/TransitImportForm.h"
#include "documents/forms/UninvoicedDeliveryNoteList.h"

namespace quarvo {

void RegisterDocumentsCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("numberingSeries"), [parent] {
        if (!Messages::confirm(
                QStringLiteral(" >>> Attenzione\r\n\r\n L'aggiornamento delle numerazioni "
                               "progressive\r\n dei documenti e' una operazione critica\r\n\r\n "
                               "Vuoi proseguire ? ")))
            return;
        BrowseNumerazioni(parent);
    });
    // The main window asks the supervisor password before it runs.
    commands.add(QStringLiteral("documentTypes"), [parent] { BrowseTipiDocumento(parent); });
    // The delivery-note lines waiting for their invoice, by billing group.
    commands.add(QStringLiteral("deliveryNotesToInvoice"), [parent] { ShowUninvoicedDeliveryNotes(parent); });
    // What was invoiced, by words of the article description or code.
    commands.add(QStringLiteral("salesByArticleDescription"), [parent] { ShowVenduto(parent); });
    // The menu item shows its back-up warning first.
    commands.add(QStringLiteral("summaryInvoices"), [parent] { SummaryInvoiceForm::ShowFRIEPI(parent); });
    // The received documents by type and period, each opened in its own editor.
    commands.add(QStringLiteral("loadingDocumentList"), [parent] { ShowLoadDocuments(parent); });
    // Both menu entries ask their question or password first; the supervisor's one runs in
    // maintenance mode.
    // Goods a subcontractor returns, passed on to the clients who own them.
    commands.add(QStringLiteral("transitGoodsImports"), [parent] { ShowImportGoods(parent); });
    // Client goods passed on to a subcontractor, with their shipping notes and pro-formas.
    commands.add(QStringLiteral("transitGoodsExports"), [parent] { ShowExportGoods(parent); });
    commands.add(QStringLiteral("issuedDocumentsMaintenance"), [parent] { ShowDocumentMaintenance(parent); });
}

} // namespace quarvo
