#pragma once

#include "app/db/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace quarvo::db {

// A failure of the database layer. `message()` is the server's own text (all lines joined
// by a blank); `codes()` the ISC status codes, used to tell lock conflicts apart.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, std::vector<long> codes = {});
    QString message() const { return message_; }
    const std::vector<long>& codes() const { return codes_; }
    bool hasCode(long code) const;
    // Another transaction holds the row (no-wait lock conflict, update conflict, deadlock).
    bool isLockConflict() const;

private:
    QString message_;
    std::vector<long> codes_;
};

// A read column missing from a row: the name is in the text.
class MissingColumnError : public DbError {
public:
    explicit MissingColumnError(const QString& column);
    QString column() const { return column_; }

private:
    QString column_;
};

// Values travel as QVariant: invalid = NULL, qint64/int, quarvo::Decimal, double, QString,
// QDate, QTime, QDateTime, QByteArray (binary blob), bool.
using Params = std::vector<QVariant>;

// The column names of a result, shared by its rows; lookup is case-insensitive.
class Columns {
public:
    explicit Columns(QStringList names);
    const QStringList& names() const { return names_; }
    int indexOf(const QString& name) const; // -1 when missing
    int count() const { return static_cast<int>(names_.size()); }

private:
    QStringList names_;
    QStringList upper_;
};

// One fetched row. Read by column name in any case, or by position.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const Columns> cols, std::vector<QVariant> values)
        : cols_(std::move(cols)), values_(std::move(values)) {}

    bool has(const QString& name) const { return cols_ && cols_->indexOf(name) >= 0; }
    // Throws MissingColumnError when the row has no such column.
    const QVariant& value(const QString& name) const;
    const QVariant& value(int index) const { return values_.at(static_cast<size_t>(index)); }
    bool isNull(const QString& name) const { return !value(name).isValid() || value(name).isNull(); }
    void set(const QString& name, const QVariant& v);

    // NULL reads as empty text, 0, or 30/12/1899 (the zero date of the record layouts).
    QString text(const QString& name) const;
    qint64 integer(const QString& name) const;
    Decimal decimal(const QString& name) const;
    double real(const QString& name) const;
    QDate date(const QString& name) const;
    QDateTime dateTime(const QString& name) const;

    int columnCount() const { return cols_ ? cols_->count() : 0; }
    QString columnName(int i) const { return cols_->names().at(i); }
    const std::shared_ptr<const Columns>& columns() const { return cols_; }
    const std::vector<QVariant>& values() const { return values_; }

private:
    std::shared_ptr<const Columns> cols_;
    std::vector<QVariant> values_;
};

// The zero date-time of the record layouts (TDateTime 0).
QDate zeroDate();
QDateTime zeroDateTime();

// Description of one result column, for grids and exports.
struct ColumnInfo {
    QString name;
    int sqlType = 0;  // SQL_TEXT, SQL_VARYING, SQL_LONG ... of the client API
    int subType = 0;
    int scale = 0;    // decimals (positive)
    int length = 0;   // bytes
    bool nullable = true;
};

class Transaction;
class Cursor;
class Statement;

struct ConnectionParams {
    QString path;              // local file (embedded engine) or host:/path (server)
    QString user = QStringLiteral("SYSDBA");
    QString password;          // ignored by the embedded engine
    int pageSize = 8192;
    // Synchronous writes of the database file: set on attach when given. A new database is
    // built with them off and switched on at the end (tests keep them off).
    std::optional<bool> forcedWrites;
};

// One attachment to a Firebird database over fbclient's object API, dialect 3, UTF8.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void attach(const ConnectionParams& params);
    void create(const ConnectionParams& params);
    void detach();
    // Drops the attached database (its file goes with it).
    void dropDatabase();
    bool isAttached() const { return att_ != nullptr; }
    const ConnectionParams& params() const { return params_; }

    // Read committed, record version, no wait; read-write unless readOnly.
    std::unique_ptr<Transaction> begin(bool readOnly = false);

    // Runs `sql` once. Returns the affected rows, or the RETURNING row through `returning`.
    qint64 execute(Transaction& tx, const QString& sql, const Params& params = {}, Row* returning = nullptr);
    // All rows of a select.
    std::vector<Row> query(Transaction& tx, const QString& sql, const Params& params = {});
    // First row of a select, or nullopt.
    std::optional<Row> queryOne(Transaction& tx, const QString& sql, const Params& params = {});
    // A statement prepared once and run many times (bulk work); it must not outlive this
    // attachment.
    std::unique_ptr<Statement> prepare(Transaction& tx, const QString& sql);
    // A cursor for large results; it must not outlive `tx`.
    std::unique_ptr<Cursor> open(Transaction& tx, const QString& sql, const Params& params = {});
    // Statement not run: only its result columns (for empty grids).
    std::vector<ColumnInfo> describe(Transaction& tx, const QString& sql);

    Firebird::IAttachment* handle() const { return att_; }

    // True when the path names a server ("host:/path", "host/port:path", "inet://...").
    static bool isRemotePath(const QString& path);

private:
    void connectTo(const ConnectionParams& params, bool creating);
    Firebird::IAttachment* att_ = nullptr;
    ConnectionParams params_;
};

class Transaction {
public:
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool isActive() const { return tr_ != nullptr; }
    Firebird::ITransaction* handle() const { return tr_; }
    Database& database() const { return db_; }

private:
    friend class Database;
    Transaction(Database& db, Firebird::ITransaction* tr) : db_(db), tr_(tr) {}
    Database& db_;
    Firebird::ITransaction* tr_;
};

class Statement {
public:
    ~Statement();
    // Runs the statement with `params` in `tx`; affected rows (or rows fetched by a select).
    qint64 execute(Transaction& tx, const Params& params = {}, Row* returning = nullptr);

private:
    friend class Database;
    struct Impl;
    explicit Statement(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class Cursor {
public:
    ~Cursor();
    // Fetches the next row; false at the end.
    bool next();
    const Row& row() const { return row_; }
    const std::shared_ptr<const Columns>& columns() const { return cols_; }
    const std::vector<ColumnInfo>& columnInfo() const;

private:
    friend class Database;
    struct Impl;
    explicit Cursor(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<const Columns> cols_;
    Row row_;
};

} // namespace quarvo::db
