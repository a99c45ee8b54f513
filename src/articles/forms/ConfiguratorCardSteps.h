#pragma once

// The steps the configurator's question and answer cards share: reading the record a card shows
// and deleting it after the operator confirms.

#include "app/db/DbError.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"

#include <functional>
#include <optional>

namespace quarvo {

// The row of the record `read` returns; when it finds none or the archive fails, `failure`
// followed by the archive's message, and nothing.
template <class Read> std::optional<db::Row> ReadConfiguratorRow(Read read, const QString& failure) {
    decltype(read()) rec;
    QString cause;
    try {
        rec = read();
    } catch (const db::DbError& e) {
        cause = e.message();
    }
    if (!rec) {
        Messages::error(failure + cause);
        return std::nullopt;
    }
    return records::rowOf(*rec);
}

// Asks to confirm and deletes with `remove` (the error text, empty when done); true when deleted.
inline bool ConfirmedConfiguratorDelete(const std::function<QString()>& remove) {
    if (!Messages::confirm(QStringLiteral("Conferma eliminazione riga ?"))) return false;
    const QString error = remove();
    if (!error.isEmpty()) {
        Messages::error(QStringLiteral("Errore in cancellazione :") + error);
        return false;
    }
    return true;
}

} // namespace quarvo
