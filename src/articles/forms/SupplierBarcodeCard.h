#pragma once

// The card of a supplier barcode link (TFMFBARCOFOR): "Barcode EAN", "Fornitore" and
// "Articolo" (F2 lists), the sides fixed by the list it is opened from locked. "&Conferma"
// checks and saves the link (Barcodes.h); a refusal names the field and puts the cursor on it.

#include "app/framework/forms/lookup/LookupForm.h"
#include "articles/Barcodes.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QStatusBar;

namespace quarvo {

class LookupField;

// The lists of supplier links: every link, one article's, one supplier's, or both.
enum class BarcodeListScope { All = 7, Article = 16, Supplier = 17, ArticleSupplier = 18 };

class SupplierBarcodeCard : public QDialog {
    Q_OBJECT
public:
    using Picker = std::function<std::optional<LookupChoice>(QWidget* parent)>;
    // The supplier list belongs to the partners' forms: set where the program is put together;
    // without it F2 on "Fornitore" opens nothing.
    static void setSupplierPicker(Picker pick);
    static const Picker& supplierPicker();

    explicit SupplierBarcodeCard(QWidget* parent = nullptr);
    ~SupplierBarcodeCard() override;

    // A new link from a list of `scope`, its fixed sides given in `link`; true on "&Conferma"
    // with the link as saved.
    bool NewLink(BarcodeListScope scope, SupplierBarcodeLink& link);
    // The row `link` changed; true on "&Conferma" with the link as saved.
    bool EditLink(BarcodeListScope scope, SupplierBarcodeLink& link);

    // "&Conferma".
    void confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool run(BarcodeListScope scope, bool inserting, SupplierBarcodeLink& link);
    void focus(BarcodeField field);
    void articleLeft();
    void afterArticleChosen();

    std::optional<SupplierBarcodeLink> original_;
    SupplierBarcodeLink saved_;

    QLineEdit* barcodeEdit;
    LookupField* supplierField;
    LookupField* articleField;
    QStatusBar* statusBar;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
