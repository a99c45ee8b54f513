#pragma once

// The change of one stock movement (TFMFMOVI), "Modifica Movimento": the new quantity (and the
// document number) of the movement, carried into the stock of its warehouse in the same
// transaction. The document the movement came from is not changed: the dialog says so.

#include "warehouse/StockMovements.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace quarvo {

class MovementChangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit MovementChangeDialog(QWidget* parent = nullptr);

    // Shows the movement; true when closed with "&Conferma". A movement that cannot be read
    // shows "Errore di riposizionamento 01" and gives false.
    bool EditMovement(int transaction, int sequence, int causalStep);

    void accept() override;

private:
    MovementKey key_;
    Decimal oldQuantity_;
    QLabel* documentTypeLabel;
    QLineEdit* numberEdit;
    QLabel* dateLabel;
    QLabel* partyLabel;
    QLabel* articleLabel;
    QLineEdit* quantityEdit;
    QLabel* warehouseLabel;
    QLabel* registrationLabel;
};

} // namespace quarvo
