#pragma once

#include "app/data/DataSet.h"

#include <QString>

namespace quarvo {

// The dataset routines that every form shares: emptiness test, close-and-clear, opening with
// the error turned into a text, an empty live result ready for an insertion, post and cancel
// with the error as text, and the post-and-reopen of document heads. They keep no state.
// Only database errors (db::DbError) become texts; anything else reaches the caller.

// True when the dataset has no rows (closed or open and empty); the program's test that a
// lookup found nothing.
bool IsDataSetEmpty(const DataSet& ds);

// Closes the query when open and empties its SQL text and parameters.
void CloseAndClearSql(DataSet& q);

// Like CloseAndClearSql, but a query still open is reported first with
// "System warning: ResetQuery was open" and the result is false; true when it was closed.
bool ResetQuery(DataSet& q);

// Adds `sql` (with its parameters) as one more line of the query and opens it. True and an
// empty error text, or false and " Archivio Non Disponibile:" + the database message.
// Callers clear the query first: a second call appends its text behind the first.
[[nodiscard]] bool OpenSqlWithError(DataSet& q, const QString& sql, QString& errorText,
                                    const db::Params& params = {});

// Close-and-clear, `sql` as the only text, read-only result, open. False with the query
// closed and cleared again when the open fails.
[[nodiscard]] bool OpenSqlReadOnly(const QString& sql, DataSet& q, const db::Params& params = {});

// Close-and-clear, " select first 0 * from <table> " as a live result (the table's columns and
// no row, found without reading the table), open, then a new row is started (insert state): true. On failure
// errorText becomes "Archivio <table> non disponibile !" + the database message, the query is closed and
// cleared, and the result is false; on success errorText is left alone. `table` must be a
// plain table name (letters, digits, "_", "$").
[[nodiscard]] bool OpenTableForInsert(const QString& table, DataSet& q, QString& errorText);

// Posts the pending edit or insertion: true and an empty text, or shows "POST ERROR:" + the
// message and gives false and "Err:" + the message.
[[nodiscard]] bool PostWithError(DataSet& ds, QString& errorText);

// Cancels the pending edit: true and an empty text, or false and "Err:" + the message (no
// message is shown).
[[nodiscard]] bool CancelWithError(DataSet& ds, QString& errorText);

// Result codes of the post-and-reopen routines.
enum class PostReopen : int {
    Ok = 1,           // posted and read back
    ReadFailed = 254, // stored, but reading the head back failed (query closed)
    PostFailed = 255, // the post failed; the query is left as the post left it
};

// A document editor saves its head and goes on working on the stored row: the key columns
// (tipo, c_clifor, d_documento, n_documento; FTESS also documentata) are read from the current
// row, the row is posted and the query reopened on that one head of its table (live, all
// columns, key values bound). A failed reopen shows "Errore interno open:" + the message;
// FTESS also shows "Errore POST:" + the error text when the post fails. None of them ends a
// transaction.
[[nodiscard]] PostReopen PostAndReopenFtest(DataSet& q);
[[nodiscard]] PostReopen PostAndReopenFtord(DataSet& q);
[[nodiscard]] PostReopen PostAndReopenFtprevc(DataSet& q);
[[nodiscard]] PostReopen PostAndReopenFtpropa(DataSet& q);
[[nodiscard]] PostReopen PostAndReopenFtess(DataSet& q);

} // namespace quarvo
