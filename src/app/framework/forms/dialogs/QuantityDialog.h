#pragma once

// The quantity dialog: "&Conferma" accepts only a number written with "." ("Qta errata !").

#include "app/db/Decimal.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLayout;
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

protected:
    // For a dialog built on this one: its own rows go into the layout before the bar of
    // buttons, its own checks into accept(), which ends with acceptQuantity().
    QLineEdit* quantityField() const { return quantityEdit; }
    QLabel* promptField() const { return promptLabel; }
    QPushButton* confirmField() const { return confirmButton; }
    QPushButton* cancelField() const { return cancelButton; }
    // Inserts `row` above the quantity or under it (above the bar of buttons), after the rows
    // inserted there before.
    void addRow(QLayout* row, bool aboveQuantity = false);
    void acceptQuantity(const Decimal& quantity);

private:
    QLabel* promptLabel;
    QLineEdit* quantityEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    Decimal quantity_;
};

} // namespace quarvo
