#pragma once

// One bank receipt on the bank's pre-printed form (PrintRibaForm): twenty lines in condensed
// print at the places of the form, then condensed off and a form feed. The output must be open.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

namespace quarvo {
class DataModule;
}

namespace quarvo::text {

// A document the receipt refers to.
struct RibaDocument {
    QString number;
    QDate date;
    Decimal amount;
};

// One receipt falling due (TRBInScadenza).
struct RibaReceipt {
    QDate dueDate;
    QString customer;
    Decimal amount;
    int documentCount = 0; // 0, 1 or 2
    RibaDocument documents[2];
};

// Prints the receipt and adds one to `counter` (its number is today's ddmmyyyy "/" counter).
// A customer missing from the customer table is told ("Errore: Cliente ... SCONOSCIUTO !!") and
// prints nothing. True in both cases: a write failure shows in TextPrintError.
bool PrintRibaForm(DataModule& dm, const RibaReceipt& receipt, int& counter,
                   const QDate& today = QDate::currentDate());

} // namespace quarvo::text
