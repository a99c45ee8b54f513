#pragma once

// Lookup of the articles (FART2) of one own-production value; the picker hands back CODART and
// DESCART.

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// Lookup of the articles (TfrmzoomFart2), e.g. own production "I" with the title "CODICI
// IMBALLO". A blank value lists every article.
LookupDescription articleLookup(const QString& ownProduction, const QString& title);

std::optional<LookupChoice> ZoomFart2Article(const QString& ownProduction, const QString& title,
                                             QWidget* parent = nullptr);

} // namespace quarvo
