#pragma once

// The suppliers of one article (TFFORNXART), "Miglior Fornitore per Articolo": each supplier-
// article link of the article with its last purchase conditions. Browsed from the article list
// and the article picker; the supplier orders pick from it the supplier to order from, with a
// way to stop being asked for the remaining articles ("&Fine Assegnazione").

#include "app/db/Decimal.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace quarvo {

class DataGrid;

class ArticleSupplierList : public QDialog {
    Q_OBJECT
public:
    // 7: browse and maintain; 5: also pick, with "&Fine Assegnazione".
    enum Mode { Pick = 5, Browse = 7 };

    ArticleSupplierList(Mode mode, const QString& article, const QString& description,
                        QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    DataGrid* grid() const { return linksGrid; }
    // The row picked: supplier, supplier article code, last list price, internal code.
    const QString& pickedSupplier() const { return pickedSupplier_; }
    const QString& pickedSupplierArticle() const { return pickedSupplierArticle_; }
    const Decimal& pickedListPrice() const { return pickedListPrice_; }
    const QString& pickedArticle() const { return pickedArticle_; }
    // Set when the operator ended with "&Fine Assegnazione".
    bool assignmentEnded() const { return ended_; }

    // Reads the list again; with a supplier, puts the cursor on its link of the article.
    // False when that link is not in the list.
    bool reload(const QString& supplier = QString());

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void add();
    void change();
    void remove();
    void pick();
    void detail();

    Mode mode_;
    QString article_;
    QString description_;
    QString pickedSupplier_;
    QString pickedSupplierArticle_;
    Decimal pickedListPrice_;
    QString pickedArticle_;
    bool ended_ = false;

    DataGrid* linksGrid;
    QPushButton* endButton;
    QPushButton* selectButton;
    QPushButton* newButton;
    QPushButton* detailButton;
    QPushButton* deleteButton;
    QPushButton* modifyButton;
    QPushButton* exitButton;
};

// The suppliers of the article, to browse and maintain.
void BrowseFornitoriArticolo(const QString& article, const QString& description, QWidget* parent = nullptr);
// Picks the supplier of the article: true with its code, supplier article code and last list
// price, and `goOn` true. Otherwise false, the codes empty, the price 0, and `goOn` false when
// the operator ended with "&Fine Assegnazione" (no more articles are to be asked), true when
// the list was just left.
bool SelectFornitoreArticolo(const QString& article, const QString& description, QString& supplier,
                             QString& supplierArticle, Decimal& listPrice, bool& goOn,
                             QWidget* parent = nullptr);

} // namespace quarvo
