#pragma once

// A plain grid to pick one row of a caller's list.

#include <QDialog>

class QPushButton;
class QTableView;

namespace quarvo {

class TQTableModel;

class TFGENPICK : public QDialog {
    Q_OBJECT
public:
    explicit TFGENPICK(QWidget* parent = nullptr);
    void setModel(TQTableModel* model);
    QTableView* grid() const { return DBGrid1; }
    int currentRow() const;

    // Shows the caller's opened list; true on "&Seleziona" with `row` the chosen row of the model.
    static bool PickRow(TQTableModel* model, int& row);

private:
    QTableView* DBGrid1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

} // namespace quarvo
