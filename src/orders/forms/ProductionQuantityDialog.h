#pragma once

// "Seleziona Qta" (TFPICKPROD): the quantity taken from internal production for one order
// line. It starts with the available quantity and refuses a text that is not a number, more than
// is available and more than the line can take.

#include "app/db/Decimal.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class ProductionQuantityDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProductionQuantityDialog(QWidget* parent = nullptr);

    void setFigures(const QString& article, const QString& description, const Decimal& available,
                    const Decimal& assignable);
    Decimal quantity() const { return quantity_; }

    // The quantity confirmed, nullopt on "&Annulla".
    static std::optional<Decimal> PickQuantity(const QString& article, const QString& description,
                                               const Decimal& available, const Decimal& assignable,
                                               QWidget* parent = nullptr);

public slots:
    void accept() override;

private:
    QLabel* articleLabel;
    QLabel* availableLabel;
    QLabel* assignableLabel;
    QLineEdit* quantityEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    Decimal available_;
    Decimal assignable_;
    Decimal quantity_;
};

} // namespace quarvo
