/*
 * Answers questions about a failure from the engine codes it carries. The tests look through the
 * whole list, not just its first entry, so a cause listed after a more general code is still
 * found.
 */
#include "app/db/DbError.h"

#include "app/db/EngineErrors.h"

#include <firebird/Interface.h>

#include <algorithm>

namespace quarvo::db {

DbError::DbError(const QString& message, std::vector<long> codes, QString engineText)
    : std::runtime_error(message.toStdString()), message_(message), engineText_(std::move(engineText)),
      codes_(std::move(codes)) {}

bool DbError::hasCode(long code) const {
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool DbError::isLockConflict() const {
    return hasCode(isc_lock_conflict) || hasCode(isc_update_conflict) || hasCode(isc_deadlock);
}

bool DbError::isConnectionLost() const {
    return std::any_of(codes_.begin(), codes_.end(), isConnectionLostCode);
}

bool DbError::isStoppedCall() const {
    return hasCode(isc_cancelled);
}

// It passes no codes, so the tests above all answer false.
MissingColumnError::MissingColumnError(const QString& column)
    : DbError(QStringLiteral("Colonna assente: %1").arg(column)), column_(column) {}

} // namespace quarvo::db
