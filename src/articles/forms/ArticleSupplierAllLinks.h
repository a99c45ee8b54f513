#pragma once

// Every supplier-article link of every supplier (TFFLegForArt), "Legami Articoli-Fornitori",
// read-only, with the supplier's name, the article's description and the last purchase of the
// current row below the grid. Links whose article or supplier is gone are not listed.

#include "app/framework/forms/list/RecordListForm.h"

class QLineEdit;

namespace quarvo {

class ArticleSupplierAllLinks : public RecordListForm {
    Q_OBJECT
public:
    explicit ArticleSupplierAllLinks(QWidget* parent = nullptr);

private:
    void showCurrent();

    QLineEdit* supplierName = nullptr;
    QLineEdit* articleDescription = nullptr;
    QLineEdit* lastPurchase = nullptr;
};

// The main menu's "Legami Fornitori -Articoli".
void BrowseLegami(QWidget* parent = nullptr);

} // namespace quarvo
