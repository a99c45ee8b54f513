#pragma once

// "Piano Produzione per Centro " (TFFPianoCentro): the machine rows of one order of a work
// centre's plan, read-only, with the order's head above them.

#include "app/db/Row.h"

#include <QDialog>

namespace quarvo {

class DataGrid;

class CentreOrderView : public QDialog {
    Q_OBJECT
public:
    explicit CentreOrderView(QWidget* parent = nullptr);

    // Shows the machine rows of `order` (its FPPRODUZ row) on the machines of `centre` modally.
    void ShowCentreOrder(const QString& centre, const QString& customerName, const db::Row& order,
                         const QString& articleDescription);

    DataGrid* grid() const { return grid_; }

private:
    DataGrid* grid_;
};

} // namespace quarvo
