#pragma once

#include <QString>

namespace quarvo {

// Checks of the Italian VAT number, fiscal code, ABI-CAB and account number. Each answers true
// with an empty message, or false with the Italian message for the caller to show; none shows
// anything itself. Texts are checked as given (callers trim where they want it).

bool CheckPartitaIva(const QString& text, QString& message);
// A person's code of 16 characters, or a company's or a body's of eleven digits with the check
// digit of a VAT number.
bool CheckCodiceFiscale(const QString& text, QString& message);
// Empty, or ten digits (ABI then CAB).
bool CheckAbiCab(const QString& text, QString& message);
// Empty, or at most 12 digits.
bool CheckNumContoCorrente(const QString& text, QString& message);
// Three characters from a name without blanks and punctuation; "ZUB" when nothing is left.
QString ShortCodeFromName(const QString& name);

} // namespace quarvo
