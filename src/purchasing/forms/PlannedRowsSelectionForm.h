#pragma once

// The choice of the planned rows of one group to order (TFSELPROP): the operator changes the
// quantities and the "Seleziona" marks, held in memory until applied; "&Genera Ordine" applies
// them and closes when at least one row is selected.

#include "purchasing/StockOutPlanning.h"

#include <QDialog>

#include <vector>

class QLabel;

namespace quarvo {

class PlanningStatusPanel;
class SelectionGrid;

class PlannedRowsSelectionForm : public QDialog {
    Q_OBJECT
public:
    PlannedRowsSelectionForm(PlanningGeneration& generation, QWidget* parent = nullptr);

    // SelezionaProposte: shows the group's rows by delivery date; true when the operator
    // confirmed with rows selected (the changes are then applied in the generation).
    bool SelezionaProposte();

    enum Column { DataCol, CodArtCol, QtaRichCol, QtaCol, SelectCol, DescCol };

private:
    void load();
    void fill();
    void titleClicked(int column);
    void confirm();

    PlanningGeneration& generation_;
    std::vector<PlannedStockOut> rows_;
    SelectionSortColumn sort_ = SelectionSortColumn::DataOut;
    bool descending_ = false;
    SelectionGrid* grid_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QLabel* supplierLabel_ = nullptr;
    PlanningStatusPanel* status_ = nullptr;
};

} // namespace quarvo
