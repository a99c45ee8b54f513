#pragma once

// The stored quotes and what the quote list does with them (TFFPREVXCLI without widgets): the
// open ("Non confermati", DOCUMENTATA "N") or confirmed ("Confermati", "S") quotes of all
// customers or of one, never those still under a provisional "FSV" number; the reprint by the
// type's print mode, without confirmation or mail; the cancel of an open quote into the archive
// tables ATPREVC / ADPREVC; the reopening of a confirmed quote, keeping or deleting the customer
// order made from it. What they change is read again under lock in their own transaction, so
// that two workstations never cancel or reopen the same quote twice.

#include "app/db/Row.h"
#include "app/db/SqlFragment.h"
#include "documents/DocumentOutputHooks.h"
#include "documents/DocumentSession.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

using QuoteKey = DocumentEditKey;

// The quote of a list row (FTPREVC).
QuoteKey QuoteKeyOfRow(const db::Row& row);

// The list's query: every quote head not under a provisional number, open or confirmed, of
// `customer` (trimmed) when one is given.
db::SqlFragment QuoteListSql(bool confirmed, const QString& customer);

// Quotes of the type "PPL" are listed, cancelled and reopened but never modified or reprinted.
bool QuoteKeptFromEditing(const QString& tipo);

// Prints the stored quote again by its type's print mode (TIPOSTAMPA and REPORT), its own number
// as printed and stored number. False when nothing was tried (a "PPL" quote or an unknown type,
// the latter told) or the print was interrupted.
bool ReprintQuote(DataModule& dm, const QuoteKey& quote, const DocumentOutputHooks& hooks = DocumentOutput());

// The customer order made from a confirmed quote.
struct QuoteOrder {
    QString tipo;
    QString number;
    QDate date;
};
// The open order made from the quote (TFFPREVXCLI.FindOrderFromQuote): an open order line of the
// quote's customer that names the quote and still has a quantity to deliver. Throws db::DbError.
std::optional<QuoteOrder> FindOrderFromQuote(DataModule& dm, const QuoteKey& quote);
// An order made from the quote with nothing left to deliver. Throws db::DbError.
std::optional<QuoteOrder> FindDeliveredOrderFromQuote(DataModule& dm, const QuoteKey& quote);

// The question asked before a quote with an open order is reopened (Yes deletes the order).
QString ReopenWithOrderQuestion(const QuoteKey& quote, const QuoteOrder& order);
// Why a quote whose order was delivered is not reopened.
QString DeliveredOrderRefusal(const QuoteKey& quote, const QuoteOrder& order);

// Moves the open quote into the archive tables and deletes it (TDM1.ArchiveDocument, quotes).
// Empty on success, else why not (nothing changed).
[[nodiscard]] QString CancelQuote(DataModule& dm, const QuoteKey& quote);

// Reopens the confirmed quote: DOCUMENTATA "N" on its head and lines, after `deleteOrder`, when
// given, is moved into the order archive. Empty on success, else why not (nothing changed).
[[nodiscard]] QString ReopenQuote(DataModule& dm, const QuoteKey& quote,
                                  const std::optional<QuoteOrder>& deleteOrder);

} // namespace quarvo
