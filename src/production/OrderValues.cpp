#include "production/OrderValues.h"

#include "app/util/Literal.h"

namespace quarvo {

NumberFormat CadenceFormat() {
    return NumberFormat::numeric(10, 4).nonNegative();
}

NumberFormat QuantityToProduceFormat() {
    return NumberFormat::numeric(12, 4);
}

NumberFormat PlanMinutesFormat() {
    return NumberFormat::numeric(13, 4).nonNegative();
}

NumberFormat OrderCadenceFormat() {
    return CadenceFormat();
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

std::optional<QString> CheckStoredQuantityToProduce(const Decimal& quantity) {
    if (const QString fit =
            NumberFitError(QuantityToProduceCaption, quantity, QuantityToProduceFormat().nonNegative());
        !fit.isEmpty())
        return S("Qtà da Produrre Non Corretta:") + fit;
    return std::nullopt;
}

QString StoredOrderRefusal(const QString& orderNumber, const QString& refusal) {
    return S("Ordine di produzione ") + orderNumber.trimmed() + S(": ") + refusal;
}

std::optional<QString> ReadQuantityToProduce(const QString& text, const Decimal& residual,
                                             Decimal* quantity) {
    // Read as the box holds it, then checked as the services check it: the same value gets the
    // same words from both.
    const TypedNumber typed = ReadTypedNumber(QuantityToProduceCaption, text, NumberFormat::numeric(18, 4));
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
