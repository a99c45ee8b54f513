#pragma once

// "Modifica dati ordine" (TFDATAQTA): one date and one quantity of an order line, edited by the
// backlog and the open orders. "&Conferma" refuses a date that does not read as dd/mm/yyyy
// ("data errata !") and then a quantity that is not a number ("Quantita' errata !").

#include "app/db/Decimal.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <optional>
#include <utility>

class QLineEdit;
class QPushButton;

namespace quarvo {

struct DateQuantity {
    QDate date;
    Decimal qty;
};

class DateQuantityDialog : public QDialog {
    Q_OBJECT
public:
    explicit DateQuantityDialog(QWidget* parent = nullptr);

    void setValues(const QString& caption, const QDate& date, const Decimal& qty);
    DateQuantity values() const { return values_; }
    // A further check of the quantity on confirmation: the refusal to show, empty when taken.
    void setQuantityCheck(std::function<QString(const Decimal&)> check) { quantityCheck_ = std::move(check); }

    // Both values on confirmation, nullopt on "&Annulla".
    static std::optional<DateQuantity> EditDateQty(const QString& caption, const QDate& date,
                                                   const Decimal& qty, QWidget* parent = nullptr,
                                                   std::function<QString(const Decimal&)> quantityCheck = {});

public slots:
    void accept() override;

private:
    QLineEdit* dateEdit;
    QLineEdit* quantityEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    DateQuantity values_;
    std::function<QString(const Decimal&)> quantityCheck_;
};

} // namespace quarvo
