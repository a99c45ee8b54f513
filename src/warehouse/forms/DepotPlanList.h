#pragma once

// The list of the open monthly depot supply plans (TFFSHOWPM): of every customer or of one, to
// open a plan in the editor, close (delete) it or make a new one; or, for the delivery-note
// editor, the open plans of one depot to pick from.

#include "app/framework/forms/list/RecordListForm.h"
#include "app/records/ProductionRecords.h"

#include <optional>

class QLabel;
class QShowEvent;

namespace quarvo {

class DepotPlanList : public RecordListForm {
    Q_OBJECT
public:
    // Browsing: `customer` empty lists every customer's plans. Selecting: the plans of `depot`.
    DepotPlanList(BrowseMode mode, const QString& customer, const QString& customerName, const QString& depot,
                  QWidget* parent = nullptr);

    // "&Visualizza  Selezionata", "Chiudi &Selezionata", "&Nuova Pianifica (INS)".
    void viewSelected();
    void closeSelected();
    void newPlan();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showCustomer();

    QString customer_;
    bool opened_ = false;
    QLabel* rowCustomer;
};

// BrowsePianifiche: the list of the customer's plans (every customer's when the code is blank).
void BrowsePianifiche(const QString& customer, const QString& customerName, QWidget* parent = nullptr);
// SelectPianificaDeposito: the head of the plan of `depot` the operator picked, nullopt when none.
std::optional<records::TFTESTPMRecord> SelectPianificaDeposito(const QString& depot,
                                                               QWidget* parent = nullptr);

} // namespace quarvo
