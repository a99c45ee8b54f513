#pragma once

// Turns the engine's failures into DbError with the operator's Italian sentence: not for code
// outside src/app/db.

#include "app/db/DbError.h"
#include "app/db/Row.h"

#include <QString>

#include <functional>

namespace Firebird {
class IStatus;
}

namespace quarvo::db {

// A status code that means the connection is gone: network errors, the server or the
// attachment shut down (a connection killed through MON$ATTACHMENTS), a lost connection.
bool isConnectionLostCode(long code);
bool isConnectionLost(const Firebird::IStatus* status);
// What work on a lost connection, or on what it left behind, is answered.
DbError connectionLostError();
// A call stopped by the time limit (`timedOut`, after `limitSeconds`) or by the operator; with
// `connectionClosed` the connection to the server was closed with it.
DbError callStoppedError(bool timedOut, int limitSeconds, bool connectionClosed);
// What work in a transaction ended with a stopped call is answered.
DbError cancelledTransactionError();

// What was being done when the engine failed; it lets the message name the table and field.
struct ErrorContext {
    enum class Phase { Connect, Work };
    Phase phase = Phase::Work;
    QString path;                   // Connect: the database
    const QString* sql = nullptr;   // Work: the statement, when there is one
    const Params* params = nullptr; // ... and its values
    // The table a foreign key constraint points to, looked up in the database when it can be.
    std::function<QString(const QString& constraint)> referencedTable;
};

DbError engineError(const Firebird::IStatus* status, const ErrorContext& ctx);

// The table an INSERT, UPDATE, DELETE, MERGE or locking SELECT writes, or empty.
QString tableOfStatement(const QString& sql);
// The column a "?" of an INSERT ... VALUES or UPDATE ... SET receives (index from 0), or empty.
QString columnOfParameter(const QString& sql, int index);

} // namespace quarvo::db
