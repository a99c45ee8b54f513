#pragma once

// TQRddt. The delivery note: firm heading, "DOCUMENTO DI TRASPORTO" box, party and destination,
// causal and port terms; lines without prices (the transport-cost lines are left out); the
// transport details and the signatures after the last line.

#include "output/layouts/LayoutData.h"

namespace quarvo {

class DeliveryNoteLayout : public report::ReportLayout {
public:
    explicit DeliveryNoteLayout(DocumentLayoutData data) : data_(std::move(data)) {}
    report::ReportDocument build() const override;

private:
    DocumentLayoutData data_;
};

} // namespace quarvo
