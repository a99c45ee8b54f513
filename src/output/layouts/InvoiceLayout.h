#pragma once

// TQRFATTURA. The invoice (also debit and credit notes): the courtesy copy of the electronic invoice,
// with its title by the type's TIPOEFF, the SDI data and references; the totals block is the
// page footer of every page.

#include "output/layouts/LayoutData.h"

namespace quarvo {

class InvoiceLayout : public report::ReportLayout {
public:
    explicit InvoiceLayout(DocumentLayoutData data) : data_(std::move(data)) {}
    report::ReportDocument build() const override;

private:
    DocumentLayoutData data_;
};

} // namespace quarvo
