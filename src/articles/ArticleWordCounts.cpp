#include "articles/ArticleWordCounts.h"

#include "app/db/Database.h"

#include <ibase.h>

namespace quarvo {

namespace {

// The longest word the index holds (FART2_PAROLE.PAROLA): a longer key has no rows.
constexpr int KeyLength = 40;

// Runs the fold `sql`, whose rows give the change rows read and deleted (LETTE, TOLTE) and the
// keys where they differ (DIVERSE, when there), in a snapshot transaction: committed when every
// row agrees, rolled back otherwise and on a conflict.
bool fold(db::Database& d, const QString& sql, const db::Params& params) {
    auto tx = d.begin(false, db::Isolation::Snapshot);
    try {
        bool agree = true;
        for (const db::Row& r : d.query(*tx, sql, params)) {
            if (r.integer(QStringLiteral("LETTE")) != r.integer(QStringLiteral("TOLTE"))) agree = false;
            if (r.has(QStringLiteral("DIVERSE")) && r.integer(QStringLiteral("DIVERSE")) != 0) agree = false;
        }
        if (!agree) {
            tx->rollback();
            return false;
        }
        tx->commit();
        return true;
    } catch (const db::DbError& e) {
        if (tx->isActive()) {
            try {
                tx->rollback();
            } catch (const db::DbError&) {
                // Ended all the same; the first failure is the one to tell.
            }
        }
        // Another fold holds or has deleted the rows, or has just written the key's total.
        if (e.isLockConflict() || e.hasCode(isc_unique_key_violation) || e.hasCode(isc_no_dup)) return false;
        throw;
    }
}

} // namespace

bool FoldArticleWordCounts(db::Database& d, const QStringList& keys, int sweep) {
    // In one order, so that two folds of shared keys meet on the first of them.
    QStringList sorted;
    for (const QString& k : keys)
        if (!k.isEmpty() && k.toUcs4().size() <= KeyLength) sorted << k;
    sorted.sort();
    sorted.removeDuplicates();
    QStringList parts;
    db::Params params;
    for (const QString& k : sorted) {
        parts << QStringLiteral("select LETTE, TOLTE, 0 as DIVERSE from FART2_PAROLE_ACCORPA(?)");
        params.push_back(k);
    }
    // After the keys: one statement and one transaction in all, each an answer to wait for on a
    // server.
    if (sweep > 0) {
        parts << QStringLiteral("select LETTE, TOLTE, DIVERSE from FART2_PAROLE_ACCORPA_PRIME(?)");
        params.push_back(sweep);
    }
    if (parts.isEmpty()) return true;
    return fold(d, parts.join(QStringLiteral(" union all ")), params);
}

bool SweepArticleWordCounts(db::Database& d, int maxChanges) {
    return FoldArticleWordCounts(d, {}, maxChanges);
}

} // namespace quarvo
