#pragma once

// The deposit of the order in production of a plan: the quantity produced and the scrap, checked
// as typed, then written on the plan row (settled "S" once nothing is left) and on the customer
// order line it comes from (QTAESE). No stock movement is posted by this road. No widgets.

#include "app/db/Decimal.h"

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The fields of the deposit dialog, for the focus of a refusal.
enum class DepositField { Quantity, Scrap };
struct DepositFailure {
    QString message;
    DepositField field;
    bool resetToResidual = false; // the quantity goes back to the residual
};

struct DepositEntry {
    Decimal quantity;
    Decimal scrap;
};

// The dialog's checks in order: the scrap (when asked) a number not below 0, the quantity a
// number above 0, both together not above the residual.
[[nodiscard]] std::optional<DepositFailure> CheckDeposit(const QString& quantityText,
                                                         const QString& scrapText, bool scrapAsked,
                                                         const Decimal& residual,
                                                         DepositEntry* entry = nullptr);

// The plan row the deposit is for.
struct PlanRowKey {
    QString line;
    QString tipOrdP;
    QString numOrdP;
};

struct DepositOutcome {
    QString error;   // the deposit was not written
    QString warning; // written, the realigned mark not stored
    bool settled = false;
    bool ok() const { return error.isEmpty(); }
    static DepositOutcome failure(QString error) {
        DepositOutcome out;
        out.error = std::move(error);
        return out;
    }
};

// Writes the deposit: the plan row is read again under lock and the deposit refused when it no
// longer fits its residual (another workstation deposited meanwhile) or the row is settled or
// gone; the order line is read under lock too. Then the row's executed and scrapped quantities
// grow, it is settled when nothing is left, the order line's QTAESE grows by the quantity and the
// plan is stored as realigned. In the open transaction or in one of its own, all or nothing.
[[nodiscard]] DepositOutcome DepositOnPlan(DataModule& dm, const PlanRowKey& row, const DepositEntry& entry);

inline const QString DepositAboveResidual =
    QStringLiteral("Valore qta non corretto :Qta da Versare>Qta Residua");
inline const QString DepositOnlyOnFirstRow =
    QStringLiteral("---Versamento possibile solo---\r\nper la commessa in produzione !");
inline const QString DepositCancelled = QStringLiteral("Versamento Produzione Annullato!!");

} // namespace quarvo
