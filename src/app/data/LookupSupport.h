#pragma once

// Shared plumbing of the data module's lookups: how an unexpected database failure reaches the
// operator. Their reads go through the data module's ReadOne / ReadRows.

#include "app/data/DataModule.h"
#include "app/db/Database.h"

#include <QString>

#include <exception>
#include <optional>

namespace quarvo::lookup {

// Text of a failure that is not one of a lookup's own cases; the operator sees it as the
// program would show any failed read.
QString errorText(const std::exception& e);
void showUnexpected(const std::exception& e);
// A read that failed, told as `what` (the table that could not be read) with the database's
// reason; a call given up at the time limit or stopped by the operator is told by its own
// message alone.
void showReadFailure(const QString& what, const std::exception& e);

// Sets LastOpenError as the data module's guarded open does.
void setLastOpenError(DataModule& dm, const std::exception& e, const QString& sql);

// A NULL-able text column: nullopt when NULL.
std::optional<QString> optText(const db::Row& row, const QString& name);

// A number as the program writes it in messages: "22", "5.5".
QString numberText(const Decimal& d);

} // namespace quarvo::lookup
