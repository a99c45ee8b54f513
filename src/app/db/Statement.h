#pragma once

#include "app/db/Row.h"

#include <memory>

namespace quarvo::db {

class Database;
class PreparedStatement;
class Transaction;

// A statement prepared once and run many times (bulk work). It must not outlive its Database;
// once the attachment closes or is lost it refuses to run.
class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Runs the statement with `params` in `tx`; affected rows (or rows fetched by a select).
    qint64 execute(Transaction& tx, const Params& params = {}, Row* returning = nullptr);

private:
    friend class Database;
    Statement(Database& db, std::shared_ptr<PreparedStatement> prepared);
    Database& db_;
    std::shared_ptr<PreparedStatement> prepared_;
};

} // namespace quarvo::db
