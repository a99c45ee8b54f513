#pragma once

// The Firebird access layer: Database (one attachment), Transaction, Statement, Cursor, Row and
// DbError. Including this header gives all of them.

#include "app/db/Cursor.h"
#include "app/db/DbError.h"
#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/db/Statement.h"
#include "app/db/Transaction.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class FbException;
} // namespace Firebird

namespace quarvo::db {

class CallWaiter;
class CallWatch;
class PreparedStatement;
class StatementCache;
struct CallStop;
struct ErrorContext;

struct ConnectionParams {
    QString path; // local file (embedded engine) or host:/path (server)
    QString user = QStringLiteral("SYSDBA");
    QString password; // ignored by the embedded engine
    int pageSize = 8192;
    // Synchronous writes of the database file: set on attach when given. A new database is
    // built with them off and switched on at the end (tests keep them off).
    std::optional<bool> forcedWrites;
    // Seconds to wait for a server that does not answer an attach when there is no answer
    // timeout (0: the client's own default, minutes).
    int connectTimeout = 10;
    // Seconds a call to a server may go unanswered, an attach included: then the connection is
    // closed on the program's side (an attach is given up) and the call fails (0: no limit). The
    // embedded engine works in the program's own process and has none.
    int answerTimeout = 30;
};

// One attachment to a Firebird database over fbclient's object API, dialect 3, UTF8.
//
// Statements run through execute/run/query/queryOne/open/describe are prepared once per SQL text
// and kept (up to a few hundred, the least recently used freed first); all of them are freed
// before the attachment closes. DDL frees them and stops keeping new ones until its transaction
// ends, so that no kept statement holds a table the DDL changes.
//
// A lost connection (network error, server shut down, attachment killed) is noticed on the
// first call that meets it: the call throws DbError with "Connessione al database interrotta";
// the attachment is let go with its statements, cursors and transactions (whose work is lost),
// isDead() is true, and the next begin() or readTransaction() attaches again. The handles of a
// lost connection to a server are never touched again: what still holds them (a list's cursor,
// a transaction) finds them ended and lets go without a call.
//
// Every call to the engine is watched: a server that leaves a call unanswered past the answer
// timeout has its connection closed (as a lost connection, with the time limit's message); the
// operator may stop a call (CallWaiter.h). On a thread whose waiter asks for it (the window's),
// every call (an attach, each row of a cursor) goes to another thread while the window's thread
// waits. An attach to a server is given up at the same time limit. Calls made on a thread while
// it waits are refused at once.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void attach(const ConnectionParams& params);
    void create(const ConnectionParams& params);
    // Rolls back what is still open, frees the statements and detaches.
    void detach();
    // Drops the attached database (its file goes with it).
    void dropDatabase();
    bool isAttached() const { return att_ != nullptr; }
    // The connection was lost and not yet attached again.
    bool isDead() const { return dead_; }
    // What a handle of a connection let go says: the time limit's or the operator's stop that
    // gave it up, or the lost connection.
    DbError lostError() const;
    const ConnectionParams& params() const { return params_; }

    // Read committed, record version, no wait; read-write unless readOnly. Attaches again first
    // after a lost connection. A snapshot transaction sees the database as it was when it
    // started, and a row another transaction changed since, or holds, is a conflict at once.
    std::unique_ptr<Transaction> begin(bool readOnly = false, Isolation isolation = Isolation::ReadCommitted);
    // One long-lived read-only read-committed transaction for lookups and short reads: it sees
    // every commit as it happens and does not hold back garbage collection. Started on first
    // use, and again when it has ended (a lost connection, or a caller's commit). Owned by the
    // Database: never keep it across a detach.
    Transaction& readTransaction();

