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

inline const QString PosCreditAmountCaption = QStringLiteral("Importo");

// The amount of a credit: in euro (the row's currency whatever the firm's), no more decimals
// than the euro's totals, above 0.
[[nodiscard]] NumberFormat PosCreditAmountFormat(DataModule& dm);

// The amount typed, by the rule of typed numbers.
[[nodiscard]] TypedNumber ReadPosCreditAmount(DataModule& dm, const QString& typed);

// The checks before a credit is written; nullopt when it may be.
[[nodiscard]] std::optional<PosCreditFailure> CheckPosCredit(DataModule& dm, const PosCreditInput& in);

// Writes the credit in the transaction open on the data module (or one of its own). The error
// text, empty on success: "Errore in inserimento POS :" and the database's reason when the
// row cannot be written.
[[nodiscard]] QString InsertPosCredit(DataModule& dm, const PosCreditInput& in);

} // namespace quarvo
