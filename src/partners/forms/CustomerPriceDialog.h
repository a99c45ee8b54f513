#pragma once

// The dialog of one customer price row (Form5, caption "listino cliente"): the row's price,
// discounts and validity beside the article's own cost and prices, with the net price and the
// price with VAT worked out while typing. Editing writes the row in the open transaction, or at
// once without one; a write that fails keeps the dialog open.

#include "partners/CustomerPrices.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace quarvo {

// Customer price row dialog (Form5).
class CustomerPriceDialog : public QDialog {
    Q_OBJECT
public:
    explicit CustomerPriceDialog(QWidget* parent = nullptr);

    // Edits the existing row; true when it was written and the dialog confirmed. A missing or
    // unreadable row: "Errore di riposizionamento 01", false.
    bool EditPrezzoCliente(const QString& customer, const QString& article, const QString& currency);
    // Shows the row without the possibility to confirm: false when it is missing ("Listino
    // assente !") or cannot be read ("Errore lettura FART4:" + cause), else whether it ended OK.
    bool ShowPrezzoCliente(const QString& customer, const QString& article, const QString& currency);

    void accept() override;

private:
    QLineEdit* numberEdit(const QString& name);
    QDateEdit* dateEdit(const QString& name);
    void prepare(const QString& customer, const QString& article);
    void showRow(bool editable);
    CustomerPriceRow typedRow() const;
    void recalc();
    bool confirmed();
    void focus(CustomerPriceField field);

    CustomerPriceRow row_;
    Decimal vatRate_;
    QLineEdit* articleCodeEdit;
    QLineEdit* articleDescriptionEdit;
    QLineEdit* currencyEdit;
    QLineEdit* costBox;
    QLineEdit* markupBox;
    QLineEdit* markedUpPriceBox;
    QLineEdit* listPriceBox;
    QLineEdit* priceEdit;
    QLineEdit* discountEdits[4];
    QDateEdit* validFromEdit;
    QDateEdit* validToEdit;
    QLineEdit* netPriceBox;
    QLineEdit* vatRateBox;
    QLineEdit* grossPriceBox;
    QPushButton* confirmButton;
};

// One-off dialogs for the callers: each creates the dialog ("Form5 CREATION ERROR:" + cause and
// false when it cannot) and releases it after.
bool EditPrezzoCliente(const QString& customer, const QString& article, const QString& currency,
                       QWidget* parent = nullptr);
bool ShowPrezzoCliente(const QString& customer, const QString& article, const QString& currency,
                       QWidget* parent = nullptr);

} // namespace quarvo
