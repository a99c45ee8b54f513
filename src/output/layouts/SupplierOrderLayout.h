#pragma once

// TQRORDINE. The order to a supplier: firm heading, party and destination ("IDEM" without one),
// transport, payment, bank and notes; lines with delivery dates; the total without VAT and the
// firm's signature.

#include "output/layouts/LayoutData.h"

namespace quarvo {

class SupplierOrderLayout : public report::ReportLayout {
public:
    explicit SupplierOrderLayout(DocumentLayoutData data) : data_(std::move(data)) {}
    report::ReportDocument build() const override;

private:
    DocumentLayoutData data_;
};

} // namespace quarvo
