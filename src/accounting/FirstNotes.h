#pragma once

// The bank (FPNBA) and cash (FPNCA) first notes: the checks of a movement typed by the operator,
// the currency of its value date, and writing it. No widgets here.

#include "app/records/AccountingRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace quarvo {

class DataModule;

// The first note of an account word: "FPNBA" for "BANCA", "FPNCA" for "CASSA", nullopt else.
std::optional<QString> FirstNoteTable(const QString& conto);

// "LT" for a value date up to 31/12/2001, the firm's currency after it.
QString CurrencyForValueDate(const QDate& valueDate);

// The controls a failed check sends the operator to.
enum class MovementField { Payment, AbiCab, Iban, Supplier, Attivo };

// What the operator typed, as typed.
struct MovementInput {
    QString conto;
    QString pagamento;
    QString abiCab;
    QString bban;
    QString cliente;
    QString fornitore;
    QString attivo;
    QString passivo;
};

// The flags the last payment term read gave; an empty payment code leaves them as they were.
struct PaymentFlags {
    bool throughBank = false; // TRAMITE_BANCA "S"
    bool transfer = false;    // RIMESSA_DIRETTA "B"
};

struct MovementCheck {
    bool ok = true;
    QStringList messages; // every failed check, in order
    std::optional<MovementField> focus;
    QString paymentDescription;
};

// The checks of a typed movement (CheckMovimento), all of them in order; `flags` is updated
// by the payment term read.
[[nodiscard]] MovementCheck CheckMovimento(DataModule& dm, const MovementInput& in, PaymentFlags& flags);

// Writes a new movement into the first note of its CONTO (N_PROGRESSIVO is the database's);
// an empty protocol number is stored as one blank. The database message, empty on success.
[[nodiscard]] QString InsertMovimento(DataModule& dm, const records::TFPNBARecord& m);
// Rewrites the movement of N_PROGRESSIVO and CONTO. The database message, empty on success.
[[nodiscard]] QString UpdateMovimento(DataModule& dm, const records::TFPNBARecord& m);
// The movement of N_PROGRESSIVO on the first note of `conto`; nullopt when it is not there.
[[nodiscard]] std::optional<records::TFPNBARecord> ReadMovimento(DataModule& dm, const QString& conto,
                                                                 int progressivo);

} // namespace quarvo
