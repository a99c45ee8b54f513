#pragma once

namespace Firebird {
class ITransaction;
} // namespace Firebird

namespace quarvo::db {

class Database;
class DbError;

// What a transaction sees: every commit as it happens (the program's own work), or the database
// as it was when it started (a short piece of work whose rows must not change under it).
enum class Isolation { ReadCommitted, Snapshot };

// A transaction on one attachment: read committed, record version, no wait (or a snapshot, no
// wait: Database::begin). Rolled back when destroyed while still active.
class Transaction {
public:
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DbError. A commit that fails ends the transaction all the same: its work is rolled
    // back and isActive() turns false, so nothing can go on as if it were still there.
    void commit();
    // Throws DbError; the transaction has ended either way.
    void rollback();
    bool isActive() const { return tr_ != nullptr; }
    bool isReadOnly() const { return readOnly_; }
    // Ended by a lost connection, with its work.
    bool wasLost() const { return lost_; }
    // Ended, with its work, by a call stopped by the operator or by the time limit.
    bool wasCancelled() const { return cancelled_; }
    // What work in the transaction is answered once it has ended.
    DbError endedError() const;
    Firebird::ITransaction* handle() const { return tr_; }
    Database& database() const { return *db_; }

private:
    friend class Database;
    Transaction(Database& db, Firebird::ITransaction* tr, bool readOnly);
    // Ends the transaction: the connection is gone. Without release its handle is left behind,
    // for a server that may never answer again (see Database::connectionLost).
    void lose(bool release);
    // Rolls back before the connection closes.
    void abandon();
    // Rolls back after a stopped call.
    void endCancelled();

    Database* db_;
    Firebird::ITransaction* tr_;
    bool readOnly_;
    bool lost_ = false;
    bool cancelled_ = false;
};

} // namespace quarvo::db
