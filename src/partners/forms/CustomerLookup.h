#pragma once

// Lookup of the customers (FANAC) by name; the picker hands back C_CLIFOR and RAGIONESOCIALE.

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// Lookup of the customers (TfrmzoomFanac).
LookupDescription customerLookup(const QString& title);

std::optional<LookupChoice> ZoomFanacCustomer(const QString& title, QWidget* parent = nullptr);

} // namespace quarvo
