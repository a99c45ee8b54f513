#pragma once

// The confirmation of an order line entering a plan: the quantity to produce, checked against
// the order's residual, and the cadence of the article on the line, kept in FCADXART (one row per
// article and line) and proposed at the next confirmation. No widgets.

#include "app/db/Decimal.h"

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The cadence stored for the article on the line; nullopt when there is none (or it is empty).
// Codes are trimmed. Throws db::DbError.
[[nodiscard]] std::optional<Decimal> GetArticleCadence(DataModule& dm, const QString& article,
                                                       const QString& line);
// Updates the stored row when `stored`, else inserts one. The message to show, empty on success.
[[nodiscard]] QString StoreArticleCadence(DataModule& dm, const QString& article, const QString& line,
                                          const Decimal& cadence, bool stored);

enum class ConfirmField { Quantity, Cadence };
struct ConfirmFailure {
    QString message;
    ConfirmField field;
};
struct ConfirmEntry {
    Decimal quantity;
    Decimal cadence;
};
// The dialog's checks in order: the quantity a number above 0 and not above the residual, the
// cadence a number not below 0 (0: none, the line's cadence holds).
[[nodiscard]] std::optional<ConfirmFailure> CheckConfirmation(const QString& quantityText,
                                                              const QString& cadenceText,
                                                              const Decimal& residual,
                                                              ConfirmEntry* entry = nullptr);

} // namespace quarvo
