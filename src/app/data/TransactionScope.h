#pragma once

#include "app/data/DataModule.h"

#include <QString>

namespace quarvo {

// Joins the transaction open on DB1, or starts one and owns it: only an owned transaction is
// committed by commit() and rolled back by the destructor when not committed. This is the
// program's rule "start a transaction only when none is open, end only the one you started".
class TransactionScope {
public:
    explicit TransactionScope(DataModule& dm);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    // Empty when the transaction is usable; else the error of starting it.
    const QString& error() const { return error_; }
    bool ok() const { return error_.isEmpty(); }
    bool owns() const { return owns_; }
    db::Transaction& tx() const;
    db::Database& db() const { return dm_.DB1(); }
    // Commits an owned transaction (a joined one is left to its owner). Error text or empty.
    [[nodiscard]] QString commit();
    // Rolls back an owned transaction now.
    void rollback();

private:
    DataModule& dm_;
    bool owns_ = false;
    bool done_ = false;
    QString error_;
};

// Work kept or dropped whole: in a transaction of its own, or, inside a transaction the caller
// holds, under a savepoint, so that a failure undoes this work alone and leaves the caller's
// earlier work in place. Nested uses need different savepoint names: Firebird replaces a
// savepoint of the same name.
class AllOrNothingScope {
public:
    AllOrNothingScope(DataModule& dm, const QString& savepointName);
    // Undoes what was not committed.
    ~AllOrNothingScope();
    AllOrNothingScope(const AllOrNothingScope&) = delete;
    AllOrNothingScope& operator=(const AllOrNothingScope&) = delete;

    // Empty when the work can start; else why not.
    const QString& error() const { return error_; }
    bool ok() const { return error_.isEmpty(); }
    bool owns() const { return scope_.owns(); }
    db::Transaction& tx() const { return scope_.tx(); }
    db::Database& db() const { return scope_.db(); }
    // Keeps the work: releases the savepoint or commits the own transaction. Error text or empty.
    [[nodiscard]] QString commit();
    // Drops the work now.
    void rollback();

private:
    TransactionScope scope_;
    QString savepoint_;
    bool underSavepoint_ = false;
    QString error_;
};

} // namespace quarvo
