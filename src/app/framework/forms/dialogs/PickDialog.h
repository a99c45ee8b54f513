#pragma once

// A plain grid to pick one row of a caller's list.

#include <QDialog>

#include <optional>

class QPushButton;
class QTableView;

namespace quarvo {

class QueryTableModel;

// The pick-one-row dialog (TFGENPICK).
class PickDialog : public QDialog {
    Q_OBJECT
public:
    explicit PickDialog(QWidget* parent = nullptr);
    // The caller's opened list; the first row becomes the current one.
    void setModel(QueryTableModel* model);
    // The current row of the model, -1 when none.
    int currentRow() const;

    // Shows the caller's opened list: the chosen row of the model on "&Seleziona", nullopt on
    // "&Annulla" or when no row is current.
    static std::optional<int> PickRow(QueryTableModel* model);

private:
    QTableView* rowsView;
    QPushButton* selectButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
