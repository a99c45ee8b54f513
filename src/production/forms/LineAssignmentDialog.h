#pragma once

// The line-assignment dialog of the internal-line assignment: the articles handed over, the
// internal lines to choose from, "Modifica la linea" and "Annulla".

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;

namespace quarvo {

// A row handed to the dialog: the article and the line its requests wait on.
struct AssignedArticle {
    QString codArt;
    QString descArt;
    QString line;
};

// Internal-line assignment dialog (TfrmFPSLineaUpd).
class LineAssignmentDialog : public QDialog {
    Q_OBJECT
public:
    explicit LineAssignmentDialog(QWidget* parent = nullptr);

    // Shows the dialog for `rows`; true when the line was assigned.
    bool ChooseLine(const std::vector<AssignedArticle>& rows, bool modifyMode);

    void accept() override;

private:
    std::vector<AssignedArticle> rows_;
    bool modifyMode_ = false;
    QLabel* headingLabel_;
    QComboBox* lineCombo_;
    QTableWidget* rowsGrid_;
};

} // namespace quarvo
