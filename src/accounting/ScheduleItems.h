#pragma once

// One row of the payment schedule (FSCAD) by hand: the checks of a row typed by the operator,
// reading, writing and changing it; and a collection or payment of the whole or part of a row,
// which writes the movement into the bank or cash first note and reduces or removes the row in
// the same transaction. No widgets here.

#include "app/db/Decimal.h"
#include "app/records/AccountingRecords.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The controls a failed check sends the operator to.
enum class ScheduleItemField {
    Payment,
    AbiCab,
    Bban,
    SubAccount,
    Supplier,
    Description,
    DueDate,
    MovementDate,
    Attivo,
    Passivo
};

// What the operator typed, as typed.
struct ScheduleItemInput {
    QString conto;
    QString sottoconto;
    QString pagamento;
    QString abiCab;
    QString bban;
    QString cliente;
    QString fornitore;
    QString descrizione1;
    QString descrizione2;
    QString dueDate;      // dd/mm/yyyy
    QString movementDate; // dd/mm/yyyy
    QString attivo;
    QString passivo;
};

struct ScheduleItemCheck {
    bool ok = true;
    QString message; // the last failure
    std::optional<ScheduleItemField> focus;
    QString paymentDescription;
    QString subAccountDescription;
};

// The checks of a schedule row (CheckScadenza); each failure replaces the one before, so the
// last is the one to show. The dates and the amounts are checked only on confirmation.
[[nodiscard]] ScheduleItemCheck CheckScadenza(DataModule& dm, const ScheduleItemInput& in, bool onConfirm);

// The defaults of a new row: today's dates, "M", one blank protocol, "000", the firm's currency.
records::TFSCADRecord NewScadenza();
// The row of N_PROGRESSIVO, nullopt when it is not there.
[[nodiscard]] std::optional<records::TFSCADRecord> ReadScadenza(DataModule& dm, int progressivo);
// Writes a new row (N_PROGRESSIVO is the database's) and gives its number; the database message
// in `error` on failure.
[[nodiscard]] std::optional<int> InsertScadenza(DataModule& dm, const records::TFSCADRecord& r,
                                                QString& error);
// Rewrites the row of its N_PROGRESSIVO. The database message, empty on success.
[[nodiscard]] QString UpdateScadenza(DataModule& dm, const records::TFSCADRecord& r);

// ---- collections ----

enum class CollectionField { SubAccount, Attivo, Passivo };

// The lower panel of the collection form, as typed.
struct CollectionInput {
    QString conto;
    QString sottoconto;
    QDate movimento;
    QDate valuta;
    QString descrizione;
    QString attivo;
    QString passivo;
};

struct CollectionCheck {
    bool ok = true;
    QString message; // the last failure
    std::optional<CollectionField> focus;
};

// The checks of a collection (CheckIncasso); the amounts only on confirmation.
[[nodiscard]] CollectionCheck CheckIncasso(DataModule& dm, const CollectionInput& in, bool onConfirm);

struct CollectionResult {
    QString error;        // empty on success
    bool removed = false; // the row was collected whole and is gone
    Decimal residue;      // what is left on the row
};

// Registers the collection of schedule row `progressivo`: the movement into the first note of
// the input's account (none for an account other than "BANCA" and "CASSA"), then the row
// reduced by the amounts collected, or removed when nothing is left. All or nothing.
[[nodiscard]] CollectionResult RegistraIncasso(DataModule& dm, int progressivo, const CollectionInput& in);

} // namespace quarvo
