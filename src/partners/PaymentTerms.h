#pragma once

// Payment terms (FPAGA): the lookups, the instalment computation that every document, the
// payment schedule and the invoice printouts call, the checks of the payment-term card and
// its next progressive number. No widgets here.

#include "app/db/Decimal.h"
#include "app/records/AccountingRecords.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

constexpr int MaxInstalments = 6;

// One instalment: due date and amount in the firm's currency.
struct Rata {
    QDate DataScadenza;
    Decimal Importo;
};

// The instalments of a computation (TScadenzeRate): NRate() entries, none when nothing was made.
struct ScadenzeRate {
    std::vector<Rata> Rate;
    int NRate() const { return static_cast<int>(Rate.size()); }
};

// Result of a computation: ok, and the instalments made (also those made before a failure).
struct ScadenzeResult {
    bool ok = false;
    ScadenzeRate rate;
};

// The error text of the last failed computation, shared with the payment schedule, which
// shows it.
QString& ScadenzeErrorText();

// The term of `code`; nullopt when missing. Throws db::DbError.
[[nodiscard]] std::optional<records::TFPAGARecord> ReadPagamento(DataModule& dm, const QString& code);
// The term of `code`; nullopt when missing or unreadable (the failure shown).
[[nodiscard]] std::optional<records::TFPAGARecord> GetPagamento(DataModule& dm, const QString& code);

// Description of `code` and whether it is paid by bank transfer (RIMESSA_DIRETTA "B").
struct PaymentDescription {
    QString description;
    bool bankTransfer = false;
};
[[nodiscard]] std::optional<PaymentDescription> GetDescrPagamento(DataModule& dm, const QString& code);

// The discount percentage of `code`; nullopt when the term is missing.
[[nodiscard]] std::optional<Decimal> GetPSconto(DataModule& dm, const QString& code);

// The instalments of `term` for a document of `documentDate`: the total rounded with the firm
// currency's total decimals; each instalment R(base x Pi / 100) with base the taxable amount
// when the VAT goes in the first instalment, else the total; the first one takes the VAT and
// whatever makes the instalments add up to the total. No diversions, no message: failures
// leave their text in ScadenzeErrorText.
[[nodiscard]] ScadenzeResult CalcScadenzeCorrente(DataModule& dm, const records::TFPAGARecord& term,
                                                  const QDate& documentDate, const Decimal& total,
                                                  const Decimal& vat, const Decimal& taxable);

// The computation for the term of `code`, the VAT-in-first flag given by the caller, the due
// dates passed through the diversions when asked. A missing term and a term without
// instalments (or with more than six) are shown as well.
[[nodiscard]] ScadenzeResult CalcScadenze(DataModule& dm, const QString& code, bool applyDiversions,
                                          const QDate& documentDate, const Decimal& total, bool vatInFirst,
                                          const Decimal& vat, const Decimal& taxable);

// CalcScadenze with the diversions applied.
[[nodiscard]] ScadenzeResult ComputeScadenze(DataModule& dm, const QString& code, bool vatInFirst,
                                             const QDate& documentDate, const Decimal& total,
                                             const Decimal& vat, const Decimal& taxable);

// ComputeScadenze with the VAT-in-first flag of the term (SCARICO_IVA "S").
[[nodiscard]] ScadenzeResult ComputeScadenzeDaPagamento(DataModule& dm, const QString& code,
                                                        const QDate& documentDate, const Decimal& total,
                                                        const Decimal& vat, const Decimal& taxable);

// Controls of the payment-term card, in the order of its checks.
enum class PaymentTermField {
    Code,
    Description,
    Bank,
    VatInFirst,
    Instalments,
    BankReceipt,
    FirstType,
    FixedDay,
    Gg1,
    P1,
    Remittance,
};

// The card's control texts, as typed (they are trimmed before the checks).
struct PaymentTermInput {
    QString code;
    QString description;
    QString bank;
    QString vatInFirst;
    QString instalments;
    QString bankReceipt;
    QString firstType;
    QString laterType;
    QString fixedDay;
    QString gg1;
    QString p1;
    QString remittance;
};

struct FieldError {
    QString message;
    PaymentTermField focus;
};

// The card's checks in order; the first failure, nullopt when the term may be saved.
[[nodiscard]] std::optional<FieldError> CheckPaymentTerm(const PaymentTermInput& input);

// The description boxes of the card.
QString FirstTypeDescription(const QString& type); // empty for an unknown type
QString LaterTypeDescription(const QString& type); // empty for an unknown type
QString RemittanceDescription(const QString& value);

// Writes a new term, or the changed columns of an existing one (by C_PAGAMENTO), in the open
// transaction or a short one of its own. The database message, empty on success.
[[nodiscard]] QString InsertPagamento(DataModule& dm, const records::TFPAGARecord& term);
[[nodiscard]] QString UpdatePagamento(DataModule& dm, const records::TFPAGARecord& term);

// CN_PAGAMENTO of a new term: the highest one + 1, 1 on an empty table.
[[nodiscard]] int NextCnPagamento(DataModule& dm);

} // namespace quarvo
