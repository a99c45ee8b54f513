#pragma once

// Lookup of the accounting categories (FCTAR) of sales ("CV") or purchases ("CA").

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// Lookup of the accounting categories (TfrmZoomfctar); a blank kind lists every category.
LookupDescription accountingCategoryLookup(const QString& kind);

// The chosen CTAR_CODI and CTAR_DESC.
std::optional<LookupChoice> ZoomFctarCategory(const QString& kind, QWidget* parent = nullptr);

} // namespace quarvo
