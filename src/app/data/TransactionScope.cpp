/*
 * Ends a transaction only where it was begun, and gives joined work an undo of its own.
 * TransactionScope decides at construction whether it joins or owns; AllOrNothingScope builds on
 * that answer. Start errors are kept as text, so check ok() before using tx().
 */
#include "app/data/TransactionScope.h"

namespace quarvo {

TransactionScope::TransactionScope(DataModule& dm) : dm_(dm) {
    if (dm_.InTransaction()) return;
    error_ = dm_.BeginDbTransaction();
    owns_ = error_.isEmpty();
}

TransactionScope::~TransactionScope() {
    if (owns_ && !done_) rollback();
}

db::Transaction& TransactionScope::tx() const {
    db::Transaction* t = dm_.transaction();
    if (!t) throw db::DbError(error_.isEmpty() ? QStringLiteral("Nessuna transazione aperta") : error_);
    return *t;
}

QString TransactionScope::commit() {
    if (done_) return QString();
    if (!owns_) {
        // The owner commits; but a transaction lost under the joined work must not look saved.
        return dm_.InTransaction() ? QString() : QStringLiteral("La transazione in corso è stata interrotta");
    }
    const QString err = dm_.CommitDbTransaction();
    // After a failed commit done_ stays false, so the destructor still rolls back.
    if (err.isEmpty()) done_ = true;
    return err;
}

void TransactionScope::rollback() {
    if (!owns_ || done_) return;
    done_ = true;
    dm_.RollbackDbTransaction();
}

AllOrNothingScope::AllOrNothingScope(DataModule& dm, const QString& savepointName)
    : scope_(dm), savepoint_(savepointName) {
    error_ = scope_.error();
    // An owned transaction needs no savepoint: rolling it back whole drops just this work.
    if (!ok() || scope_.owns()) return;
    try {
        db().run(tx(), QStringLiteral("savepoint ") + savepoint_);
        underSavepoint_ = true;
    } catch (const db::DbError& e) {
        error_ = e.message();
    }
}

AllOrNothingScope::~AllOrNothingScope() {
    rollback();
}

QString AllOrNothingScope::commit() {
    if (underSavepoint_) {
        underSavepoint_ = false;
        try {
            // ONLY releases this savepoint and leaves any set after it.
            db().run(tx(), QStringLiteral("release savepoint ") + savepoint_ + QStringLiteral(" only"));
        } catch (const db::DbError& e) {
            return e.message();
        }
    }
    return scope_.commit();
}

void AllOrNothingScope::rollback() {
    if (underSavepoint_) {
        underSavepoint_ = false;
        try {
            db().run(tx(), QStringLiteral("rollback to savepoint ") + savepoint_);
            // Rolling back to a savepoint leaves it set, so it is released too.
            db().run(tx(), QStringLiteral("release savepoint ") + savepoint_ + QStringLiteral(" only"));
        } catch (const db::DbError&) {
            // The caller's rollback still undoes it.
        }
        return;
    }
    // After a successful commit() this does nothing: an owned scope has done_ set, a joined one
    // returns at once.
    scope_.rollback();
}

} // namespace quarvo
