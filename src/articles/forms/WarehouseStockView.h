#pragma once

// The stock of every article in one warehouse (TFGiacxMag opened on a warehouse): the balances
// of SALDIMAG for the warehouse's code and type, with the available quantity. Read only.

#include <QDialog>

class QLabel;
class QPushButton;

namespace quarvo {

class DataGrid;

// Stock per warehouse (TFGiacxMag), on one warehouse.
class WarehouseStockView : public QDialog {
    Q_OBJECT
public:
    WarehouseStockView(const QString& code, const QString& description, const QString& type,
                       const QString& plant, QWidget* parent = nullptr);

    DataGrid* grid() const { return stockGrid; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString code_;
    QString type_;
    DataGrid* stockGrid;
    QLabel* warehouseLabel;
    QPushButton* closeButton;
};

// Shows the stock of the warehouse (code, description, type, plant), modally.
void ShowGiacenzeMagazzino(const QString& code, const QString& description, const QString& type,
                           const QString& plant, QWidget* parent = nullptr);

} // namespace quarvo
