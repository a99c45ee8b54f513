#pragma once

// The row a card or dialog opens on, read so that a failed read is never passed off as a missing
// row: when there is none the form's own message is shown, and when the read fails the same
// message with the database's reason.

#include "app/db/DbError.h"

#include <QString>

#include <optional>

namespace quarvo {

// Shows that the row a form was to open on is not there: `lostText` alone, or followed on a new
// line by `reason` when reading it failed.
void ShowLostRow(const QString& lostText, const QString& reason);

// The row as `read` answers it (an std::optional); nullopt, after `lostText` (with the database's
// reason when the read failed), when there is none.
template <class Read> auto ReadShownRow(const QString& lostText, Read&& read) -> decltype(read()) {
    try {
        if (auto found = read()) return found;
        ShowLostRow(lostText, QString());
    } catch (const db::DbError& e) {
        ShowLostRow(lostText, e.message());
    }
    return std::nullopt;
}

} // namespace quarvo
