#pragma once

// The deposit dialog (TFFselQta): the quantity produced and the scrap of the order in production
// of a plan, or, in its direct form "Scarico produzione diretto", the quantity produced of an
// order line without a plan (no scrap). Quantities are taken as typed, above 0 and together not
// above the residual.

#include "app/framework/forms/dialogs/QuantityDialog.h"
#include "app/records/ProductionRecords.h"
#include "production/PlanDeposit.h"

#include <QDate>

#include <optional>

namespace quarvo {

class PlanDepositDialog : public QuantityDialog {
    Q_OBJECT
public:
    // The order line shown under "ORDINE CLIENTE".
    struct OrderShown {
        QString typeDescription;
        QString number;
        QDate date;
        QString article;
        QString articleDescription;
    };
    PlanDepositDialog(const OrderShown& order, const Decimal& residual, bool direct,
                      QWidget* parent = nullptr);

    // The quantity and scrap to deposit on the plan row, nullopt on "&Annulla".
    static std::optional<DepositEntry>
    AskPlanDeposit(const QString& typeDescription, const QString& articleDescription, const Decimal& residual,
                   const records::TFPPRODUZRecord& row, QWidget* parent = nullptr);
    // The quantity produced of an order line, nullopt on "&Annulla".
    static std::optional<Decimal> AskDirectDeposit(const QString& typeDescription,
                                                   const QString& articleDescription, const QString& tipo,
                                                   const QString& number, const QDate& date,
                                                   const QString& article, const Decimal& residual,
                                                   QWidget* parent = nullptr);
    const DepositEntry& entry() const { return entry_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Decimal residual_;
    bool direct_;
    DepositEntry entry_;
    QLineEdit* scrapEdit;
};

} // namespace quarvo
