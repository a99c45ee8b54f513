#pragma once

// The IBAN of a party's bank as the cards take it: typed whole, checked (ISO 13616: country,
// two check digits, the remainder 1 modulo 97) and kept in the columns the party rows have: the
// country and check digits, the CIN, the ABI and CAB, the account (an Italian or San Marino
// IBAN), or the country and check digits with the rest (a foreign one). No widgets here.

#include "partners/PartnerCardData.h"

#include <QString>

namespace quarvo {

// Blanks removed, upper case: "it60 x054..." as "IT60X054...".
QString CompactIban(const QString& typed);

// Empty when `iban` (compact) is a valid IBAN; otherwise the Italian message, naming `field`.
QString IbanError(const QString& iban, const QString& field);

// The field named in the messages: "IBAN (DATI VS. BANCA)" or "IBAN (DATI NS. BANCA)".
QString IbanFieldName(bool firms);

// The IBAN the party's columns make (firms: the NS_ ones); empty without country and check
// digits.
QString PartyIban(const records::TFANACRecord& p, bool firms);

// Takes what the operator typed in the IBAN field. The same IBAN the columns make changes
// nothing; an empty field empties the IBAN's columns (the ABI and CAB stay: the bank pick fills
// them too); a valid IBAN goes into its columns, and a changed ABI-CAB takes the branch of that
// bank with those codes (or none). A wrong one changes no column and stays in `data` for the
// save's check. Returns the message of a wrong IBAN, empty otherwise.
QString TakeTypedIban(PartyCardData& data, bool firms, const QString& typed);

} // namespace quarvo
