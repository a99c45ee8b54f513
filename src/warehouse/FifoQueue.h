#pragma once

// The queue of components a customer sends to be worked on account (FIFOCL): each received
// line with the quantity still held. Finished goods returned with a delivery note consume
// their components first in, first out (oldest receiving document first). The document
// editors plan the consumption line by line into a FifoPlan, note the source documents in a
// SourceDocuments list, and apply the plan when the document is saved, in its transaction.
// No widgets.

#include "app/data/Numbering.h"
#include "app/db/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// One planned unload of a queue row.
struct FifoUnload {
    bool active = true;
    QString article;
    Decimal quantity; // taken from the queue row
    QString type;     // TIPO of the queue row
    QString number;   // N_DOCUMENTO
    QDate date;       // D_DOCUMENTO
    QString customer; // C_CLIFOR
    int row = 0;      // PROGRESSIVO
    Decimal residual; // the row's residual after this unload, as planned
    int line = 0;     // the outgoing document's line it is planned for (0: none)
};

// The planned unloads of one outgoing document (TFifoObj), kept in key order: type, date,
// number, customer, row. A document of any length plans as many as it needs.
class FifoPlan {
public:
    void Clear() {
        entries_.clear();
        keys_.clear();
    }
    int count() const { return static_cast<int>(entries_.size()); }
    // 0-based here; the entries in key order.
    const FifoUnload& at(int i) const { return entries_.at(static_cast<size_t>(i)); }
    // Only the active flag may change here: the key fields keep the order.
    FifoUnload& at(int i) { return entries_.at(static_cast<size_t>(i)); }

    // Inserts before the first entry whose key is not smaller (so a key already held goes
    // first). Always true: the plan has no upper bound.
    bool AddSorted(const QString& article, const QString& type, const Decimal& quantity,
                   const QString& number, const QDate& date, const QString& customer, int row,
                   const Decimal& residual, int line = 0);
    // The quantity of all entries of the customer and article, active or not.
    Decimal SumQtaCliArt(const QString& customer, const QString& article) const;
    // The quantity planned on one queue row (its article and five key columns), active entries.
    Decimal PlannedOnRow(const QString& article, const QString& customer, const QString& type,
                         const QString& number, const QDate& date, int row) const;
    // Takes out the entries planned for the document's line `line` (changed or deleted before
    // the save, so they no longer unload the queue); how many went.
    int DropLine(int line);

    // The sort key: type (4), "yyyymmdd", number (40), customer (30), row (4 digits).
    static QString SortKey(const QString& type, const QString& number, const QDate& date,
                           const QString& customer, int row);
    // 1, 0, -1 as the first key is greater, equal, smaller.
    static int CompareKey(const FifoUnload& a, const FifoUnload& b);

private:
    std::vector<FifoUnload> entries_;
    std::vector<QString> keys_; // SortKey of each entry, same positions
};

// A source document referred to by an outgoing document (TDocsList entry).
struct SourceDocument {
    QString code1;
    QString code2;
    QDate date;
    QString code3;
};

// The distinct source documents an outgoing document refers to (TDocsList), in the order
// added, as many as there are. Callers ask HasDoc before AddDoc.
class SourceDocuments {
public:
    void Clear() { docs_.clear(); }
    int count() const { return static_cast<int>(docs_.size()); }
    const SourceDocument& at(int i) const { return docs_.at(static_cast<size_t>(i)); }

    // Always true: the list has no upper bound.
    bool AddDoc(const QString& code1, const QString& code2, const QDate& date, const QString& code3);
    // Same codes and a date on the same day.
    bool HasDoc(const QString& code1, const QString& code2, const QDate& date, const QString& code3) const;

private:
    std::vector<SourceDocument> docs_;
};

// Queues one received line of a loading document, its whole quantity still held. Empty on
// success, else the error text.
[[nodiscard]] QString InsertFifoRow(DataModule& dm, const QString& article, const QString& customer,
                                    const QDate& date, const QString& number, int row, const QString& type,
                                    const Decimal& quantity);

// Plans the unload of `needed` of the customer's article, oldest row first, adding one entry
// per row to `plan`. A row offers its residual less what `alreadyPlanned` (the document's plan
// so far) takes from that same row; rows with nothing left to offer are not eligible. False
// when the queue cannot be read ("Errore lettura fifo:" + message) or holds no eligible row;
// true also when the need is not covered in full (the rest is simply not planned). The queue is
// read only as far as the need reaches.
bool PlanFifoUnload(DataModule& dm, const QString& customer, const QString& article, const Decimal& needed,
                    const FifoPlan& alreadyPlanned, FifoPlan& plan);

// The queue is shared by the workstations: a plan made when a line was entered may meet rows
// that another document has consumed since. So an unload reads the row's residual again under
// lock (the row is then held until the transaction ends) and never takes it below zero. A row
// held by another workstation is tried again for about a second (`pause` waits between the
// attempts, milliseconds; tests pass their own, an empty one sleeps).

// Lowers the residual of one queue row by `quantity` when the row, read under lock, still holds
// it; else leaves it as it is. False with "Errore aggiornamento coda FIFO 0002" in `error` when
// the row cannot be read or written, or with the shortage told when it holds less.
bool ScaricaFifoDoc(DataModule& dm, const QString& type, const QString& number, const QString& customer,
                    const QDate& date, int row, const Decimal& quantity, QString& error,
                    const RetryPause& pause = {});

// Applies every active entry in the transaction open on the data module, or in one of its own
// committed at the end. Each entry takes what its row still holds; what a row no longer holds is
// planned again over the customer's other rows of that article, oldest first, each read under
// lock; what no row holds is not unloaded and is told ("Scarico FIFO, errore:" + the article, the
// customer and the quantity). Each failure is shown as "Scarico FIFO, errore:" + the error and the
// rest is still applied; true only when none failed.
bool ApplyFifoUnload(DataModule& dm, const FifoPlan& plan, const RetryPause& pause = {});

// ---- upkeep of the queue by hand ----
// A queue row by its six key columns.
struct FifoRowKey {
    QString article;
    QString customer;
    QDateTime date;
    QString number;
    int row = 0;
    QString type;
};

// Sets the residual of the row. Empty on success, else the error text.
[[nodiscard]] QString CorrectFifoResidual(DataModule& dm, const FifoRowKey& key, const Decimal& residual);
// Deletes the row. Empty on success, else the error text.
[[nodiscard]] QString DeleteFifoRow(DataModule& dm, const FifoRowKey& key);
// Empties the whole queue. Empty on success, else the error text.
[[nodiscard]] QString EmptyFifoQueue(DataModule& dm);

} // namespace quarvo
