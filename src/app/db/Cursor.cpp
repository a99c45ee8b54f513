#include "app/db/Cursor.h"

#include "app/db/Database.h"
#include "app/db/EngineErrors.h"
#include "app/db/FirebirdApi.h"
#include "app/db/GuardedCall.h"
#include "app/db/PreparedStatement.h"
#include "app/db/StatementCache.h"

#include <utility>

using namespace Firebird;

namespace quarvo::db {

Cursor::Cursor(Database& db, ITransaction* tr, std::shared_ptr<PreparedStatement> prepared, IResultSet* rs)
    : db_(db), tr_(tr), prepared_(std::move(prepared)), rs_(rs) {}

Cursor::~Cursor() {
    close();
    // Giving back may free statements on the server.
    try {
        db_.guarded(nullptr, Database::Handing::MayHandOver, [this] { db_.cache_->giveBack(prepared_); });
    } catch (const DbError&) {
        // A destructor must not throw; a statement not given back goes with the attachment.
    }
}

const std::shared_ptr<const Columns>& Cursor::columns() const {
    return prepared_->columns();
}

const std::vector<ColumnInfo>& Cursor::columnInfo() const {
    return prepared_->columnInfo();
}

void Cursor::readOnly(const QStringList& names) {
    QStringList kept;
    picks_.clear();
    for (const QString& name : names) {
        const int i = prepared_->columns()->indexOf(name);
        if (i < 0) continue;
        kept << name;
        picks_.push_back(i);
    }
    picked_ = std::make_shared<const Columns>(kept);
}

void Cursor::close() noexcept {
    if (!rs_) return;
    IResultSet* rs = std::exchange(rs_, nullptr);
    // The handles of a lost connection to a server are never touched again (fb::abandon).
    const auto letGo = [this, rs] {
        if (prepared_->isAbandoned())
            fb::abandon(rs);
        else
            rs->release();
    };
    // A freed statement took its cursor with it.
    if (prepared_->isFreed()) {
        letGo();
        return;
    }
    try {
        db_.guarded(nullptr, Database::Handing::MayHandOver, [rs] { rs->close(fb::status()); });
    } catch (const FbException& e) {
        // A lost connection is let go first, and with it this cursor.
        ErrorContext ctx;
        ctx.sql = &prepared_->sql();
        (void)db_.failure(e, ctx);
        letGo();
    } catch (const DbError&) {
        letGo();
    }
}

bool Cursor::next() {
    if (failed_) throw *failed_;
    if (!rs_) return false;
    if (prepared_->isFreed()) {
        failed_ = std::make_shared<DbError>(
            prepared_->wasLost()
                ? db_.lostError()
                : DbError(QStringLiteral("Lettura interrotta: la connessione al database è stata chiusa")));
        close();
        throw *failed_;
    }
    // Refused while this thread waits for another call: the cursor stays as it was.
    if (waitingForCall()) throw busyWithAnotherCallError();
    try {
        // Row by row, each fetch under the time limit and, on the window's thread, its wait.
        const bool got = db_.guarded(db_.transactionOf(tr_), Database::Handing::MayHandOver, [this] {
            if (rs_->fetchNext(fb::status(), prepared_->outBuffer()) != IStatus::RESULT_OK) return false;
            row_ = picked_ ? prepared_->currentRow(tr_, picked_, picks_) : prepared_->currentRow(tr_);
            return true;
        });
        if (!got) close();
        return got;
    } catch (const FbException& e) {
        ErrorContext ctx;
        ctx.sql = &prepared_->sql();
        failed_ = std::make_shared<DbError>(db_.failure(e, ctx));
    } catch (const DbError& e) {
        failed_ = std::make_shared<DbError>(e);
    }
    close();
    throw *failed_;
}

} // namespace quarvo::db
