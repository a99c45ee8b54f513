#pragma once

// The writes of the causal browse and card on TECAU (error texts, empty on success). Each
// joins the transaction open on DB1 or runs in one of its own; a failing statement leaves
// nothing behind. No widgets here.

#include "app/records/WarehouseRecords.h"

#include <QString>

namespace quarvo {

class DataModule;

// A new causal as the card starts it: one blank in every text but the operator ("USER"),
// firm 1, insertion and change now.
records::TTECAURecord NewCausale();

[[nodiscard]] QString InsertCausaleRow(DataModule& dm, const records::TTECAURecord& rec);
// Changes the causal `rec.TE_CODICE_CAUSALE`.
[[nodiscard]] QString UpdateCausaleRow(DataModule& dm, const records::TTECAURecord& rec);
// "DoDelete:" + the database message on failure.
[[nodiscard]] QString DeleteCausaleRow(DataModule& dm, const QString& code);

} // namespace quarvo
