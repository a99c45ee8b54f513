#pragma once

// "Sconto per Fornitore" (TFFSCFORN): raises the last list prices of all the links of one
// supplier by a percentage, stamping a purchase date, and optionally carries the new costs into
// the articles. Opened by the links list of a supplier ("Aumenta &Listino").

#include "app/framework/forms/lookup/LookupForm.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quarvo {

class SupplierPriceIncreaseDialog : public QDialog {
    Q_OBJECT
public:
    // The supplier picker of the partners' forms, set where the program is put together;
    // without it the "..." opens nothing and the code is typed.
    using Picker = std::function<std::optional<LookupChoice>(QWidget* parent)>;
    static void setSupplierPicker(Picker pick);

    // An empty supplier lets the operator choose one.
    SupplierPriceIncreaseDialog(const QString& supplier, const QString& name, QWidget* parent = nullptr);
    ~SupplierPriceIncreaseDialog() override;

    void apply();
    void refreshArticles();
    void pickSupplier();

private:
    QLineEdit* supplierEdit;
    QToolButton* supplierButton;
    QLineEdit* supplierName;
    QLineEdit* percentEdit;
    QLineEdit* dateEdit;
    QPushButton* applyButton;
    QPushButton* cancelButton;
    QPushButton* refreshButton;
};

// Shows the dialog modally.
void ShowAumentoListino(const QString& supplier, const QString& name, QWidget* parent = nullptr);

} // namespace quarvo
