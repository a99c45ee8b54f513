#pragma once

// The label queue (FLAB1): articles waiting for their labels, kept in order of insertion by a
// key made of the insertion time. No widgets.

#include "app/db/Decimal.h"

#include <QDateTime>
#include <QString>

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

// Appends `row` keyed by `at` (the program's clock when not given), in the data module's open
// transaction or in one of its own. Two rows queued within the same hundredth of a second get
// consecutive second parts instead of clashing on the key. Empty on success, else the error.
[[nodiscard]] QString AppendLabelRow(DataModule& dm, const LabelQueueRow& row, const QDateTime& at = {});

} // namespace quarvo
