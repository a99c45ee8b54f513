#pragma once

// Lookup of suppliers, agents and carriers (FANAF) with an extension valid after today, listed
// once for each such extension; the picker hands back C_CLIFOR and RAGIONESOCIALE.

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// The personal types the callers list: the carriers and the agents, with their titles.
inline const QString CarrierPersonalType = QStringLiteral("12"); // "ANAGRAFICA VETTORI"
inline const QString AgentPersonalType = QStringLiteral("11");   // "ANAGRAFICA AGENTI"

// Lookup of suppliers, agents and carriers (TFrmZoomCGFanaf). A blank personal type adds no
// condition; the title is the window's as given.
LookupDescription supplierLookup(const QString& personalType, const QString& title);

std::optional<LookupChoice> ZoomFanafSupplier(const QString& personalType, const QString& title,
                                              QWidget* parent = nullptr);

} // namespace quarvo
