#pragma once

// The choice of the graphic layout for a print entry: the entry reads the document, then asks
// for its layout here, which resolves the texts the layout prints (LayoutData) and builds it.
//
//     auto layout = MakeDocumentLayout(dm, DocumentLayoutKind::Invoice, std::move(data), &calc);
//     report::ReportDocument doc = layout->build();

#include "output/layouts/LayoutData.h"

#include <memory>

namespace quarvo {

enum class DocumentLayoutKind {
    DeliveryNote,        // TQRddt
    AccompanyingInvoice, // TQRFATTACC
    Invoice,             // TQRFATTURA
    FiscalReceipt,       // TQRRICFISCALE
    ProForma,            // TQRFATTPRO
    CustomerOrder,       // TQRORDINEC
    SupplierOrder,       // TQRORDINE
    Quote,               // TQRPREVC
    PurchaseProposal,    // TQrPROPA
};

// The layout of `kind` for the document the entry read; `calc` (may be null) holds its totals.
// Throws db::DbError when the database fails while the texts are read.
std::unique_ptr<report::ReportLayout> MakeDocumentLayout(DataModule& dm, DocumentLayoutKind kind,
                                                         DocumentPrintData data, const DocumentTotals* calc);
// The same layout from data already resolved.
std::unique_ptr<report::ReportLayout> MakeDocumentLayout(DocumentLayoutKind kind, DocumentLayoutData data);

} // namespace quarvo
