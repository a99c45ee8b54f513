#pragma once

// The links of one supplier (TFFART1), "Legami codice fornitore/codice interno": the supplier's
// article codes against ours, with the last purchase conditions of the current row. Browsed
// from the supplier list, picked from by the document lines and the orders. Only links whose
// internal code is an article show.

#include "app/framework/forms/list/RecordListForm.h"

#include <functional>

class QLabel;

namespace quarvo {

class SupplierArticleLinkList : public RecordListForm {
    Q_OBJECT
public:
    // 3: pick only; 5: pick and maintenance; 7: maintenance only.
    enum Mode { Pick = 3, PickAndMaintain = 5, Maintain = 7 };

    SupplierArticleLinkList(Mode mode, const QString& supplier, QWidget* parent = nullptr);

    // "Aumenta &Listino" (hidden: nothing shows it) raises the prices of the current row's
    // supplier; the program sets the dialog that does it. Gets supplier code and name.
    using PriceIncrease = std::function<void(const QString& supplier, const QString& name, QWidget* parent)>;
    static void setPriceIncrease(PriceIncrease raise);
    QPushButton* raiseListButton() const;

    Mode mode() const { return mode_; }
    // The row picked: supplier article code, supplier, last list price, internal code.
    QString pickedSupplierArticle() const;
    QString pickedArticle() const;
    QString pickedSupplier() const;
    QString pickedListPrice() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrent();

    Mode mode_;
    QLabel* supplierLabel;
    QLabel* supplierName = nullptr;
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
