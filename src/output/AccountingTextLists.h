#pragma once

// The accounting lists printed in text mode on the text printer of the settings: the payment
// schedule of a list's query and the first notes of the bank or cash account. No widgets here.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

// The schedule rows of `query` (FSCAD columns) due between the dates, with running totals from
// `opening`. The error text of the output, empty when the list was printed whole.
QString PrintScheduleTextList(DataModule& dm, const db::SqlFragment& query, const Decimal& opening,
                              const QDate& from, const QDate& to);

// The first notes of the bank (FPNBA) or cash (FPNCA) account with value date in the period, a
// page per sub-account; `sottoconto` narrows them to one when not empty. Error text as above;
// "Movimenti inesistenti per la selezione richiesta !" when no row falls in the period.
QString PrintFirstNoteTextList(DataModule& dm, bool bank, const QString& sottoconto, const QDate& from,
                               const QDate& to);

} // namespace quarvo

namespace quarvo {

// The bank receipts of one bank sub-account due between the dates, one per customer and due
// date, on the bank's pre-printed forms at the text printer: a receipt sums the instalments and
// names up to two of their documents. The message to show, empty when all were printed (a printer
// that does not open: "Errore inizializzazione stampante !" and, on its own line, why).
QString PrintBankReceiptForms(DataModule& dm, const QString& sottoconto, const QDate& from, const QDate& to);

} // namespace quarvo

namespace quarvo {

// The bank receipts due between the dates (bank account, payment terms by bank receipt, active
// amount) by sub-account, customer and due date, in text mode on the text printer: a page per
// sub-account and each customer's subtotal in euro before the next customer. The message to
// show, empty when the list was printed whole; a customer missing from the customer table stops
// the list (its message is shown there).
QString PrintBankReceiptTextList(DataModule& dm, const QDate& from, const QDate& to);

} // namespace quarvo
