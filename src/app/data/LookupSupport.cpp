/*
 * Turns exceptions and row values into text for lookups: errorText picks the message, and the
 * other error routines show it or store it with the statement that failed.
 */
#include "app/data/LookupSupport.h"

#include "app/util/Messages.h"

namespace quarvo::lookup {

QString errorText(const std::exception& e) {
    if (auto* dbe = dynamic_cast<const db::DbError*>(&e)) return dbe->message();
    return QString::fromUtf8(e.what());
}

void showUnexpected(const std::exception& e) {
    Messages::error(errorText(e));
}

void showReadFailure(const QString& what, const std::exception& e) {
    const auto* dbe = dynamic_cast<const db::DbError*>(&e);
    // A stopped call is shown with its own message alone, without what was being read.
    if (dbe && dbe->isStoppedCall())
        Messages::error(dbe->message());
    else
        Messages::error(what + QStringLiteral(": ") + errorText(e));
}

void setLastOpenError(DataModule& dm, const std::exception& e, const QString& sql) {
    dm.LastOpenError =
        QStringLiteral("OPENMQ:Dati non accessibili :") + errorText(e) + QStringLiteral("!\r\n") + sql;
}

std::optional<QString> optText(const db::Row& row, const QString& name) {
    // Keeps a null apart from an empty text.
    if (row.isNull(name)) return std::nullopt;
    return row.text(name);
}

QString numberText(const Decimal& d) {
    return d.normalized().toString();
}

} // namespace quarvo::lookup
