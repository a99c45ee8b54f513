#include "production/OrderValues.h"

#include "app/util/Literal.h"

namespace quarvo {

NumberFormat QuantityToProduceFormat() {
    return NumberFormat::numeric(18, 4);
}

NumberFormat OrderCadenceFormat() {
    return NumberFormat::numeric(18, 4).nonNegative();
}

std::optional<QString> CheckQuantityToProduce(const Decimal& quantity, const Decimal& residual) {
    if (quantity <= Decimal(0)) return S("Qta da Produrre Non Corretta: 0 !!");
    if (quantity > residual) return S("Qta da Produrre > di quella residua dell' ordine !!");
    if (const QString fit = NumberFitError(QuantityToProduceCaption, quantity, QuantityToProduceFormat());
        !fit.isEmpty())
        return S("Qtà da Produrre Non Corretta:") + fit;
    return std::nullopt;
}

std::optional<QString> CheckOrderCadence(const Decimal& cadence) {
    if (const QString fit = NumberFitError(OrderCadenceCaption, cadence, OrderCadenceFormat());
        !fit.isEmpty())
        return S("Cadenza non Corretta:") + fit;
    return std::nullopt;
}

std::optional<QString> ReadQuantityToProduce(const QString& text, const Decimal& residual,
                                             Decimal* quantity) {
    const TypedNumber typed = ReadTypedNumber(QuantityToProduceCaption, text, QuantityToProduceFormat());
    if (!typed.ok() || text.trimmed().isEmpty())
        return S("Qtà da Produrre Non Corretta:") +
               (typed.ok() ? QuantityToProduceCaption + S(": valore mancante") : typed.error);
    if (auto refusal = CheckQuantityToProduce(typed.value, residual)) return refusal;
    if (quantity) *quantity = typed.value;
    return std::nullopt;
}

std::optional<QString> ReadOrderCadence(const QString& text, Decimal* cadence) {
    const TypedNumber typed = ReadTypedNumber(OrderCadenceCaption, text, OrderCadenceFormat());
    if (!typed.ok()) return S("Cadenza non Corretta:") + typed.error;
    if (auto refusal = CheckOrderCadence(typed.value)) return refusal;
    if (cadence) *cadence = typed.value;
    return std::nullopt;
}

} // namespace quarvo