    // Runs `sql` once. Returns the affected rows, or the RETURNING row through `returning`.
    qint64 execute(Transaction& tx, const QString& sql, const Params& params = {}, Row* returning = nullptr);
    // Runs `sql` once for its effect only: no count of affected rows, which on a server is a
    // round trip of its own.
    void run(Transaction& tx, const QString& sql, const Params& params = {});
    // All rows of a select.
    std::vector<Row> query(Transaction& tx, const QString& sql, const Params& params = {});
    // First row of a select, or nullopt.
    std::optional<Row> queryOne(Transaction& tx, const QString& sql, const Params& params = {});
    // A statement of its own, prepared once and run many times (bulk work); it must not outlive
    // this Database.
    std::unique_ptr<Statement> prepare(Transaction& tx, const QString& sql);
    // A cursor for large results; it must not outlive `tx`.
    std::unique_ptr<Cursor> open(Transaction& tx, const QString& sql, const Params& params = {});
    // Statement not run: only its result columns (for empty grids).
    std::vector<ColumnInfo> describe(Transaction& tx, const QString& sql);
    // A select on the system tables (a table's columns, its keys), whose answer changes only
    // with DDL: read once, then answered from memory until DDL runs on this attachment or the
    // attachment ends. Nothing is kept while DDL is open in a transaction.
    std::vector<Row> queryCatalogue(Transaction& tx, const QString& sql, const Params& params = {});

    // Prepared statements kept for reuse.
    size_t cachedStatements() const;

    Firebird::IAttachment* handle() const { return att_; }
    // From another thread: stops the call in flight on this attachment, if any, which fails with
    // the operator's stop (its transaction rolled back); the connection stays, on a server too.
    // A server that does not act on it has the call given up at the answer limit all the same.
    void cancelCall();
    // From another thread: stops the call in flight on this attachment, if any, as the operator's
    // "Interrompi" does: the embedded engine cancels it; a server's connection is closed on the
    // program's side, at once.
    void interruptCall();
    // While lifted, the calls of this attachment are not given up at the answer limit (work
    // known to take long, such as an upgrade of a large table); the operator may still stop them.
    void liftTimeLimit(bool lifted);
    // The calls from here to endStoppableWork() are one work's (a read of several statements): a
    // cancelCall() or interruptCall() that comes while none of them is in flight is not lost,
    // the work's next call fails with the stop before it starts.
    void beginStoppableWork();
    void endStoppableWork();
    // The program ends: a call to a server is given up once it has gone `ms` without an answer
    // (its connection closed on the program's side; the server rolls back what it held), whatever
    // the answer limit, until the next attach.
    void giveUpCallsAfter(int ms);

    // True when the path names a server ("host:/path", "host/port:path", "inet://...").
    static bool isRemotePath(const QString& path);

private:
    friend class Transaction;
    friend class Statement;
    friend class Cursor;
    class Lease;
    enum class Handing { MayHandOver, Here };

    // Runs `body`, calls of the client library on this attachment, under the watch (and on the
    // call thread when the waiter asks). A call stopped by the operator or the time limit throws
    // its DbError; its transaction `tx` (when the connection stays) is rolled back.
    template <class F> auto guarded(Transaction* tx, Handing handing, F&& body) -> decltype(body());
    template <class F> auto handOver(CallWaiter& waiter, F& body) -> decltype(body());
    DbError stoppedCall(const CallStop& stop, Transaction* tx);
    // A call that ended as it was being stopped.
    void callStoppedLate(const CallStop& stop);
    Transaction* transactionOf(const Firebird::ITransaction* handle) const;

    void connectTo(const ConnectionParams& params, bool creating);
    // The handle of `tx` when work can run in it; throws DbError otherwise.
    Firebird::ITransaction* usable(const Transaction& tx) const;
    // Up to `limit` rows of a select.
    std::vector<Row> fetch(Transaction& tx, const QString& sql, const Params& params, std::size_t limit);
    qint64 runStatement(Transaction& tx, const QString& sql, const Params& params, Row* returning,
                        bool count);
    // The DbError of an engine failure; a lost connection is let go here.
    DbError failure(const Firebird::FbException& e, const ErrorContext& ctx);
    // Lets the connection go; `why` is what its handles say from then on.
    void connectionLost(const DbError& why);
    void transactionEnded(Transaction& tx);
    void forget(Transaction& tx);
    QString referencedTable(const QString& constraint);

    Firebird::IAttachment* att_ = nullptr;
    // Why the last connection was let go: told by every handle it left behind.
    std::optional<DbError> lossReason_;
    ConnectionParams params_;
    bool dead_ = false;
    bool lookingUp_ = false;
    std::unique_ptr<StatementCache> cache_;
    std::unique_ptr<CallWatch> watch_;
    QHash<QString, std::vector<Row>> catalogue_;
    std::unique_ptr<Transaction> readTx_;
    std::vector<Transaction*> transactions_;
};

} // namespace quarvo::db
