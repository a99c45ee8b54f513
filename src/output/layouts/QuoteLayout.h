#pragma once

// TQRPREVC. The quote: party with its phone and tax numbers, references, payment and bank; the lines;
// goods, discount, VAT rows and totals of the calculator and the acceptance signature.

#include "output/layouts/LayoutData.h"

namespace quarvo {

class QuoteLayout : public report::ReportLayout {
public:
    explicit QuoteLayout(DocumentLayoutData data) : data_(std::move(data)) {}
    report::ReportDocument build() const override;

private:
    DocumentLayoutData data_;
};

} // namespace quarvo
