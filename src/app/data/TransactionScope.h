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

} // namespace quarvo
