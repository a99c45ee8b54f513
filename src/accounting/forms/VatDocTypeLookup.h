#pragma once

// Lookup of the VAT document types (FCTDI).

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// Lookup of the VAT document types (TFrmZoomFCTDI).
class VatDocTypeLookup : public LookupForm {
    Q_OBJECT
public:
    explicit VatDocTypeLookup(QWidget* parent = nullptr);
};

bool ZoomFctdiVatDocType(int& number, QString& description, QWidget* parent = nullptr);

} // namespace quarvo
