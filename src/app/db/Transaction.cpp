#include "app/db/Transaction.h"

#include "app/db/Database.h"
#include "app/db/EngineErrors.h"
#include "app/db/FirebirdApi.h"
#include "app/db/GuardedCall.h"

#include <utility>

using namespace Firebird;

namespace quarvo::db {

namespace {

// Lets go of the handle of a transaction that cannot end: one of a lost connection to a server
// is never touched again (fb::abandon).
void letGo(ITransaction* t, const Firebird::IStatus* failure, const Database* db) {
    if (db && Database::isRemotePath(db->params().path) && isConnectionLost(failure))
        fb::abandon(t);
    else
        t->release();
}

} // namespace

Transaction::Transaction(Database& db, ITransaction* tr, bool readOnly)
    : db_(&db), tr_(tr), readOnly_(readOnly) {
    db.transactions_.push_back(this);
}

Transaction::~Transaction() {
    if (tr_) {
        try {
            rollback();
        } catch (...) {
            // A destructor must not throw; the server rolls back a transaction it cannot end.
        }
    }
    if (db_) db_->forget(*this);
}

DbError Transaction::endedError() const {
    if (lost_) return db_ ? db_->lostError() : connectionLostError();
    if (cancelled_) return cancelledTransactionError();
    return DbError(QStringLiteral("Nessuna transazione aperta"));
}

void Transaction::commit() {
    if (!tr_) throw endedError();
    // A thread waiting for its call may not commit meanwhile: the transaction stays.
    if (waitingForCall()) throw busyWithAnotherCallError();
    ITransaction* t = std::exchange(tr_, nullptr);
    try {
        if (db_)
            db_->guarded(nullptr, Database::Handing::MayHandOver, [t] { t->commit(fb::status()); });
        else
            t->commit(fb::status());
    } catch (const DbError& e) {
        // Stopped: by a closed connection (the server rolls the work back), or by the operator
        // before the engine committed.
        if (e.isConnectionLost()) {
            lost_ = true;
            fb::abandon(t);
        } else {
            cancelled_ = true;
            try {
                t->rollback(fb::status());
            } catch (const FbException& again) {
                letGo(t, again.getStatus(), db_);
            }
        }
        if (db_) db_->transactionEnded(*this);
        throw;
    } catch (const FbException& e) {
        // Never left half-open: what did not commit is rolled back, or gone with the connection.
        if (isConnectionLost(e.getStatus())) {
            lost_ = true;
            letGo(t, e.getStatus(), db_);
        } else {
            try {
                t->rollback(fb::status());
            } catch (const FbException& again) {
                letGo(t, again.getStatus(), db_);
            }
        }
        if (!db_) throw engineError(e.getStatus(), ErrorContext{});
        db_->transactionEnded(*this);
        throw db_->failure(e, ErrorContext{});
    }
    if (db_) db_->transactionEnded(*this);
}

void Transaction::rollback() {
    if (!tr_) throw endedError();
    // A thread waiting for its call may not roll back meanwhile: the transaction stays.
    if (waitingForCall()) throw busyWithAnotherCallError();
    ITransaction* t = std::exchange(tr_, nullptr);
    if (db_) db_->transactionEnded(*this);
    try {
        if (db_)
            db_->guarded(nullptr, Database::Handing::MayHandOver, [t] { t->rollback(fb::status()); });
        else
            t->rollback(fb::status());
    } catch (const DbError& e) {
        // Stopped: gone with the connection, or let go (the engine ends what it holds).
        if (e.isConnectionLost()) {
            lost_ = true;
            fb::abandon(t);
        } else {
            t->release();
        }
        throw;
    } catch (const FbException& e) {
        letGo(t, e.getStatus(), db_);
        if (isConnectionLost(e.getStatus())) lost_ = true;
        if (!db_) throw engineError(e.getStatus(), ErrorContext{});
        throw db_->failure(e, ErrorContext{});
    }
}

void Transaction::lose(bool release) {
    if (!tr_) return;
    ITransaction* t = std::exchange(tr_, nullptr);
    if (release)
        t->release();
    else
        fb::abandon(t);
    lost_ = true;
}

void Transaction::endCancelled() {
    abandon();
    cancelled_ = true;
}

void Transaction::abandon() {
    if (!tr_) return;
    ITransaction* t = std::exchange(tr_, nullptr);
    try {
        t->rollback(fb::status());
    } catch (const FbException& e) {
        letGo(t, e.getStatus(), db_);
    }
}

} // namespace quarvo::db
