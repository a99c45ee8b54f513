#pragma once

// The planning of supplier orders from the planned stock-outs (TFGenOrd): one line per order
// type and supplier; "&Genera  Ordine" lets the operator choose the group's rows and generates
// the supplier order, or the production orders of type "XOP"; the two prints list the planned
// rows with and without a supplier.

#include "purchasing/StockOutPlanning.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;

namespace quarvo {

class DataGrid;
class PlanningStatusPanel;

class StockOutPlanningForm : public QDialog {
    Q_OBJECT
public:
    explicit StockOutPlanningForm(QWidget* parent = nullptr);
    ~StockOutPlanningForm() override;

    // ShowPianificazioneOrdini: shows the planning modally; what it generated, nullopt when the
    // operator closed it without generating. The first call reads the planning status, later
    // ones only empty its box.
    std::optional<GeneratedOrder> ShowPianificazioneOrdini(bool firstCall);

    // The generation of the current group, as "&Genera  Ordine" runs it.
    void generate();

private:
    bool load();
    void currentChanged();
    void print(bool assigned);

    GridSortState sort_;
    std::optional<GeneratedOrder> generated_;
    DataGrid* grid_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QPushButton* generateButton_ = nullptr;
    QPushButton* printAssignedButton_ = nullptr;
    QPushButton* printUnassignedButton_ = nullptr;
    PlanningStatusPanel* status_ = nullptr;
};

} // namespace quarvo
