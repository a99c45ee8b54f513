#pragma once

// The supplier barcode links (TFFBARCODE): every link, one article's, one supplier's or one
// article's from one supplier, with "&Nuovo", "&Modifica" and "&Elimina" through the link card.
// Links whose article is no longer in the article master are not listed.

#include "app/framework/forms/list/RecordListForm.h"
#include "articles/forms/SupplierBarcodeCard.h"

class QLabel;

namespace quarvo {

class SupplierBarcodeList : public RecordListForm {
    Q_OBJECT
public:
    // `article` / `supplier` (code and description or name): the sides the scope fixes.
    SupplierBarcodeList(BarcodeListScope scope, const QString& article = {}, const QString& description = {},
                        const QString& supplier = {}, const QString& supplierName = {},
                        QWidget* parent = nullptr);

    BarcodeListScope scope() const { return scope_; }
    // The article's internal barcode, kept for the list of one article.
    void setInternalBarcode(const QString& barcode) { internalBarcode_ = barcode; }
    const QString& internalBarcode() const { return internalBarcode_; }

private:
    void showDescription();

    BarcodeListScope scope_;
    QString internalBarcode_;
    QLabel* descriptionValue = nullptr;
};

// The entries: each shows the list modally.
void ShowAllSupplierBarcodes(QWidget* parent = nullptr);
void ShowSupplierBarcodesForArticle(const QString& article, const QString& description,
                                    const QString& internalBarcode, QWidget* parent = nullptr);
void ShowSupplierBarcodesForSupplier(const QString& supplier, const QString& name, QWidget* parent = nullptr);
void ShowSupplierBarcodesForArticleSupplier(const QString& article, const QString& description,
                                            const QString& internalBarcode, const QString& supplier,
                                            const QString& name, QWidget* parent = nullptr);

} // namespace quarvo
