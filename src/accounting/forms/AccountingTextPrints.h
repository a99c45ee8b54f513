#pragma once

// The text-mode lists the accounting forms print (schedule, first notes, bank receipts on the
// bank's forms), made by the output layer and set once by the program. An unset one says it is
// not available.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"

#include <QDate>
#include <QString>

#include <functional>

namespace quarvo {

class DataModule;

struct AccountingTextPrints {
    std::function<QString(DataModule&, const db::SqlFragment& query, const Decimal& opening,
                          const QDate& from, const QDate& to)>
        schedule;
    std::function<QString(DataModule&, bool bank, const QString& sottoconto, const QDate& from,
                          const QDate& to)>
        firstNotes;
    std::function<QString(DataModule&, const QString& sottoconto, const QDate& from, const QDate& to)>
        bankReceiptForms;
    std::function<QString(DataModule&, const QDate& from, const QDate& to)> bankReceipts;
};

AccountingTextPrints& TextPrints();

// The text of a text print the program did not set.
inline QString TextPrintMissing() {
    return QStringLiteral("Stampa in modo testo non disponibile.");
}

} // namespace quarvo
