#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace quarvo::db {

// A failure of the database layer. `message()` is what the operator reads: for the engine's
// common failures (duplicate key, missing or still used reference, text too long, record in use,
// lost connection, a database that cannot be opened) an Italian sentence that names the table
// or field and says what to do, followed by the engine's own text; otherwise the engine's text
// alone (all its lines joined by a blank). `codes()` are the ISC status codes.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, std::vector<long> codes = {}, QString engineText = QString());
    QString message() const { return message_; }
    // The engine's own text, untranslated (empty for the layer's own errors).
    QString engineText() const { return engineText_; }
    const std::vector<long>& codes() const { return codes_; }
    bool hasCode(long code) const;
    // Another transaction holds the row (no-wait lock conflict, update conflict, deadlock).
    bool isLockConflict() const;
    // The connection to the database is gone (network error, server or attachment shut down).
    bool isConnectionLost() const;
    // A call given up at the time limit or stopped by the operator: its own message tells the
    // operator what happened and what to do, and nothing else is to be said after it.
    bool isStoppedCall() const;

private:
    QString message_;
    QString engineText_;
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

} // namespace quarvo::db
