#include "app/data/NewDatabasePasswords.h"

#include "app/data/PasswordHash.h"
#include "app/db/Database.h"

#include <QDate>

#include <exception>

namespace quarvo {

NewDatabasePasswords::NewDatabasePasswords(const QString& firmPassword)
    : firmHash_(
          std::async(std::launch::async, [firm = firmPassword.toUpper()] { return HashPassword(firm); })) {}

NewDatabasePasswords::~NewDatabasePasswords() {
    if (!firmHash_.valid()) return;
    try {
        firmHash_.get();
    } catch (const std::exception&) {
        // Nothing was to be stored any more.
    }
}

void NewDatabasePasswords::Store(db::Database& db) {
    QString hash;
    try {
        hash = firmHash_.get();
    } catch (const std::exception&) {
        return;
    }
    // Only the start row: the schema's value, dated as the schema dates it.
    auto tx = db.begin();
    db.execute(
        *tx,
        QStringLiteral("update FPWDSET set PW_HASH = ? where PW_NOME = ? and cast(PW_DATA_VAR as date) = ?"),
        {hash, QStringLiteral("DITTA"), QDate(1900, 1, 1)});
    tx->commit();
}

} // namespace quarvo
