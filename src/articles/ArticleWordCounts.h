#pragma once

// The counts of the article word index's words and beginnings (FART2_PAROLE_CONTE): an article's
// save only inserts change rows of its own (FART2_PAROLE_VARIAZIONI), and a count is its total
// plus its changes (the view FART2_PAROLE_CONTATE). Folding the changes into the totals keeps the
// counts quick to read; it runs here, in a short snapshot transaction of its own, never in a
// writer's, and whatever it meets (another workstation folding the same rows) it backs out whole
// and leaves the rows for a later fold: a count stays exact whether a fold goes through or not.

#include <QStringList>

namespace quarvo {

namespace db {
class Database;
}

// Folds the changes of `keys` (words of the index, and beginnings of two characters after a
// blank: " VA") into their totals, on `d` in a transaction of its own. True when folded (a key
// without changes has nothing to fold); false when another transaction's fold met this one's
// rows, or its rows did not add up: nothing is changed. Throws db::DbError for anything else (a
// lost connection, a call stopped by the operator), its transaction rolled back. With `sweep`,
// the keys of the first `sweep` change rows left are folded too, in the same statement.
bool FoldArticleWordCounts(db::Database& d, const QStringList& keys, int sweep = 0);

// Folds the keys of the first `maxChanges` change rows found (about the oldest), as
// FoldArticleWordCounts does.
bool SweepArticleWordCounts(db::Database& d, int maxChanges);

} // namespace quarvo
