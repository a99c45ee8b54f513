#pragma once

// Where the summary-invoice run prints and queues its invoices: the invoice report layout, the
// invoice text print on the output the run opened, and the mail queue.

#include "documents/SummaryInvoiceBuilder.h"

namespace quarvo {

class DataModule;

SummaryInvoiceOutput SummaryInvoiceOutputs(DataModule& dm);

} // namespace quarvo
