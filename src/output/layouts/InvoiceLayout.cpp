#include "output/layouts/InvoiceLayout.h"

#include "output/layouts/InvoiceBlocks.h"

namespace quarvo {

using namespace layoutblocks;

report::ReportDocument InvoiceLayout::build() const {
    report::ReportDocument doc;
    doc.name = layoutdata::InvoiceTitle(data_.tipoEff, data_.typeDescription).trimmed() +
               QStringLiteral(" ") + data_.doc.displayNumber.trimmed();
    const std::vector<LineColumn> columns = InvoiceColumns(false);
    AppendCaptions(doc.pageHeader, columns, AddInvoiceHead(doc.pageHeader, data_, false));
    for (const db::Row& line : data_.doc.lineRows)
        doc.detail.push_back(LineTableRow(columns, line));
    // The totals close every page of the invoice.
    doc.pageFooter.height = AddInvoiceTotals(doc.pageFooter, data_, 1);
    return doc;
}

} // namespace quarvo
