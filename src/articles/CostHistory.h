#pragma once

// The cost history (FARTSTOPC): per article and day a snapshot of its costs and selling prices.
// At most one row per article and day (the table's key holds it against two workstations too).
// The article card writes today's snapshot after saving an article, the bulk filling clears a
// period first, and the history form edits the rows by hand. No widgets.
//
// The writes run in the open transaction, or in a short one of their own.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

// The article's figures a row keeps.
struct CostSnapshot {
    Decimal PZ_STD;
    Decimal COSTOLA;
    Decimal COSTOCP;
    Decimal COSTOIN;
    Decimal PZ_LISTINO;
    Decimal PZ_IMPONIBILE;
};

// "Attenzione ! Storico articolo per data " + dd/mm/yyyy + " gia' esistente".
[[nodiscard]] QString DuplicateStoricoText(const QDate& day);

// True when the table has no row at all. Throws db::DbError.
[[nodiscard]] bool IsStoricoVuoto(DataModule& dm);
// Whether the article has a row of that day. Throws db::DbError.
[[nodiscard]] bool StoricoExists(DataModule& dm, const QString& code, const QDate& day);

// Sets the figures of the article's row of today (Clock), whatever day the caller looked at; no
// row of today changes nothing and is still true. "Errore aggiornamento storico per articolo:"
// + cause and false on failure.
bool UpdateStorico(DataModule& dm, const QString& code, const CostSnapshot& values);
// Adds the article's row of the day. A row of that day written meanwhile by another workstation
// is refused by the key and told with DuplicateStoricoText; other failures "Errore inserimento
// in storico:" + cause. False on failure.
bool InsertStorico(DataModule& dm, const QString& code, const QDate& day, const CostSnapshot& values);
// Today's snapshot of the article: the row of today changed, or a new one.
bool WriteStoricoOggi(DataModule& dm, const QString& code, const CostSnapshot& values);
// Removes the rows of every article from `first` to `last`, both included. No message.
bool DeleteStoricoPeriodo(DataModule& dm, const QDate& first, const QDate& last);

} // namespace quarvo
