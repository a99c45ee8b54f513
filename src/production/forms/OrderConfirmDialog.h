#pragma once

// The confirmation of an order line entering a production plan (TCONFORD): the order line shown,
// the quantity to produce asked (at most the residual), and the cadence of the article on the
// line with its cycle time in seconds and in minutes (each box recomputes the other two), kept
// for the article and line when it is not 0.

#include "app/framework/forms/dialogs/QuantityDialog.h"
#include "production/OrderConfirmation.h"
#include "production/ProductionPlan.h"

#include <optional>

namespace quarvo {

class CycleTimeBoxes;

class OrderConfirmDialog : public QuantityDialog {
    Q_OBJECT
public:
    OrderConfirmDialog(const QString& line, const PendingOrderLine& order, QWidget* parent = nullptr);

    // The quantity to produce and the cadence (0: none given), nullopt on "&Annulla".
    static std::optional<ConfirmEntry>
    ConfirmProductionOrder(const QString& line, const PendingOrderLine& order, QWidget* parent = nullptr);
    const ConfirmEntry& entry() const { return entry_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString line_;
    PendingOrderLine order_;
    bool cadenceStored_ = false;
    CycleTimeBoxes* paceBoxes_ = nullptr;
    ConfirmEntry entry_;
    QLineEdit* cadenceEdit;
    QLineEdit* secondsEdit;
    QLineEdit* minutesEdit;
};

} // namespace quarvo
