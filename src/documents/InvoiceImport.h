#pragma once

// The delivery notes a deferred invoice takes (the INS import of the invoice editor), without
// widgets: each note picked gives a reference line, optionally a destination line and
// order-reference lines, its open lines copied one by one or grouped by equal article and price,
// and lines for its exempt and taxed expenses, all written at once in the editor's transaction.
// The payments, banks, agencies and discounts of the notes are collected for the save.

#include "app/db/Decimal.h"
#include "documents/OpenDeliveryNotes.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;
class InvoiceSession;

struct InvoiceImportOptions {
    bool groupEqualArticles = false; // CBRaggruppaItems
    bool withDestination = false;    // RbFattConDest
};

// Takes one note. False after an error whose message was shown (an expense line's error is
// left to the caller's "Errore in acquisizione dettaglio !"); also false, with a message, when
// the invoice already holds the note or the most notes it may take. A failed import is undone
// whole: no line, no note taken, no head value collected.
bool ImportDeliveryNote(InvoiceSession& session, const PickedNote& note, const InvoiceImportOptions& options);

// The message of a note beyond the most an invoice takes.
QString TooManyNotesText();
// The message of a note the invoice has already taken.
QString NoteAlreadyTakenText(const PickedNote& note);

// Adds the note's values (fromNotes true) to the head-value lists, or (false: the head's own
// values at save) takes them out; an empty head value takes the only value met.
void CollectHeaderValues(InvoiceSession& session, bool fromNotes, const QString& payment,
                         const Decimal& discount, const QString& agency, const QString& bank);

// The customer's declaration of intent holds at the date (FANMF, days included).
bool DeclarationOfIntentValid(DataModule& dm, const QString& customer, const QDate& date);

} // namespace quarvo
