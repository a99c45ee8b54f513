#pragma once

// The values of production as the operator confirms them: the quantity to produce and the
// cadences and minutes the planners compute with. One check for each, used by the confirmation
// dialogs and cards and by the services that insert or plan, so that a service refuses what its
// window refuses, with the same words; the planners check the values they read with the same
// rules, so that one stored before the checks is named rather than planned wrong. No widgets.

#include "app/db/Decimal.h"
#include "app/util/NumberInput.h"

#include <QString>

#include <optional>

namespace quarvo {

// The largest values the planners' computations hold. Exact decimals keep 18 digits, the
// decimals their operands need included:
// - a cadence in pieces an hour (one bound for an order's, a line's and a work phase's): the line
//   planner multiplies it by the hours of a calendar segment kept to 10 decimals, and a segment
//   lasts at most 24 hours: 999,999.9999 leaves that product well inside the 18 digits (the
//   work-centre scheduler only divides by it);
// - a quantity to produce: the line planner takes slots of 6 decimals off it and the work-centre
//   scheduler turns it into minutes (x 60 / a cadence as small as 0.0001): 99,999,999.9999 (the
//   line schedule's requests are worked out at their column's decimals, with a bound of their
//   own below);
// - the minutes of a machine's re-setup, booked as whole minutes on a 32-bit counter:
//   999,999,999.9999.
[[nodiscard]] NumberFormat CadenceFormat();
[[nodiscard]] NumberFormat QuantityToProduceFormat();
[[nodiscard]] NumberFormat PlanMinutesFormat();

inline const QString QuantityToProduceCaption = QStringLiteral("Qta Da Produrre");
inline const QString OrderCadenceCaption = QStringLiteral("Cadenza ( Pz/Ora)");
// The order's cadence: a cadence, never below 0 (0: the line's holds).
[[nodiscard]] NumberFormat OrderCadenceFormat();

// The quantity to produce: above 0 ("Qta da Produrre Non Corretta: 0 !!"), not above the
// residual of the customer-order line ("Qta da Produrre > di quella residua dell' ordine !!") and
// within what the planners hold. The message names the field.
[[nodiscard]] std::optional<QString> CheckQuantityToProduce(const Decimal& quantity, const Decimal& residual);
// The order's cadence in pieces an hour: not below 0 (0: the line's holds), within what the
// planners hold. The message names the field.
[[nodiscard]] std::optional<QString> CheckOrderCadence(const Decimal& cadence);
// A quantity of a production order as it is stored: not below 0 (an order whose quantity went to
// internal production may hold 0), within what the planners hold.
[[nodiscard]] std::optional<QString> CheckStoredQuantityToProduce(const Decimal& quantity);
// The quantity of a request of the line schedule (what an order's bill asks of a component, at its
// column's 4 decimals; a negative use of the bill gives a negative one, which needs no coverage):
// at most 99,999,999,999.9999 either way, the most the coverage run works out a share of exactly
// (the request procedure refuses to make a larger one). The message names the field.
inline const QString RequestQuantityCaption = QStringLiteral("Qta.Rich.");
[[nodiscard]] NumberFormat RequestQuantityFormat();
[[nodiscard]] std::optional<QString> CheckStoredRequestQuantity(const Decimal& quantity);
// How the coverage run names a stored request whose quantity it refuses: "Richiesta LI 57 (C300)
// dell'ordine di produzione LM 12: " and the field's message.
[[nodiscard]] QString StoredRequestRefusal(const QString& request, const QString& article,
                                           const QString& order, const QString& refusal);
// How a planner names a stored production order whose value it refuses:
// "Ordine di produzione XOP1: " and the field's message.
[[nodiscard]] QString StoredOrderRefusal(const QString& orderNumber, const QString& refusal);
// What a planner says of an order whose values, together, go beyond what its computations hold.
inline const QString ValuesBeyondPlanningMessage =
    QStringLiteral("quantità per distinta base e cadenze oltre i limiti di calcolo della pianificazione !");

// A cycle time per piece, typed in the seconds or minutes box beside a cadence (of a line or work
// centre, an order, a work phase): it only works out the cadence (3600 / seconds, 60 / minutes,
// cut to 4 decimals), so it takes at most 6 decimals and, when not 0, only what gives a cadence
// above 0 within the cadence's bound: from CycleTimeMinimum (a cadence just below the bound) to
// CycleTimeMaximum (a cadence of 0.0001). 0 gives no cadence.
enum class CycleTimeUnit { Seconds, Minutes };
[[nodiscard]] Decimal CycleTimeMinimum(CycleTimeUnit unit);
[[nodiscard]] Decimal CycleTimeMaximum(CycleTimeUnit unit);
// The check of such a time; the message names the field `caption`.
[[nodiscard]] std::optional<QString> CheckCycleTime(const QString& caption, const Decimal& time,
                                                    CycleTimeUnit unit);
// The text typed into such a box, read by the rule of typed numbers and checked as above.
[[nodiscard]] TypedNumber ReadCycleTime(const QString& caption, const QString& text, CycleTimeUnit unit);

// The texts typed into the two boxes, read by the rule of typed numbers and checked as above.
[[nodiscard]] std::optional<QString> ReadQuantityToProduce(const QString& text, const Decimal& residual,
                                                           Decimal* quantity = nullptr);
[[nodiscard]] std::optional<QString> ReadOrderCadence(const QString& text, Decimal* cadence = nullptr);

} // namespace quarvo
