#include "app/db/Database.h"

#include "app/db/EngineErrors.h"
#include "app/db/FirebirdApi.h"
#include "app/db/GuardedCall.h"
#include "app/db/PreparedStatement.h"
#include "app/db/StatementCache.h"

#include <algorithm>
#include <limits>
#include <utility>

using namespace Firebird;

namespace quarvo::db {

namespace {

// Seconds the client library itself waits for a server past the time limit, so that an attach
// given up at the limit ends by itself soon after.
constexpr int kLateAttachSeconds = 5;

DbError notConnected() {
    return DbError(QStringLiteral("Database non connesso"));
}

ErrorContext statementContext(const QString& sql, const Params& params) {
    ErrorContext ctx;
    ctx.sql = &sql;
    ctx.params = &params;
    return ctx;
}

} // namespace

// A statement lent by the cache for one call, given back when the call ends.
class Database::Lease {
public:
    Lease(Database& db, ITransaction* tr, const QString& sql)
        : cache_(*db.cache_), s_(cache_.acquire(db.att_, tr, sql)) {}
    ~Lease() {
        if (s_) cache_.giveBack(s_);
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PreparedStatement* operator->() const { return s_.get(); }
    // For a cursor, which gives it back when it closes.
    std::shared_ptr<PreparedStatement> take() { return std::move(s_); }

private:
    StatementCache& cache_;
    std::shared_ptr<PreparedStatement> s_;
};

Database::Database() : cache_(std::make_unique<StatementCache>()), watch_(std::make_unique<CallWatch>()) {
    qRegisterMetaType<Decimal>();
}

Database::~Database() {
    try {
        detach();
    } catch (...) {
        // A destructor must not throw; the server drops an attachment whose client is gone.
    }
    readTx_.reset();
    // Transactions still held by their owners outlive the attachment, ended.
    for (Transaction* t : transactions_)
        t->db_ = nullptr;
}

bool Database::isRemotePath(const QString& path) {
    if (path.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive)) return true;
    // "host:/path" or "host/port:path"; "C:\..." is a Windows drive, not a host.
    int colon = path.indexOf(QLatin1Char(':'));
    return colon > 1;
}

void Database::attach(const ConnectionParams& params) {
    connectTo(params, false);
}

void Database::create(const ConnectionParams& params) {
    connectTo(params, true);
}

void Database::connectTo(const ConnectionParams& params, bool creating) {
    // A thread that waits for its call may not attach meanwhile (a timer's call from the wait).
    if (waitingForCall()) throw busyWithAnotherCallError();
    const bool wasDead = dead_;
    detach();
    ErrorContext ctx;
    ctx.phase = ErrorContext::Phase::Connect;
    ctx.path = params.path;
    // A server is waited for as long as any other call to it (the time limit), the window alive
    // meanwhile; the client library's own limit comes later, only to end the attach given up.
    const bool remote = isRemotePath(params.path);
    const int limit = remote ? std::max(params.answerTimeout, 0) : 0;
    const int connectTimeout = limit > 0 ? limit + kLateAttachSeconds : params.connectTimeout;
    try {
        ThrowStatusWrapper* s = fb::status();
        fb::Xpb dpb(IXpbBuilder::DPB);
        dpb->insertString(s, isc_dpb_user_name, params.user.toUtf8().constData());
        if (!params.password.isEmpty())
            dpb->insertString(s, isc_dpb_password, params.password.toUtf8().constData());
        dpb->insertString(s, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(s, isc_dpb_sql_dialect, 3);
        if (connectTimeout > 0) dpb->insertInt(s, isc_dpb_connect_timeout, connectTimeout);
        if (params.forcedWrites) dpb->insertInt(s, isc_dpb_force_write, *params.forcedWrites ? 1 : 0);
        if (creating) {
            dpb->insertInt(s, isc_dpb_page_size, params.pageSize);
            dpb->insertString(s, isc_dpb_set_db_charset, "UTF8");
        }
        const QByteArray path = params.path.toUtf8();
        const QByteArray block(reinterpret_cast<const char*>(dpb.buffer()),
                               static_cast<qsizetype>(dpb.length()));
        const auto attach = [path, block, creating]() {
            ThrowStatusWrapper* st = fb::status();
            fb::Ref<IProvider> provider(fb::master()->getDispatcher());
            const auto* b = reinterpret_cast<const unsigned char*>(block.constData());
            const auto n = static_cast<unsigned>(block.size());
            return creating ? provider->createDatabase(st, path.constData(), n, b)
                            : provider->attachDatabase(st, path.constData(), n, b);
        };
        if (limit > 0 || inCall()) {
            CallWaiter* waiter = callWaiter();
            if (waiter && (inCall() || !waiter->waitsOnThisThread())) waiter = nullptr;
            att_ = runAttach(attach, limit, waiter);
        } else {
            att_ = attach();
        }
    } catch (const FbException& e) {
        dead_ = wasDead; // still to attach again on next use
        throw engineError(e.getStatus(), ctx);
    } catch (const DbError&) {
        dead_ = wasDead;
        throw;
    }
    params_ = params;
    watch_->watch(att_, remote, params.answerTimeout);
}

void Database::detach() {
    dead_ = false;
    if (!att_) return;
    // Each step lets go of what it cannot end: a server stopped past the time limit has its
    // connection closed, and the steps after that fail at once.
    guarded(nullptr, Handing::MayHandOver, [this] {
        for (Transaction* t : std::vector<Transaction*>(transactions_))
            t->abandon();
        cache_->clear(HandleEnd::Free);
        cache_->resume();
        catalogue_.clear();
        IAttachment* a = std::exchange(att_, nullptr);
        try {
            a->detach(fb::status());
        } catch (const FbException&) {
            a->release();
        }
    });
    watch_->unwatch();
}

void Database::dropDatabase() {
    if (!att_) throw notConnected();
    for (Transaction* t : std::vector<Transaction*>(transactions_))
        t->abandon();
    cache_->clear(HandleEnd::Free);
    cache_->resume();
    catalogue_.clear();
    try {
        guarded(nullptr, Handing::MayHandOver, [this] { att_->dropDatabase(fb::status()); });
        att_ = nullptr;
        watch_->unwatch();
    } catch (const FbException& e) {
        throw failure(e, ErrorContext{});
    }
}

DbError Database::lostError() const {
    return lossReason_ ? *lossReason_ : connectionLostError();
}

void Database::connectionLost(const DbError& why) {
    if (!att_) return;
    lossReason_ = why;
    dead_ = true;
    // A server that shut the attachment down, or was given up, may keep its socket open without
    // ever reading it again: a rollback, a free or a detach sent there could wait forever. Its
    // handles are kept untouched (fb::abandon); those of the embedded engine are let go, the
    // statements before their transactions and attachment (an open cursor's by its owner).
    const bool remote = isRemotePath(params_.path);
    cache_->clear(remote ? HandleEnd::Abandon : HandleEnd::Release);
    cache_->resume();
    catalogue_.clear();
    for (Transaction* t : std::vector<Transaction*>(transactions_))
        t->lose(!remote);
    watch_->unwatch();
    IAttachment* a = std::exchange(att_, nullptr);
    if (remote) {
        fb::abandon(a);
        return;
    }
    try {
        a->detach(fb::status());
    } catch (const FbException&) {
        a->release();
    }
}

DbError Database::failure(const FbException& e, const ErrorContext& context) {
    ErrorContext ctx = context;
    if (!lookingUp_ && att_) ctx.referencedTable = [this](const QString& c) { return referencedTable(c); };
    DbError err = engineError(e.getStatus(), ctx);
    if (err.isConnectionLost()) connectionLost(connectionLostError());
    return err;
}

QString Database::referencedTable(const QString& constraint) {
    lookingUp_ = true;
    QString table;
    try {
        auto tx = begin(true);
        auto row = queryOne(*tx,
                            QStringLiteral("select ref.RDB$RELATION_NAME as T from RDB$REF_CONSTRAINTS r "
                                           "join RDB$RELATION_CONSTRAINTS ref on ref.RDB$CONSTRAINT_NAME = "
                                           "r.RDB$CONST_NAME_UQ where r.RDB$CONSTRAINT_NAME = ?"),
                            {constraint});
        if (row) table = row->text(QStringLiteral("T")).trimmed();
        tx->commit();
    } catch (const DbError&) {
        // The table only adds to a message: without it the message names the constraint alone.
    }
    lookingUp_ = false;
    return table;
}

std::unique_ptr<Transaction> Database::begin(bool readOnly, Isolation isolation) {
    // After a lost connection the next transaction attaches again.
    if (!att_ && dead_) connectTo(params_, false);
    if (!att_) throw notConnected();
    static const unsigned char readWrite[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                              isc_tpb_rec_version, isc_tpb_nowait};
    static const unsigned char readOnlyTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                                isc_tpb_rec_version, isc_tpb_nowait};
    static const unsigned char snapshotWrite[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency,
                                                  isc_tpb_nowait};
    static const unsigned char snapshotRead[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency,
                                                 isc_tpb_nowait};
    const bool snapshot = isolation == Isolation::Snapshot;
    const unsigned char* tpb = snapshot   ? (readOnly ? snapshotRead : snapshotWrite)
                               : readOnly ? readOnlyTpb
                                          : readWrite;
    const unsigned length = snapshot ? sizeof(snapshotWrite) : sizeof(readWrite);
    try {
        ITransaction* tr = guarded(nullptr, Handing::MayHandOver,
                                   [&] { return att_->startTransaction(fb::status(), length, tpb); });
        return std::unique_ptr<Transaction>(new Transaction(*this, tr, readOnly));
    } catch (const FbException& e) {
        throw failure(e, ErrorContext{});
    }
}

Transaction& Database::readTransaction() {
    if (!readTx_ || !readTx_->isActive()) readTx_ = begin(true);
    return *readTx_;
}

ITransaction* Database::usable(const Transaction& tx) const {
    if (!tx.isActive()) throw tx.endedError();
    if (tx.db_ != this || !att_)
        throw DbError(QStringLiteral("Transazione di un'altra connessione al database"));
    return tx.handle();
}

qint64 Database::execute(Transaction& tx, const QString& sql, const Params& params, Row* returning) {
    return runStatement(tx, sql, params, returning, true);
}

void Database::run(Transaction& tx, const QString& sql, const Params& params) {
    runStatement(tx, sql, params, nullptr, false);
}

qint64 Database::runStatement(Transaction& tx, const QString& sql, const Params& params, Row* returning,
                              bool count) {
    ITransaction* tr = usable(tx);
    try {
        return guarded(&tx, Handing::MayHandOver, [&] {
            Lease s(*this, tr, sql);
            if (s->isDdl()) {
                cache_->suspend();
                catalogue_.clear();
            }
            s->bind(tr, params);
            return s->run(tr, returning, count);
        });
    } catch (const FbException& e) {
        throw failure(e, statementContext(sql, params));
    }
}

std::vector<Row> Database::fetch(Transaction& tx, const QString& sql, const Params& params,
                                 std::size_t limit) {
    ITransaction* tr = usable(tx);
    try {
        return guarded(&tx, Handing::MayHandOver, [&] {
            Lease s(*this, tr, sql);
            if (!s->hasResult()) throw DbError(QStringLiteral("L'istruzione non restituisce righe"));
            s->bind(tr, params);
            fb::Ref<IResultSet> rs(s->openCursor(tr));
            std::vector<Row> rows;
            while (rows.size() < limit && rs->fetchNext(fb::status(), s->outBuffer()) == IStatus::RESULT_OK)
                rows.push_back(s->currentRow(tr));
            rs->close(fb::status());
            rs.dismiss();
            return rows;
        });
    } catch (const FbException& e) {
        throw failure(e, statementContext(sql, params));
    }
}

std::vector<Row> Database::query(Transaction& tx, const QString& sql, const Params& params) {
    return fetch(tx, sql, params, std::numeric_limits<std::size_t>::max());
}

std::vector<Row> Database::queryCatalogue(Transaction& tx, const QString& sql, const Params& params) {
    QString key = sql;
    for (const QVariant& p : params)
        key += QChar(0x1f) + p.toString();
    if (const auto it = catalogue_.constFind(key); it != catalogue_.constEnd()) return *it;
    std::vector<Row> rows = query(tx, sql, params);
    if (!cache_->isSuspended()) catalogue_.insert(key, rows);
    return rows;
}

std::optional<Row> Database::queryOne(Transaction& tx, const QString& sql, const Params& params) {
    std::vector<Row> rows = fetch(tx, sql, params, 1);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::unique_ptr<Statement> Database::prepare(Transaction& tx, const QString& sql) {
    ITransaction* tr = usable(tx);
    try {
        auto prepared = guarded(&tx, Handing::MayHandOver,
                                [&] { return std::make_shared<PreparedStatement>(att_, tr, sql); });
        cache_->track(prepared);
        return std::unique_ptr<Statement>(new Statement(*this, std::move(prepared)));
    } catch (const FbException& e) {
        throw failure(e, statementContext(sql, {}));
    }
}

std::unique_ptr<Cursor> Database::open(Transaction& tx, const QString& sql, const Params& params) {
    ITransaction* tr = usable(tx);
    try {
        return guarded(&tx, Handing::MayHandOver, [&] {
            Lease s(*this, tr, sql);
            if (!s->hasResult()) throw DbError(QStringLiteral("L'istruzione non restituisce righe"));
            s->bind(tr, params);
            fb::Ref<IResultSet> rs(s->openCursor(tr));
            auto cursor = std::unique_ptr<Cursor>(new Cursor(*this, tr, s.take(), rs.get()));
            rs.dismiss();
            return cursor;
        });
    } catch (const FbException& e) {
        throw failure(e, statementContext(sql, params));
    }
}

std::vector<ColumnInfo> Database::describe(Transaction& tx, const QString& sql) {
    ITransaction* tr = usable(tx);
    try {
        return guarded(&tx, Handing::MayHandOver, [&] {
            Lease s(*this, tr, sql);
            return s->columnInfo();
        });
    } catch (const FbException& e) {
        throw failure(e, statementContext(sql, {}));
    }
}

size_t Database::cachedStatements() const {
    return cache_->kept();
}

void Database::cancelCall() {
    watch_->cancelStatement();
}

void Database::interruptCall() {
    watch_->interrupt();
}

void Database::liftTimeLimit(bool lifted) {
    watch_->liftTimeLimit(lifted);
}

void Database::beginStoppableWork() {
    watch_->openSpan();
}

void Database::endStoppableWork() {
    watch_->closeSpan();
}

void Database::giveUpCallsAfter(int ms) {
    watch_->giveUpAfter(std::chrono::milliseconds(ms));
}

void Database::transactionEnded(Transaction& tx) {
    // DDL is committed or undone: statements may be kept again.
    if (!tx.isReadOnly()) cache_->resume();
}

void Database::forget(Transaction& tx) {
    std::erase(transactions_, &tx);
}

Transaction* Database::transactionOf(const ITransaction* handle) const {
    for (Transaction* t : transactions_)
        if (t->handle() == handle) return t;
    return nullptr;
}

DbError Database::stoppedCall(const CallStop& stop, Transaction* tx) {
    const DbError why = callStoppedError(stop.by == CallStop::By::TimeLimit, watch_->configuredLimitSeconds(),
                                         stop.connectionClosed);
    if (stop.connectionClosed) {
        // Whatever the connection held is gone with it; the server rolls it back.
        connectionLost(why);
    } else {
        watch_->dropLateCancel();
        // Nothing of the stopped work may be kept by a later commit.
        if (tx && tx->isActive()) tx->endCancelled();
    }
    return why;
}

void Database::callStoppedLate(const CallStop& stop) {
    // The call came back after all (a reply read before the stop), but its connection was given
    // up: what is read next on it says why.
    if (stop.connectionClosed)
        connectionLost(
            callStoppedError(stop.by == CallStop::By::TimeLimit, watch_->configuredLimitSeconds(), true));
    else
        watch_->dropLateCancel();
}

DbError busyWithAnotherCallError() {
    return DbError(QStringLiteral("Operazione non eseguita: il programma attende ancora la risposta del "
                                  "database a un'altra operazione. Riprovare tra poco."));
}

} // namespace quarvo::db
