#pragma once

// TQrPROPA. The purchase proposal to a supplier, on the supplier order's blocks: firm heading,
// the supplier ("Spett.le: ", address, telephone, fax, VAT number and fiscal code), "All'
// Attenzione " with the contact, payment, bank, transport, carriage, delivery terms, date, number
// and type; the lines with their extended description; on the last page the notes and the total.

#include "output/layouts/LayoutData.h"

namespace quarvo {

class ProposalLayout : public report::ReportLayout {
public:
    explicit ProposalLayout(DocumentLayoutData data) : data_(std::move(data)) {}
    report::ReportDocument build() const override;

private:
    DocumentLayoutData data_;
};

} // namespace quarvo
