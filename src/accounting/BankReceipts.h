#pragma once

// The bank receipts: the schedule rows (FSCAD) on the account "BANCA" with an amount to collect
// whose payment terms go by bank receipt (RI_BA "S"). Their list and totals per bank
// sub-account, the marks the operator sets on them, passing the marked ones to the bank first
// note and moving them to another bank sub-account. No widgets here.

#include "app/db/SqlFragment.h"
#include "app/util/DateHelpers.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace quarvo {

class DataModule;

// The range the lists are narrowed to.
struct ReceiptsFilter {
    bool onDueDate = false; // false: by document date
    bool allDates = true;   // no date condition
    QDate from = BlankDate();
    QDate to = QDate(4999, 12, 31);

    // Ricarica's rule: the default range shows every row, any other one filters.
    void applyRange() { allDates = from == BlankDate() && to == QDate(4999, 12, 31); }
};

// Every FSCAD column with the customer's name and address (RAGIONESOCIALE, PARTITA_IVA,
// INDIRIZZO, CAP, CITTA, PROVINCIA) and the payment's RI_BA and D_PAGAMENTO; ordered by
// sub-account, customer and due date.
db::SqlFragment ReceiptsListSql(const ReceiptsFilter& filter);
// C_SOTTOCONTO and IMPORTO, the receipts' sum per bank sub-account that FCONT lists.
db::SqlFragment ReceiptsTotalsSql(const ReceiptsFilter& filter);

// The marked rows: their numbers as text, sorted as text, each once.
class ReceiptMarks {
public:
    // Marks the row, or unmarks it when it was marked.
    void toggle(qint64 progressivo);
    bool contains(qint64 progressivo) const;
    bool isEmpty() const { return marks_.isEmpty(); }
    int size() const { return int(marks_.size()); }
    void clear() { marks_.clear(); }
    const QStringList& list() const { return marks_; }

private:
    QStringList marks_;
};

// Moves every marked row into the bank first note (FPNBA) with its own dates and deletes it from
// the schedule: all of them or none. The message of the first failure, empty on success.
[[nodiscard]] QString PassaRicevuteInPrimaNota(DataModule& dm, const QStringList& marks);

// Moves every marked row to the bank sub-account `sottoconto`: all or none. The message of the
// first failure, empty on success.
[[nodiscard]] QString CambiaBancaRicevute(DataModule& dm, const QStringList& marks,
                                          const QString& sottoconto);

} // namespace quarvo
