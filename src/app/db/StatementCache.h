#pragma once

// The prepared statements of one attachment, kept by their SQL text: not for code outside
// src/app/db.

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace quarvo::db {

class PreparedStatement;
enum class HandleEnd;

// Statements prepared on an attachment, kept after use for the next run of the same text, up to
// a number (the least recently used goes first). A statement is lent to one user at a time: a
// second user of the same text while the first still holds it (a cursor open on it) gets
// another one. Every statement, lent or kept, is freed by clear() before its attachment closes.
class StatementCache {
public:
    explicit StatementCache(size_t capacity = 256);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // A statement for `sql` that nobody else holds, prepared when none is kept. Throws
    // Firebird::FbException.
    std::shared_ptr<PreparedStatement> acquire(Firebird::IAttachment* att, Firebird::ITransaction* tr,
                                               const QString& sql);
    // Back from its user: kept, or freed when not worth keeping (DDL), while keeping is
    // suspended, or over the number.
    void giveBack(const std::shared_ptr<PreparedStatement>& statement);
    // A statement prepared outside the cache (kept by its own user) that must be freed with the
    // others.
    void track(const std::shared_ptr<PreparedStatement>& statement);
    // Frees every statement, those lent included (their users find them freed); after a lost
    // connection the handles are let go as `how` says.
    void clear(HandleEnd how);
    // Frees the kept statements and stops keeping them until resumed: uncommitted DDL must not
    // find its tables held by statements prepared before it.
    void suspend();
    void resume() { suspended_ = false; }
    bool isSuspended() const { return suspended_; }

    size_t kept() const { return keptCount_; }

private:
    void evictOldest();

    size_t capacity_;
    bool suspended_ = false;
    std::uint64_t clock_ = 0;
    size_t keptCount_ = 0;
    QHash<QString, std::vector<std::shared_ptr<PreparedStatement>>> kept_;
    std::vector<std::weak_ptr<PreparedStatement>> lent_;
};

} // namespace quarvo::db
