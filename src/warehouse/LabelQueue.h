#pragma once

// The label queue (FLAB1): articles waiting for their labels, kept in order of insertion by a
// key made of the insertion time. No widgets.

#include "app/db/Decimal.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// One queued article, with the values it had when queued.
struct LabelQueueRow {
    QString article;
    QString description;
    Decimal listPrice;    // PZ_LISTINO, already rounded as a total of the currency
    QString unit;         // the article's purchase unit
    Decimal standardCost; // PZ_STD
    int pieces = 0;       // labels to print
    QString currency = QStringLiteral("EU");
};

// The key's first part for `at`: days since 30/12/1899 with the time as the fraction of the day.
double LabelQueueDayNumber(const QDateTime& at);

// A queued row's key: PROG1 and PROG2.
struct LabelQueueKey {
    double day = 0;
    int order = 0;
    bool operator==(const LabelQueueKey&) const = default;
};

// A queued row as read back, with its key.
struct QueuedLabel {
    LabelQueueKey key;
    LabelQueueRow row;
};

// The outcome of queuing an article: the error (empty on success) and the new row's key.
struct LabelQueueAddition {
    QString error;
    LabelQueueKey key;
};

// Appends `row` keyed by `at` (the program's clock when not given) and the next number of the
// queue's generator, in the data module's open transaction or in one of its own: rows queued in
// the same instant, by one workstation or several, never clash on the key.
[[nodiscard]] LabelQueueAddition QueueLabelRow(DataModule& dm, const LabelQueueRow& row,
                                               const QDateTime& at = {});
// The same; empty on success, else the error.
[[nodiscard]] QString AppendLabelRow(DataModule& dm, const LabelQueueRow& row, const QDateTime& at = {});

// Why `count` labels cannot be queued: "Qta' errata !" for none or fewer, "Errore conversione
// Quantità" beyond what a queue row keeps; empty when they can.
QString LabelCountError(qint64 count);

// Reads the article and appends a row of `pieces` labels with its description, list price (as a
// total of the firm's currency), purchase unit and standard price, in the open transaction or
// one of its own. The error is that of LabelCountError, or "Articolo inesistente !" when the
// article is missing.
[[nodiscard]] LabelQueueAddition AddToQueue(DataModule& dm, const QString& article, int pieces,
                                            const QDateTime& at = {});

// The queue in insertion order; only the rows of `article` when it is given. Throws db::DbError.
std::vector<QueuedLabel> ReadLabelQueue(DataModule& dm, const QString& article = {});

// Changes the number of labels of a row. Empty on success, else the error.
[[nodiscard]] QString SetLabelCount(DataModule& dm, const LabelQueueKey& key, int pieces);
// Deletes the rows of these keys, together, in the open transaction or one of its own. Empty on
// success, else the error.
[[nodiscard]] QString DeleteLabelRows(DataModule& dm, const std::vector<LabelQueueKey>& keys);
// Labels of a queued row that reached the printer.
struct PrintedLabels {
    LabelQueueKey key;
    int count = 0;
};
// Takes the printed labels off their rows, together, in the open transaction or one of its own:
// each row keeps what is left to print (its count as stored now, less the printed ones), a row
// with nothing left goes. Empty on success, else the error.
[[nodiscard]] QString SettlePrintedLabels(DataModule& dm, const std::vector<PrintedLabels>& printed);
// Deletes every queued row. Empty on success, else the error.
[[nodiscard]] QString EmptyLabelQueue(DataModule& dm);

} // namespace quarvo
