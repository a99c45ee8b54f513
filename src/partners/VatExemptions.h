#pragma once

// A customer's VAT exemptions and letters of intent (FCLI1): the exemption over a period (or a
// substitute-rate regime), the note lines the paper documents print for it, the documents they
// print in, three standard discounts and a few switches for invoices. Documents ask here for
// the exemption valid at their date; the exemption card checks and saves the row through these
// services. No widgets.

#include "app/db/Decimal.h"
#include "app/records/PartnerRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace quarvo {

class DataModule;

// FC_ESENZIONE values.
namespace exemptionKind {
inline const QString Exempt = QStringLiteral("S");     // VAT exemption
inline const QString Substitute = QStringLiteral("R"); // one VAT code replaced by another
inline const QString None = QStringLiteral("N");
} // namespace exemptionKind

// The date the row stores for "not set".
QDate UnsetExemptionDate();

// Where the note lines of an exemption are printed.
struct ExemptionPrintFlags {
    bool ddt = false;        // FC_RIIN_DDT
    bool invoice = false;    // FC_RIIN_FATT
    bool ddtInvoice = false; // FC_RIIN_FATTACC
    bool operator==(const ExemptionPrintFlags&) const = default;
};

// The exemption or substitute regime of a customer at a date. Without a row covering the date
// everything is empty and `print` is nullopt: the caller keeps its own print flags then.
struct VatExemptionAtDate {
    bool exempt = false;
    bool substitute = false;
    QString vatCode;         // the exemption code ("S") or the replacing code ("R")
    QString replacedVatCode; // "R": the code replaced
    Decimal replacedRate;    // "R": its rate
    Decimal replacingRate;   // "R": the rate of the replacing code; 0 for "S"
    QStringList notes;       // "S": a header line, then the non-blank lines; "R": the lines
    std::optional<ExemptionPrintFlags> print;
};

// The first row of the customer whose period (both days included) holds the date and whose
// kind is not "N". A read failure shows "Errore apertura archivio :" + the message, an unknown
// kind "Errore interno: Tipo esenzione per :" + code + ": sconosciuta"; both give empty outputs.
[[nodiscard]] VatExemptionAtDate GetEsenzioneAllaData(DataModule& dm, const QString& customerCode,
                                                      const QDate& date);
// The same, as the document editors ask the data module for it.
[[nodiscard]] VatExemptionAtDate GetCustomerVatExemption(DataModule& dm, const QString& customerCode,
                                                         const QDate& date);

// The customer's row (the first one when there are several), nullopt when it has none.
// Throws db::DbError when the table cannot be read.
[[nodiscard]] std::optional<records::TFCLI1Record> GetFcli1(DataModule& dm, const QString& customerCode);

// A new row of the customer: no exemption, dates unset, texts and numbers empty, the lines
// printed in invoices and delivery-note invoices but not in delivery notes.
records::TFCLI1Record NewFcli1Row(const QString& customerCode);

// The period proposed when an exemption is chosen on `today`: today .. today + 364 days.
struct ExemptionPeriod {
    QDate from;
    QDate to;
};
ExemptionPeriod DefaultExemptionPeriod(const QDate& today);
// The same for a substitute regime: today .. 31/12/4999.
ExemptionPeriod DefaultSubstitutePeriod(const QDate& today);

// True when the VAT code of that kind ("ES") has an exemption nature tied to a letter of
// intent (its FCTCI nature is an item of the generic table "FANATURAES" with DK_INTEGER1 = 1).
// False when there is no such code or the tables cannot be read.
[[nodiscard]] bool IsDichIntentoCodIva(DataModule& dm, const QString& vatCode, const QString& kind);

// A letter-of-intent protocol: 17 characters, "-", 6 characters.
[[nodiscard]] bool IsValidIntentProtocol(const QString& protocol);
// The message that refuses a protocol of another shape.
QString InvalidProtocolMessage();

// The description of an exemption code (type "ES", rate 0): empty for an empty code,
// "-NON ESISTENTE-" with false for an unknown one.
[[nodiscard]] bool DecodeExemptionCode(DataModule& dm, const QString& code, QString& description);
// The description of a substitute-regime code for its rate (type "ES" at rate 0, "AL" otherwise);
// an empty code fails with an empty description.
[[nodiscard]] bool DecodeSubstituteCode(DataModule& dm, const QString& code, const Decimal& rate,
                                        QString& description);

// The card field a failed check points at.
enum class ExemptionField {
    StartDate,
    ReplacedRate,
    ReplacingRate,
    ExemptionCode,
    Protocol,
    ProtocolDate,
    FirstLine
};

struct ExemptionCheckError {
    QString message;
    ExemptionField focus;
};

// The checks of a row about to be saved, in order; the first failure or nullopt. Rows of kind
// "N" pass unchecked.
[[nodiscard]] std::optional<ExemptionCheckError> CheckVatExemption(DataModule& dm,
                                                                   const records::TFCLI1Record& row);

// Inserts the row (isNew) or rewrites the customer's first row, in the transaction open on the
// data module or in one of its own. The database message, empty on success.
[[nodiscard]] QString SaveFcli1(DataModule& dm, const records::TFCLI1Record& row, bool isNew);

} // namespace quarvo
