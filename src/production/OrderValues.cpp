/*
 * Builds the number formats of the production values and applies them, to values in hand or to
 * typed text. The Read functions parse with a format and then call the matching Check, so both
 * kinds of value meet the same limits; an output pointer is written only on success. The
 * cycle-time limits are derived from CadenceFormat, so a change to its decimals or bound moves
 * them too.
 */
#include "production/OrderValues.h"

#include "app/util/Literal.h"

#include <limits>

namespace quarvo {

NumberFormat CadenceFormat() {
    return NumberFormat::numeric(10, 4).nonNegative();
}

// Negatives pass this format, so the checks settle the sign: CheckQuantityToProduce wants more
// than 0, CheckStoredQuantityToProduce adds nonNegative().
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
    // Tested ahead of the format: 200,000,000 against a residual of 50 is answered with the
    // residual, not with the bound of 99,999,999.9999.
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

NumberFormat RequestQuantityFormat() {
    return NumberFormat::numeric(15, 4);
}

// Returns the field's message bare, as StoredRequestRefusal puts the request and its order in
// front.
std::optional<QString> CheckStoredRequestQuantity(const Decimal& quantity) {
    if (const QString fit = NumberFitError(RequestQuantityCaption, quantity, RequestQuantityFormat());
        !fit.isEmpty())
        return fit;
    return std::nullopt;
}

QString StoredRequestRefusal(const QString& request, const QString& article, const QString& order,
                             const QString& refusal) {
    return S("Richiesta ") + request.trimmed() + S(" (") + article.trimmed() +
           S(") dell'ordine di produzione ") + order.trimmed() + S(": ") + refusal;
}

QString StoredOrderRefusal(const QString& orderNumber, const QString& refusal) {
    return S("Ordine di produzione ") + orderNumber.trimmed() + S(": ") + refusal;
}

std::optional<QString> ReadQuantityToProduce(const QString& text, const Decimal& residual,
                                             Decimal* quantity) {
    const QString refused = S("Qtà da Produrre Non Corretta:");
    if (text.trimmed().isEmpty()) return refused + QuantityToProduceCaption + S(": valore mancante");
    // Read with the field's decimals, then checked as the services check it: the same value gets
    // the same words from both. What the exact numbers cannot hold is refused by the field's
    // own bound, never the storage's.
    NumberFormat read = QuantityToProduceFormat();
    // Widened so that a number above the field's bound is still read and reaches
    // CheckQuantityToProduce, where the residual is compared first.
    read.maxUnits = std::numeric_limits<std::int64_t>::max();
    const TypedNumber typed = ReadTypedNumber(QuantityToProduceCaption, text, read);
    // Refused even by the widened format: read again with the field's own one, for the error text
    // alone.
    if (!typed.ok())
        return refused + ReadTypedNumber(QuantityToProduceCaption, text, QuantityToProduceFormat()).error;
    if (auto refusal = CheckQuantityToProduce(typed.value, residual)) return refusal;
    if (quantity) *quantity = typed.value;
    return std::nullopt;
}

namespace {

// 3600 seconds or 60 minutes an hour.
Decimal perHour(CycleTimeUnit unit) {
    return Decimal(unit == CycleTimeUnit::Seconds ? 3600 : 60);
}

constexpr int CycleTimeDecimals = 6;

NumberFormat cycleTimeFormat(CycleTimeUnit unit) {
    NumberFormat f = NumberFormat::numeric(18, CycleTimeDecimals).nonNegative();
    // The bound comes from the longest time, not from the 18 digits: 36,000,000 seconds at 6
    // decimals is 36,000,000,000,000 units.
    f.maxUnits = CycleTimeMaximum(unit).withScale(CycleTimeDecimals).units();
    return f;
}

} // namespace

Decimal CycleTimeMinimum(CycleTimeUnit unit) {
    // The cadence is cut to its decimals: it stays within the bound while the time is above
    // 3600 (or 60) / (bound + its least step).
    const Decimal step = Decimal::fromUnits(1, CadenceFormat().decimals);
    // For seconds, 3600 / (999,999.9999 + 0.0001) is 0.0036, whose cadence of 1,000,000 is just
    // over the bound; one step more, 0.003601, gives 999,722.2993. For minutes the edge is 0.00006
    // and the minimum 0.000061.
    const Decimal edge =
        Decimal::divide(perHour(unit), CadenceFormat().limit() + step, CycleTimeDecimals + 6);
    return (edge.truncate(CycleTimeDecimals) + Decimal::fromUnits(1, CycleTimeDecimals)).normalized();
}

// 3600 / 0.0001 gives 36,000,000 seconds, 60 / 0.0001 gives 600,000 minutes; one second more and
// the cadence is cut to 0.
Decimal CycleTimeMaximum(CycleTimeUnit unit) {
    // The longest time whose cadence, cut, is still its least step.
    return (perHour(unit) / Decimal::fromUnits(1, CadenceFormat().decimals)).normalized();
}

std::optional<QString> CheckCycleTime(const QString& caption, const Decimal& time, CycleTimeUnit unit) {
    if (const QString fit = NumberFitError(caption, time, cycleTimeFormat(unit)); !fit.isEmpty()) return fit;
    // 0 is let through, as it gives no cadence; the upper limit is already part of the format
    // above.
    if (!time.isZero() && time < CycleTimeMinimum(unit))
        return caption + S(": numero troppo piccolo (minimo ") +
               CycleTimeMinimum(unit).withScale(CycleTimeDecimals).toString() + S(")");
    return std::nullopt;
}

TypedNumber ReadCycleTime(const QString& caption, const QString& text, CycleTimeUnit unit) {
    TypedNumber typed = ReadTypedNumber(caption, text, cycleTimeFormat(unit));
    // A time that reads well but is too short has its refusal put in `error`, where the reading
    // errors are.
    if (typed.ok())
        if (auto refusal = CheckCycleTime(caption, typed.value, unit)) typed.error = *refusal;
    return typed;
}

std::optional<QString> ReadOrderCadence(const QString& text, Decimal* cadence) {
    const TypedNumber typed = ReadTypedNumber(OrderCadenceCaption, text, OrderCadenceFormat());
    if (!typed.ok()) return S("Cadenza non Corretta:") + typed.error;
    if (auto refusal = CheckOrderCadence(typed.value)) return refusal;
    if (cadence) *cadence = typed.value;
    return std::nullopt;
}

} // namespace quarvo
