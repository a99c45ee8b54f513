/*
 * Assembles the invoice from the shared invoice blocks: the head fills the page header and returns
 * where the line table starts, and the totals fill the page footer and return its height.
 */
#include "output/layouts/InvoiceLayout.h"

#include "output/layouts/InvoiceBlocks.h"

namespace quarvo {

using namespace layoutblocks;

report::ReportDocument InvoiceLayout::build() const {
    report::ReportDocument doc;
    doc.name = DocumentName(
        layoutdata::InvoiceTitle(data_.sdiCode, data_.tipoEff, data_.typeDescription).trimmed(), data_);
    AppendLineTable(doc, InvoiceColumns(false), data_.doc.lineRows,
                    AddInvoiceHead(doc.pageHeader, data_, false));
    // The totals close every page of the invoice.
    doc.pageFooter.height = AddInvoiceTotals(doc.pageFooter, data_, 1);
    return doc;
}

} // namespace quarvo
