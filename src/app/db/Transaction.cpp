#include "app/db/Transaction.h"

#include "app/db/Database.h"
#include "app/db/EngineErrors.h"
#include "app/db/FirebirdApi.h"

#include <utility>

using namespace Firebird;

namespace quarvo::db {

Transaction::Transaction(Database& db, ITransaction* tr, bool readOnly)
    : db_(&db), tr_(tr), readOnly_(readOnly) {
    db.transactions_.push_back(this);
}

Transaction::~Transaction() {
    if (tr_) {
        try {
            rollback();
        } catch (...) {
        }
    }
    if (db_) db_->forget(*this);
}

void Transaction::commit() {
    if (!tr_) throw lost_ ? connectionLostError() : DbError(QStringLiteral("Nessuna transazione aperta"));
    ITransaction* t = std::exchange(tr_, nullptr);
    try {
        t->commit(fb::status());
    } catch (const FbException& e) {
        // Never left half-open: what did not commit is rolled back, or gone with the connection.
        if (isConnectionLost(e.getStatus())) {
            lost_ = true;
            t->release();
        } else {
            try {
                t->rollback(fb::status());
            } catch (const FbException&) {
                t->release();
            }
        }
        if (!db_) throw engineError(e.getStatus(), ErrorContext{});
        db_->transactionEnded(*this);
        throw db_->failure(e, ErrorContext{});
    }
    if (db_) db_->transactionEnded(*this);
}

void Transaction::rollback() {
    if (!tr_) throw lost_ ? connectionLostError() : DbError(QStringLiteral("Nessuna transazione aperta"));
    ITransaction* t = std::exchange(tr_, nullptr);
    if (db_) db_->transactionEnded(*this);
    try {
        t->rollback(fb::status());
    } catch (const FbException& e) {
        t->release();
        if (isConnectionLost(e.getStatus())) lost_ = true;
        if (!db_) throw engineError(e.getStatus(), ErrorContext{});
        throw db_->failure(e, ErrorContext{});
    }
}

void Transaction::lose(bool release) {
    if (!tr_) return;
    ITransaction* t = std::exchange(tr_, nullptr);
    if (release) t->release();
    lost_ = true;
}

void Transaction::abandon() {
    if (!tr_) return;
    ITransaction* t = std::exchange(tr_, nullptr);
    try {
        t->rollback(fb::status());
    } catch (const FbException&) {
        t->release();
    }
}

} // namespace quarvo::db
