#pragma once

// An invoice entered straight into the payment schedule: the head data the operator types
// (party, number, date, totals, payment terms and bank) checked and turned into the schedule
// record; the bank proposed from the party; the supplier's delivery notes not yet matched to
// an invoice, and closing the chosen ones against it. No widgets here.

#include "accounting/ScheduleService.h"
#include "app/db/ExactFraction.h"
#include "app/records/PartnerRecords.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// The flags of a payment term that drive the bank fields and the totals.
struct InvoicePaymentFlags {
    bool throughBank = false; // TRAMITE_BANCA "S"
    bool transfer = false;    // RIMESSA_DIRETTA "B"
    bool vatApart = false;    // SCARICO_IVA "S"
    QString description;
};
// The flags of `code`, nullopt when the term is not there.
[[nodiscard]] std::optional<InvoicePaymentFlags> ReadInvoicePayment(DataModule& dm, const QString& code);

struct InvoiceBank {
    QString bank; // code of the bank table
    QString abiCab;
    QString swift;
    QString cin;
    QString iban;
    QString account;
    QString bban;
};

// The BBAN of an Italian ("N") or EU ("E") party: IBAN prefix, the first letter of the CIN,
// ABI-CAB and the account number padded with zeros to 12; nullopt for any other nationality.
[[nodiscard]] std::optional<QString> ComposeBBAN(const QString& nationality, const QString& iban,
                                                 const QString& cin, const QString& abiCab,
                                                 const QString& account);

// The bank proposed for an invoice of `party`, by party kind and by whether the payment is a
// bank transfer. The fields are trimmed.
InvoiceBank ProposeBank(const records::TFANACRecord& party, bool supplier, bool transfer);

// Taxable plus VAT, as typed (empty counts as 0); nullopt when either is not a number.
[[nodiscard]] std::optional<Decimal> TotaleDaImponibile(const QString& imponibile, const QString& imposta);

enum class InvoiceField { Party, Payment, AbiCab, Account, Cin, Iban, Number, Total, Taxable, Tax };

// The form's fields, as typed.
struct InvoiceInput {
    bool supplier = true;
    QString party;
    QString nationality; // of the party row last read
    QDate dataDoc;
    QString numDoc;
    QString protocollo;
    QString pagamento;
    InvoiceBank bank;
    QString totale;
    QString imponibile;
    QString imposta;
};

struct InvoiceCheck {
    bool ok = true;
    QString message; // the last failure
    std::optional<InvoiceField> focus;
    QString partyName;
    std::optional<InvoicePaymentFlags> payment;
    std::optional<QString> composedBban; // a BBAN to fill an empty field with
};

// The checks of the entry (CheckFattura): the party and the payment with its bank fields; on
// confirmation the number and the totals too.
[[nodiscard]] InvoiceCheck CheckFattura(DataModule& dm, const InvoiceInput& in, bool onConfirm);

// The schedule record of a checked entry.
TRecXScad BuildRecXScad(const InvoiceInput& in, const QString& tipoInserimento, const QString& tipoDoc,
                        const QString& numDistinta = QStringLiteral(" "));

// ---- the supplier's delivery notes ----

struct DdtKey {
    QString tipo;
    QString numero;
    QDate data;
};

// One of the supplier's delivery notes to check, with its totals exact: the taxable total
// (TOTALE, the sum of its lines' IMPORTO) and the total with VAT (TOTIVATO, the sum of each line's
// IMPORTO x (1 + IVA / 100)); each is rounded once where it is shown.
struct DdtToCheck {
    DdtKey key;
    QString documentata;
    Decimal totFattura;
    ExactFraction totale;
    ExactFraction totIvato;
};

// The supplier's received delivery notes ("EFA", "EFL") with lines, not yet matched, dated
// from..to, by type and date. The totals are the program's: a note lists whatever its lines hold.
// Throws db::DbError.
[[nodiscard]] std::vector<DdtToCheck> DdtDaControllare(DataModule& dm, const QString& supplier,
                                                       const QDate& from, const QDate& to);

// Closes the delivery notes against the invoice (DOCUMENTATA "S", N_ORDINE and D_ORDINE the
// invoice's): all of them or none. The message of the first failure, empty on success.
[[nodiscard]] QString ChiudiDdtSelezionati(DataModule& dm, const QString& supplier,
                                           const std::vector<DdtKey>& ddt, const QString& invoiceNumber,
                                           const QDate& invoiceDate);

} // namespace quarvo
