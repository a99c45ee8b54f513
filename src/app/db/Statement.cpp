/*
 * Runs one prepared statement as often as its holder asks. Each run checks the transaction first,
 * then that the engine handle still exists, and only then binds and executes inside the database's
 * guarded call.
 */
#include "app/db/Statement.h"

#include "app/db/Database.h"
#include "app/db/EngineErrors.h"
#include "app/db/GuardedCall.h"
#include "app/db/PreparedStatement.h"

using namespace Firebird;

namespace quarvo::db {

Statement::Statement(Database& db, std::shared_ptr<PreparedStatement> prepared)
    : db_(db), prepared_(std::move(prepared)) {}

Statement::~Statement() = default;

qint64 Statement::execute(Transaction& tx, const Params& params, Row* returning) {
    ITransaction* tr = db_.usable(tx);
    // Sharing ownership keeps the object alive, not its engine handle, which may already have been
    // freed, so this comes before any bind.
    if (prepared_->isFreed())
        throw prepared_->wasLost()
            ? db_.lostError()
            : DbError(QStringLiteral("Istruzione non più valida: la connessione al database "
                                     "è stata chiusa"));
    try {
        return db_.guarded(&tx, Database::Handing::MayHandOver, [&] {
            prepared_->bind(tr, params);
            return prepared_->run(tr, returning, true);
        });
    } catch (const FbException& e) {
        ErrorContext ctx;
        ctx.sql = &prepared_->sql();
        ctx.params = &params;
        throw db_.failure(e, ctx);
    }
}

} // namespace quarvo::db
