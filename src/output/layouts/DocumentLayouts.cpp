/*
 * Builds the report layout that matches a document kind. The overload that takes a DataModule
 * first has ReadLayoutData resolve the printed texts, then passes the result to the second
 * overload, which only picks the class and needs no database. The document data is moved along
 * this path into the layout object, which keeps it for build().
 */
#include "output/layouts/DocumentLayouts.h"

#include "output/layouts/AccompanyingInvoiceLayout.h"
#include "output/layouts/CustomerOrderLayout.h"
#include "output/layouts/DeliveryNoteLayout.h"
#include "output/layouts/FiscalReceiptLayout.h"
#include "output/layouts/InvoiceLayout.h"
#include "output/layouts/ProFormaLayout.h"
#include "output/layouts/ProposalLayout.h"
#include "output/layouts/QuoteLayout.h"
#include "output/layouts/SupplierOrderLayout.h"

namespace quarvo {

std::unique_ptr<report::ReportLayout> MakeDocumentLayout(DataModule& dm, DocumentLayoutKind kind,
                                                         DocumentPrintData data, const DocumentTotals* calc) {
    // The totals in `calc` are copied into the layout data here, so the layout keeps no pointer to
    // them.
    return MakeDocumentLayout(kind, ReadLayoutData(dm, std::move(data), calc));
}

std::unique_ptr<report::ReportLayout> MakeDocumentLayout(DocumentLayoutKind kind, DocumentLayoutData data) {
    switch (kind) {
    case DocumentLayoutKind::DeliveryNote:
        return std::make_unique<DeliveryNoteLayout>(std::move(data));
    case DocumentLayoutKind::AccompanyingInvoice:
        return std::make_unique<AccompanyingInvoiceLayout>(std::move(data));
    case DocumentLayoutKind::Invoice:
        return std::make_unique<InvoiceLayout>(std::move(data));
    case DocumentLayoutKind::FiscalReceipt:
        return std::make_unique<FiscalReceiptLayout>(std::move(data));
    case DocumentLayoutKind::ProForma:
        return std::make_unique<ProFormaLayout>(std::move(data));
    case DocumentLayoutKind::CustomerOrder:
        return std::make_unique<CustomerOrderLayout>(std::move(data));
    case DocumentLayoutKind::SupplierOrder:
        return std::make_unique<SupplierOrderLayout>(std::move(data));
    case DocumentLayoutKind::PurchaseProposal:
        return std::make_unique<ProposalLayout>(std::move(data));
    // Quote leaves the switch for the return below it, so a value outside the enum also yields a
    // QuoteLayout and every path returns an object.
    case DocumentLayoutKind::Quote:
        break;
    }
    return std::make_unique<QuoteLayout>(std::move(data));
}

} // namespace quarvo
