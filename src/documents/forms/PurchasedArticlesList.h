#pragma once

// The purchased-articles register of one customer (TFFCLAR, "Articoli acquistati"): each article
// and description bought with its last net price, quantity and date, by article code; under the
// list the current row's customer, first purchase and totals. A configuration of the list base,
// read only.

#include "app/framework/forms/list/RecordListForm.h"

class QLineEdit;

namespace quarvo {

// Purchased-articles list (TFFCLAR).
class PurchasedArticlesList : public RecordListForm {
    Q_OBJECT
public:
    // An empty code lists the rows written without a customer.
    PurchasedArticlesList(const QString& customer, const QString& name, QWidget* parent = nullptr);

private:
    void showCurrent();

    QLineEdit* customerEdit;
    QLineEdit* firstPurchaseEdit;
    QLineEdit* totalSpendEdit;
    QLineEdit* totalQuantityEdit;
};

// Shows the register of the customer (an empty code: the rows without a customer), modally.
void ShowForCustomer(const QString& customer, const QString& name, QWidget* parent = nullptr);

} // namespace quarvo
