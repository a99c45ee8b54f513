#pragma once

// TQRFATTACC. The accompanying invoice, an invoice that is also the transport document: the invoice's
// blocks plus the transport block; the totals and transport details after the last line.

#include "output/layouts/LayoutData.h"

namespace quarvo {

class AccompanyingInvoiceLayout : public report::ReportLayout {
public:
    explicit AccompanyingInvoiceLayout(DocumentLayoutData data) : data_(std::move(data)) {}
    report::ReportDocument build() const override;

private:
    DocumentLayoutData data_;
};

} // namespace quarvo
