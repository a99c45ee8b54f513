#pragma once

// The purchased-articles register of one customer (TFFCLAR, "Articoli acquistati"): each article
// and description bought with its last net price, quantity and date; under the list the current
// row's customer, first purchase and totals.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace quarvo {

class DataGrid;

class PurchasedArticlesList : public QDialog {
    Q_OBJECT
public:
    PurchasedArticlesList(const QString& customer, const QString& name, QWidget* parent = nullptr);

    DataGrid* grid() const { return articlesGrid; }
    // Reads the customer's rows again, by article code.
    void reload();

private:
    void showCurrent();

    QString customer_;
    DataGrid* articlesGrid;
    QLineEdit* customerEdit;
    QLineEdit* firstPurchaseEdit;
    QLineEdit* totalSpendEdit;
    QLineEdit* totalQuantityEdit;
    QPushButton* exitButton;
};

// Shows the register of the customer (an empty code: the rows without a customer), modally.
void ShowForCustomer(const QString& customer, const QString& name, QWidget* parent = nullptr);

} // namespace quarvo
