#pragma once

// Editing the firm's own data (FDITT row 1): the defaults of a new firm, the ordered checks of
// the firm-data form, the save, and the support string with its checks. Nothing here shows a
// message: checks answer the text for the caller to show.

#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"

#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

// The generic tables of the firm's codes.
inline const QString FirmProvinceTable = QStringLiteral("ISOPRV");
inline const QString FirmCountryTable = QStringLiteral("ISONAZ");
inline const QString FirmCurrencyTable = QStringLiteral("ISOVAL");
inline const QString FirmRegimeTable = QStringLiteral("REGIMIFISC");

// A new firm row: CODDITTA 1, country "IT", currency "EU", decimals 5 and 2, not in liquidation
// ("LN"), no password in the row (the firm password is kept hashed with the operators' settings),
// FLAG4 01/01/1900, everything else empty or 0.
TFDITTRecord NewFirmDefaults();

// The result of a check: the message and the column of the field to focus.
struct FirmCheckResult {
    bool ok = true;
    QString message;
    QString field; // FDITT column name, e.g. "CAP"
};

// The checks of the firm-data form in their order; the first failing one is answered. The
// decimals are given as typed: an empty one is first set to "0" (written back).
FirmCheckResult CheckFirmData(DataModule& dm, const TFDITTRecord& rec, QString& decimaliU,
                              QString& decimaliT);

// The share capital as typed: thousands "." and decimals "," ("50.000,00"), or the plain digits
// ("50000", "50000,5"); at most 4 decimals, never negative; blank is 0. nullopt for anything
// else.
std::optional<Decimal> ParseCapitaleSociale(const QString& text);
// The capital as the form shows it, so that it reads back unchanged: "50.000,00".
QString CapitaleSocialeText(const Decimal& value);
// The check of the typed capital, after those of CheckFirmData; `value` receives the amount.
FirmCheckResult CheckCapitaleSociale(const QString& text, Decimal& value);

// The register (REA) data the e-invoice header needs together: once the office or the number is
// given, the office, the number and the liquidation state are all required (and the two choices
// must be codes the e-invoice knows). The column of the first missing field ("REAPR", "REANO",
// "SOCIOUNICO", "STATOLIQUI"), empty when the data are complete or no registration is given.
QString MissingReaField(const TFDITTRecord& rec);
// The caption of a firm field on the form "Dati di base DITTA" ("Numero REA" for "REANO").
QString FirmFieldCaption(const QString& column);
// The check of the REA data on the form, after those of CheckFirmData and of the capital.
FirmCheckResult CheckReaData(const TFDITTRecord& rec);

// Writes the row (update or insert of CODDITTA 1) in the open transaction or a short one of
// its own. Error text, empty on success.
[[nodiscard]] QString SaveFirmData(DataModule& dm, const TFDITTRecord& rec);

// Reads FDITT row 1; `found` false without the row. Error text (the database's), empty on success.
[[nodiscard]] QString ReadFirmRow(DataModule& dm, TFDITTRecord& rec, bool& found);

// The two choices of the form: the code stored (and written in the e-invoice) and the words the
// operator reads.
struct FirmChoice {
    QString code;
    QString text;
};
// "" "non indicato" (a firm that is no company), "SU" "socio unico", "SM" "più soci".
const std::vector<FirmChoice>& SocioUnicoChoices();
// "LN" "non in liquidazione", "LS" "in liquidazione".
const std::vector<FirmChoice>& StatoLiquiChoices();

// ---- support string ----
QString SupportStringLabel();
// prefix-VAT-recipient code (or PEC)-name-telephone, every value trimmed.
QString BuildSupportString(const TFDITTRecord& rec, const QString& prefix);
// The message of the first failing check, empty when the string may be copied.
QString CheckSupportString(const TFDITTRecord& rec);

} // namespace quarvo
