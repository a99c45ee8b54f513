#pragma once

// Lookup of the VAT document types (FCTDI).

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// Lookup of the VAT document types (TFrmZoomFCTDI): every type, no title.
LookupDescription vatDocTypeLookup();

// The chosen CTDI_TDI1 as number and CTDI_DESC.
std::optional<NumberedChoice> ZoomFctdiVatDocType(QWidget* parent = nullptr);

} // namespace quarvo
