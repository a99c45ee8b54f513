#pragma once

// The quantity dialog: "&Conferma" accepts only a number written with "." ("Qta errata !").

#include "app/db/Decimal.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

// The quantity dialog (TFGETQTA).
class QuantityDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuantityDialog(QWidget* parent = nullptr);

    // The label above the edit and the quantity proposed (selected in the edit).
    void setQuantity(const QString& label, const Decimal& quantity);
    Decimal quantity() const { return quantity_; }

    // The quantity typed on "&Conferma", nullopt on "&Annulla".
    static std::optional<Decimal> AskQuantity(const QString& label, const Decimal& quantity);

public slots:
    void accept() override;

private:
    QLabel* promptLabel;
    QLineEdit* quantityEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    Decimal quantity_;
};

} // namespace quarvo
