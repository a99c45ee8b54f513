#pragma once

// A customer's billing-months row (FANMF): the months it is invoiced in, its currencies,
// decimals and rounding, whether the destination is printed, and its letter of intent. Used by
// the customer card, the customer list, the document editors and the price lists. No widgets;
// these services work whether or not the "Dati fatturazione" card exists.

#include "app/records/PartnerRecords.h"

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// Ends every letter of intent whose end date is before today, in the transaction the caller
// holds (or a short one of its own). A row another workstation holds is left for the next read;
// any other failure throws db::DbError.
void ExpireLettereIntento(DataModule& dm);

struct BillingMonthsRow {
    records::TFANMFRecord row;
    bool found = false; // false: `row` holds the defaults of a customer without a row
};

// The defaults read for a customer without a row: two decimals and the single currency "LT",
// unlike the default row InsertDefaultInFanmf stores.
records::TFANMFRecord FanmfReadDefaults();

// Expires the letters of intent, then reads the customer's row. Throws db::DbError.
[[nodiscard]] BillingMonthsRow GetFanmf(DataModule& dm, const QString& code);
// Expires the letters of intent, then tells whether the customer has a row. Throws db::DbError.
[[nodiscard]] bool ExistsFanmf(DataModule& dm, const QString& code);
// Gives the customer its default row when it has none (no expiry here). False when the row
// could not be inserted or read back (the error was shown).
bool EnsureFanmf(DataModule& dm, const QString& code);
// The customer's stored row as it is (no expiry), for the billing-data card.
[[nodiscard]] std::optional<records::TFANMFRecord> ReadFanmf(DataModule& dm, const QString& code);
// Writes back the months, "Stampa luogo" and the letter of intent of a stored row, in the open
// transaction or a short one of its own: the database message, empty on success.
[[nodiscard]] QString UpdateFanmf(DataModule& dm, const records::TFANMFRecord& row);
// Inserts the customer's default row: every month, currencies "LT", "EU", "MA", five decimals,
// rounding "E", no letter of intent. False after showing the database error.
bool InsertDefaultInFanmf(DataModule& dm, const QString& code);

} // namespace quarvo
