#pragma once

// TQRORDINEC. The customer order: firm heading, party and place of delivery, transport, payment and
// bank; the lines with prices and discounts; the running total of the printed lines.

#include "output/layouts/LayoutData.h"

namespace quarvo {

class CustomerOrderLayout : public report::ReportLayout {
public:
    explicit CustomerOrderLayout(DocumentLayoutData data) : data_(std::move(data)) {}
    report::ReportDocument build() const override;

private:
    DocumentLayoutData data_;
};

} // namespace quarvo
