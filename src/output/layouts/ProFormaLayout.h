#pragma once

// TQRFATTPRO. The export pro-forma invoice: the destination block, the lines, weights and transport,
// the goods total, the origin declaration and the customs-agent line of the settings.

#include "output/layouts/LayoutData.h"

namespace quarvo {

class ProFormaLayout : public report::ReportLayout {
public:
    explicit ProFormaLayout(DocumentLayoutData data) : data_(std::move(data)) {}
    report::ReportDocument build() const override;

private:
    DocumentLayoutData data_;
};

} // namespace quarvo
