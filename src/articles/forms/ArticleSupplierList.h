#pragma once

// The suppliers of one article (TFFORNXART), "Miglior Fornitore per Articolo": each supplier-
// article link of the article with its last purchase conditions. Browsed from the article list
// and the article picker; the supplier orders pick from it the supplier to order from, with a
// way to stop being asked for the remaining articles ("&Fine Assegnazione").

#include "app/db/Decimal.h"
#include "app/framework/forms/list/RecordListForm.h"

namespace quarvo {

class ArticleSupplierList : public RecordListForm {
    Q_OBJECT
public:
    // 7: browse and maintain; 5: also pick, with "&Fine Assegnazione".
    enum Mode { Pick = 5, Browse = 7 };

    ArticleSupplierList(Mode mode, const QString& article, const QString& description,
                        QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    // The row picked: supplier, supplier article code, last list price, internal code.
    QString pickedSupplier() const;
    QString pickedSupplierArticle() const;
    Decimal pickedListPrice() const;
    QString pickedArticle() const;
    // Set when the operator ended with "&Fine Assegnazione".
    bool assignmentEnded() const { return ended_; }

private:
    Mode mode_;
    bool ended_ = false;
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
