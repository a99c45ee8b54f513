#pragma once

// Text print of invoices (TFatturapr), layout key "FA": the totals of the accompanying invoice
// with up to seven VAT rates and a catalogue of its own; prices always print.

#include "output/text/TotalsTextPrint.h"

namespace quarvo::text {

class InvoiceTextPrint : public TotalsTextPrint {
public:
    explicit InvoiceTextPrint(DataModule& dm) : TotalsTextPrint(dm, 7) {}

protected:
    QString fieldValue(const records::TFDETSRecord& row, int id, int width, bool& known) override;
};

} // namespace quarvo::text
