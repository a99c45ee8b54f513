#pragma once

// What the invoice and the accompanying invoice share: the head of the courtesy copy (title by
// TIPOEFF, firm, party, destination, SDI data, payment, bank, references and the fixed texts),
// the line columns and the totals block with expenses, stamp duty and exemptions.

#include "output/layouts/DocumentBlocks.h"

namespace quarvo::layoutblocks {

// Fills the head band; the bottom in mm (where the line captions go).
double AddInvoiceHead(report::ReportBand& head, const DocumentLayoutData& data, bool accompanying);
// The line columns; the accompanying invoice prints the quantity with one decimal.
std::vector<LineColumn> InvoiceColumns(bool accompanying);
// The totals, expenses, stamp duty, exemptions, notes, legend and credit line from `y`; the
// bottom in mm.
double AddInvoiceTotals(report::ReportBand& band, const DocumentLayoutData& data, double y);

} // namespace quarvo::layoutblocks
