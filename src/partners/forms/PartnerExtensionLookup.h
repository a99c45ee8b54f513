#pragma once

// Lookup of the anagraphic extensions FCTAN of customers ("C"), suppliers ("F") and banks ("B",
// named after their ledger account): a union of the three, read back by the chosen row's kind.

#include "app/framework/forms/lookup/LookupForm.h"

#include <QDate>

namespace quarvo {

// Lookup of the customer, supplier and bank extensions (TFrmZoomCGctan). A blank causal or
// personal type adds no condition. Validity mode "O": within date1..date2; "F": valid on date1;
// "C": as "F" and not a component; any other: no dates.
LookupDescription partnerExtensionLookup(const QString& causal, const QString& personalType,
                                         const QString& title, const QDate& date1, const QDate& date2,
                                         const QString& mode);

// The chosen CTAN_NCLIFOR as number and the customer's, supplier's or account's name as
// description.
std::optional<NumberedChoice> ZoomFctanExtension(const QString& causal, const QString& personalType,
                                                 const QString& title, const QDate& date1, const QDate& date2,
                                                 const QString& mode, QWidget* parent = nullptr);
// The chosen CTAN_NCLIFOR.
std::optional<int> ZoomFctanExtensionNumber(const QString& causal, const QString& personalType,
                                            const QString& title, const QDate& date1, const QDate& date2,
                                            const QString& mode, QWidget* parent = nullptr);

} // namespace quarvo
