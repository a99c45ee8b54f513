#pragma once

// Lookup of the VAT document types (FCTDI).

#include "app/framework/forms/TfrmfsZm01.h"

namespace quarvo {

class TFrmZoomFCTDI : public TfrmfsZm01 {
    Q_OBJECT
public:
    explicit TFrmZoomFCTDI(QWidget* parent = nullptr);
};

bool ZoomFctdiVatDocType(int& number, QString& description, QWidget* parent = nullptr);

} // namespace quarvo
