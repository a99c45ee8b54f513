#pragma once

#include "app/db/Row.h"

#include <memory>
#include <optional>
#include <vector>

namespace Firebird {
class IResultSet;
class ITransaction;
} // namespace Firebird

namespace quarvo::db {

class Database;
class DbError;
class PreparedStatement;

// The open result of a select, read row by row. It must not outlive its transaction.
class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Fetches the next row; false at the end. A failed fetch throws DbError, and so does every
    // later call: a read that broke half-way is never taken for the end of the rows.
    bool next();
    const Row& row() const { return row_; }
    // The current row, moved out (the cursor keeps an empty one): no copy for readers that
    // keep every row.
    Row takeRow() { return std::move(row_); }
    const std::shared_ptr<const Columns>& columns() const;
    // From the next fetch on, rows hold only these columns (those the result has): a long
    // list that prints a few columns of a wide table converts only what it prints.
    void readOnly(const QStringList& names);
    const std::vector<ColumnInfo>& columnInfo() const;

private:
    friend class Database;
    Cursor(Database& db, Firebird::ITransaction* tr, std::shared_ptr<PreparedStatement> prepared,
           Firebird::IResultSet* rs);
    void close() noexcept;

    Database& db_;
    Firebird::ITransaction* tr_;
    std::shared_ptr<PreparedStatement> prepared_;
    Firebird::IResultSet* rs_;
    std::shared_ptr<const DbError> failed_;
    Row row_;
    std::shared_ptr<const Columns> picked_;
    std::vector<int> picks_;
};

} // namespace quarvo::db
