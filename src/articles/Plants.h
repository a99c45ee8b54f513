#pragma once

// Plants (STABI): the firm's sites, to which warehouses and assembly lines belong. The lookup
// by code that other subsystems call, and the defaults, check and writes of the plant card. No
// widgets.

#include "app/records/WarehouseRecords.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The plant of that code; nullopt when there is none. Throws db::DbError when the table
// cannot be read.
[[nodiscard]] std::optional<records::TSTABIRecord> GetStabilimento(DataModule& dm, const QString& code);

// A new plant: blank texts, order 0, firm 1, created `now` by "USER".
records::TSTABIRecord NewPlant(const QDateTime& now);

// The card's check: the code must not be blank (" Codice.Stab. errato !").
[[nodiscard]] std::optional<QString> CheckPlant(const records::TSTABIRecord& plant);

// Write in the open transaction or a short one of their own: the error text ("Err:" + the
// database message), empty on success. A taken code is refused by the table's key.
[[nodiscard]] QString InsertPlant(DataModule& dm, const records::TSTABIRecord& plant);
// Every column but the code, which names the row.
[[nodiscard]] QString UpdatePlant(DataModule& dm, const records::TSTABIRecord& plant);
// "DoDelete:" + the database message on failure. Warehouses of the plant are not checked.
[[nodiscard]] QString DeletePlant(DataModule& dm, const QString& code);

} // namespace quarvo
