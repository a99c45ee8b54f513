#pragma once

// The coded quantity of delivery notes: every digit printed as a letter of the firm's table
// (FSTAT.BOLCODQTA0-9), so that only the firm reads it.

#include "app/records/FirmRecords.h"

#include <QString>

namespace quarvo::text {

// The letters used when the firm's table has fewer than ten.
inline const QString DefaultBolCodQta = QStringLiteral("QUADERNOPI");

// The ten letters of BOLCODQTA0-9 (the first ten characters of them joined), or the default.
void LoadBolCodQtaTable(const records::TFSTATRecord& stat);
// Every digit replaced by its letter; other characters stay.
void EncodeBolCodQta(QString& text);

} // namespace quarvo::text
