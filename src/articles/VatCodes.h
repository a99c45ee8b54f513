#pragma once

// VAT codes (FCTCI): rates ("AL", code "A" + number) and exemptions ("ES", code "E" + number,
// with the legal reference, the e-invoice nature of the generic table "FANATURAES" and possibly
// a stamp of "FABOLLI"). The reads, the new code, the checks and the writes of the VAT list and
// card. No widgets. The one-value lookups the documents use (rate of a code, the code of a rate)
// are the data module's (app/data/Lookups.h).

#include "app/db/Decimal.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

inline const QString VatRateKind = QStringLiteral("AL");
inline const QString VatExemptionKind = QStringLiteral("ES");
inline const QString VatNatureTable = QStringLiteral("FANATURAES");
inline const QString VatStampTable = QStringLiteral("FABOLLI");

// One FCTCI row as the list and card use it; the spare columns are written empty or 0.
struct VatCode {
    QString CTCI_EIVA;
    QString CTCI_TICO; // "AL" or "ES"
    Decimal CTCI_RIVA;
    Decimal CTCI_RIND;
    QString CTCI_DERI;   // legal reference
    QString CTCI_DESB;   // legal reference printed in documents
    QString CTCI_DESC;   // extended description
    QString CTCI_CLAT01; // "AW": a code of the web data
    QString CTCI_CLAT06; // nature of an exemption
    QString CTCI_CLAT07; // stamp
    QDateTime CTCI_DAINS;
    QDateTime CTCI_DAVAR;
    QString CTCI_OPINS;
    QString CTCI_OPVAR;

    bool isExemption() const { return CTCI_TICO.trimmed() == VatExemptionKind; }
};

// A new row: a rate of 0 with no code, created and changed `now` by "USER".
VatCode NewVatCode(const QDateTime& now);

// The row of that code and kind. Throws db::DbError when the table cannot be read.
[[nodiscard]] std::optional<VatCode> GetVatCode(DataModule& dm, const QString& code, const QString& kind);

// The code a new rate ("A") or exemption ("E") takes: the prefix followed by the largest number
// that follows the prefix in the existing codes, plus one ("A1".."A10" give "A11", no code gives
// "A1"). nullopt when a code of the prefix is not followed by a whole number. Throws db::DbError.
[[nodiscard]] std::optional<QString> NextVatCode(DataModule& dm, bool exemption);

// A percentage as the operator types it ("22", "22.5", "22,5"); nullopt when not a number or
// with more decimals than the column keeps (4).
[[nodiscard]] std::optional<Decimal> ParseVatPercent(const QString& text);

// The card's fields as typed, for the checks.
struct VatCodeInput {
    bool exemption = false;
    QString rate;
    QString nonDeductible;
    QString nature;
    QString legalReference;
    QString documentsReference;
    QString description;
    QString stamp;
};

enum class VatCodeField {
    Rate,
    NonDeductible,
    Nature,
    LegalReference,
    DocumentsReference,
    Description,
    Stamp
};

struct VatCodeError {
    QString message;
    VatCodeField field;
};

// The card's checks in their order; the first failure, or nullopt. A rate needs a percentage
// above 0 (and a non-deductible percentage that is a number); an exemption both percentages 0
// and a nature of "FANATURAES"; both the three descriptions and, when given, a stamp of "FABOLLI".
[[nodiscard]] std::optional<VatCodeError> CheckVatCode(DataModule& dm, const VatCodeInput& input);

// Whether another rate code has this VAT and non-deductible percentage; `ownCode` (the row being
// changed) does not count. Throws db::DbError.
[[nodiscard]] bool VatRatePairTaken(DataModule& dm, const Decimal& rate, const Decimal& nonDeductible,
                                    const QString& ownCode);

// Write in the open transaction or a short one of their own: the error text, empty on success.
// Insert and update fail with "Errore in inserimento :" + the database message.
[[nodiscard]] QString InsertVatCode(DataModule& dm, const VatCode& code);
// Rewrites the descriptions, nature and stamp of the row (code, kind and percentages stay).
[[nodiscard]] QString UpdateVatCode(DataModule& dm, const VatCode& code);
// "Cancellazione riga :" + the database message on failure.
[[nodiscard]] QString DeleteVatCode(DataModule& dm, const QString& code);

} // namespace quarvo
