#pragma once

// A plain grid to pick one row of a caller's list.

#include <QDialog>

class QPushButton;
class QTableView;

namespace quarvo {

class QueryTableModel;

// The pick-one-row dialog (TFGENPICK).
class PickDialog : public QDialog {
    Q_OBJECT
public:
    explicit PickDialog(QWidget* parent = nullptr);
    void setModel(QueryTableModel* model);
    QTableView* grid() const { return DBGrid1; }
    int currentRow() const;

    // Shows the caller's opened list; true on "&Seleziona" with `row` the chosen row of the model.
    static bool PickRow(QueryTableModel* model, int& row);

private:
    QTableView* DBGrid1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

} // namespace quarvo
