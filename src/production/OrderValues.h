#pragma once

// The values of a production order as the operator confirms them: the quantity to produce and
// the order's own cadence. One check for each, used by the confirmation dialogs and by the
// services that insert or plan the order, so that a service refuses what its dialog refuses,
// with the same words. No widgets.

#include "app/db/Decimal.h"
#include "app/util/NumberInput.h"

#include <QString>

#include <optional>

namespace quarvo {

inline const QString QuantityToProduceCaption = QStringLiteral("Qta Da Produrre");
inline const QString OrderCadenceCaption = QStringLiteral("Cadenza ( Pz/Ora)");
// What the two boxes hold: the quantity as the order lines keep it; the cadence never below 0.
[[nodiscard]] NumberFormat QuantityToProduceFormat();
[[nodiscard]] NumberFormat OrderCadenceFormat();

// The quantity to produce: above 0 ("Qta da Produrre Non Corretta: 0 !!") and not above the
// residual of the customer-order line ("Qta da Produrre > di quella residua dell' ordine !!").
[[nodiscard]] std::optional<QString> CheckQuantityToProduce(const Decimal& quantity, const Decimal& residual);
// The order's cadence in pieces an hour: not below 0 (0: the line's holds), within what the
// column holds. The message names the field.
[[nodiscard]] std::optional<QString> CheckOrderCadence(const Decimal& cadence);

// The texts typed into the two boxes, read by the rule of typed numbers and checked as above.
[[nodiscard]] std::optional<QString> ReadQuantityToProduce(const QString& text, const Decimal& residual,
                                                           Decimal* quantity = nullptr);
[[nodiscard]] std::optional<QString> ReadOrderCadence(const QString& text, Decimal* cadence = nullptr);

} // namespace quarvo
