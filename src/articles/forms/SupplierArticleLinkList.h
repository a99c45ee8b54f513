#pragma once

// The links of one supplier (TFFART1), "Legami codice fornitore/codice interno": the supplier's
// article codes against ours, with the last purchase conditions of the current row. Browsed
// from the supplier list, picked from by the document lines and the orders. Only links whose
// internal code is an article show.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace quarvo {

class DataGrid;

class SupplierArticleLinkList : public QDialog {
    Q_OBJECT
public:
    // 3: pick only; 5: pick and maintenance; 7: maintenance only.
    enum Mode { Pick = 3, PickAndMaintain = 5, Maintain = 7 };

    SupplierArticleLinkList(Mode mode, const QString& supplier, QWidget* parent = nullptr);

    // "Aumenta &Listino" (hidden: nothing shows it) raises the prices of the current row's
    // supplier; the program sets the dialog that does it. Gets supplier code and name.
    using PriceIncrease = std::function<void(const QString& supplier, const QString& name, QWidget* parent)>;
    static void setPriceIncrease(PriceIncrease raise);
    QPushButton* raiseListButton() const { return raiseButton; }

    Mode mode() const { return mode_; }
    DataGrid* grid() const { return listGrid; }
    // The row picked: supplier article code, supplier, last list price, internal code.
    const QString& pickedSupplierArticle() const { return pickedSupplierArticle_; }
    const QString& pickedArticle() const { return pickedArticle_; }
    const QString& pickedSupplier() const { return pickedSupplier_; }
    const QString& pickedListPrice() const { return pickedListPrice_; }

    // Reads the list again and puts the cursor on the link of the three codes when given.
    // False when that link is not in the list.
    bool reload(const QStringList& key = {});

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool locate(const QStringList& key);
    void showCurrent();
    void add();
    void change();
    void remove();
    void pick();
    void raisePrices();

    Mode mode_;
    QString supplier_;
    QString pickedSupplierArticle_;
    QString pickedArticle_;
    QString pickedSupplier_;
    QString pickedListPrice_;

    DataGrid* listGrid;
    QPushButton* deleteButton;
    QPushButton* selectButton;
    QPushButton* modifyButton;
    QPushButton* newButton;
    QPushButton* raiseButton;
    QPushButton* exitButton;
    QLabel* supplierLabel;
    QLabel* supplierName;
    QLabel* listPriceValue;
    QLabel* discountsValue;
    QLabel* netValue;
    QLabel* purchasedValue;
};

// The links of the supplier (all links with a blank code), for maintenance.
void BrowseLegamiFornitore(const QString& supplier, QWidget* parent = nullptr);
// Picks a link of the supplier: true with its supplier article code and internal code; false
// with both emptied. `maintenance` lets the operator add and change links meanwhile.
bool SelectLegameFornitore(const QString& supplier, QString& supplierArticle, QString& article,
                           bool maintenance, QWidget* parent = nullptr);

} // namespace quarvo
