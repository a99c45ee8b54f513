#pragma once

// Every supplier-article link of every supplier (TFFLegForArt), "Legami Articoli-Fornitori",
// read-only, with the supplier's name, the article's description and the last purchase of the
// current row below the grid. Links whose article or supplier is gone are not listed.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace quarvo {

class DataGrid;

class ArticleSupplierAllLinks : public QDialog {
    Q_OBJECT
public:
    explicit ArticleSupplierAllLinks(QWidget* parent = nullptr);

    DataGrid* grid() const { return linksGrid; }
    void reload();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showCurrent();

    DataGrid* linksGrid;
    QLineEdit* supplierName;
    QLineEdit* articleDescription;
    QLineEdit* lastPurchase;
    QPushButton* exitButton;
};

// The main menu's "Legami Fornitori -Articoli".
void BrowseLegami(QWidget* parent = nullptr);

} // namespace quarvo
