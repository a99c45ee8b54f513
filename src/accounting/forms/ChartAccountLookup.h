#pragma once

// Lookup of the chart of accounts (FCDGM), limited to the accounts listed in generic table 13.

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// Lookup of the chart of accounts (TFrmZoomCGcgdm). A blank value adds no condition; callers
// pass cdgm_cod1 "00", cdgm_clal01 "@@", cdgm_clal10 "CH" and the title "CONTI MOVIMENTABILI".
LookupDescription chartAccountLookup(const QString& cod1, const QString& clal01, const QString& clal10,
                                     const QString& clal03, const QString& title);

// The chosen CDGM_CONC as number and CDGM_DESC. The accounting-system code ("ZURIZUZ") is
// taken as the callers give it; the list does not depend on it.
std::optional<NumberedChoice> ZoomFcdgmAccount(const QString& systemCode, const QString& cod1,
                                               const QString& clal01, const QString& clal10,
                                               const QString& clal03, const QString& title,
                                               QWidget* parent = nullptr);

} // namespace quarvo
