#pragma once

// TQRRICFISCALE. The fiscal receipt: party, destination, tax number, payment, bank and causal; the lines
// with amounts as stored; goods, expenses, stamp duty, VAT rows and the receipt total.

#include "output/layouts/LayoutData.h"

namespace quarvo {

class FiscalReceiptLayout : public report::ReportLayout {
public:
    explicit FiscalReceiptLayout(DocumentLayoutData data) : data_(std::move(data)) {}
    report::ReportDocument build() const override;

private:
    DocumentLayoutData data_;
};

} // namespace quarvo
