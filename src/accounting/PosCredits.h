#pragma once

// A POS credit: money paid by card at the shop that reaches the bank, one incoming movement of
// the bank first note (FPNBA) on a bank sub-account. No widgets here.

#include "app/db/Decimal.h"
#include "app/util/NumberInput.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

struct PosCreditInput {
    QString subAccount;
    QDate dataMovimento;
    QDate dataValuta;
    QString amount; // as typed
};

enum class PosCreditField { SubAccount, Amount };

struct PosCreditFailure {
    QString message;
    PosCreditField field;
};

// The amount typed, by the rule of typed numbers ("Importo", 4 decimals as FPNBA keeps them).
[[nodiscard]] TypedNumber ReadPosCreditAmount(const QString& typed);

// The checks before a credit is written; nullopt when it may be.
[[nodiscard]] std::optional<PosCreditFailure> CheckPosCredit(DataModule& dm, const PosCreditInput& in);

// Writes the credit in the transaction open on the data module (or one of its own). The error
// text, empty on success.
[[nodiscard]] QString InsertPosCredit(DataModule& dm, const PosCreditInput& in);

} // namespace quarvo
