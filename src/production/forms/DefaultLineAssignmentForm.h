#pragma once

// "ASSEGNAZIONE LINEA INTERNA AD ARTICOLI": the articles whose requests wait on "LI-DEFAULT",
// several selected at once and handed to the line-assignment dialog, which gives them an
// internal line.

#include "app/framework/forms/gridedit/GridEditForm.h"
#include "production/forms/LineAssignmentDialog.h"

class QPushButton;

namespace quarvo {

// Internal-line assignment form (TfrmFPSLinea).
class DefaultLineAssignmentForm : public GridEditForm {
    Q_OBJECT
public:
    explicit DefaultLineAssignmentForm(QWidget* parent = nullptr);

    // Mode 1: assign.
    void SetAssignMode() { assignMode_ = 1; }
    // The selected rows, in the order of the selection.
    std::vector<AssignedArticle> selectedRows() const;
    // "Modifica i selezionati": the selected rows to the assignment dialog.
    void modifySelected();

protected:
    void onShown() override;
    void afterMainOpened() override;
    void masterRowActivated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    int assignMode_ = 1;
    int topRow_ = 0;
    QPushButton* modifySelectedButton_;
    LineAssignmentDialog* dialog_;
};

// The form from the schedule (or the menu): shown in assign mode, then released.
void ShowDefaultLineAssignment(QWidget* parent = nullptr);

} // namespace quarvo
