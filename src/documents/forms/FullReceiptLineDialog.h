#pragma once

// The full receipt-line editor (TFCARFO1, "Inserimento/Modifica carico da fornitore"): one
// supplier line of a loading document on its supplier-article link (FART1), with the net unit
// price, the amount and the theoretical list price, the article's sale prices changed on the
// spot, the article's supplier barcodes, the lira fields of a lira firm, the labels to queue and
// the write-back to the supplier price list. Everything it writes goes under one savepoint of the
// caller's transaction: a cancelled dialog leaves the link, the barcodes and the labels as they
// were (the article prices it saved are written again).

#include "documents/forms/ReceiptLineDialog.h"

#include <QDialog>
#include <QList>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace quarvo {

class FullReceiptLineDialog : public QDialog {
public:
    // The label queue opened on one article (F2 on the label count): code, description, count.
    using LabelQueueOpener =
        std::function<void(const QString& article, const QString& description, int count, QWidget* parent)>;
    static void setLabelQueueOpener(LabelQueueOpener opener);

    explicit FullReceiptLineDialog(DataModule& dm, QWidget* parent = nullptr);
    ~FullReceiptLineDialog() override;

    // Takes the link (mode 12 for a new line, 11 for a change); false after "Riga non
    // disponibile !".
    bool Open(const ReceiptLineRequest& request);
    // The confirmed line.
    const ReceiptLine& result() const { return result_; }
    // The article's DESCR_ESTESA, taken at confirmation.
    const QString& ExtendedDescription() const { return extended_; }

    void accept() override;
    void reject() override;

    // ---- commands ----
    void Recalculate();    // the line's figures from the boxes
    void ArticleButton();  // "&Modifica " / "Confe&Rma (INS) "
    void CancelArticle();  // "A&Nnulla"
    void AssignBarcode();  // "Assegna Barcode   F4"
    void DeleteBarcode();  // "Cancella Barcode F5"
    void OpenLabelQueue(); // F2 on the label count
    bool modifyingArticle() const { return modifying_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool lira() const;
    bool loadArticle();
    void showArticle();
    QList<QLineEdit*> articleBoxes() const;
    // The article's boxes into the record; false, leaving it as it was, when one does not read.
    bool readArticleBoxes();
    void setArticleState(bool modify);
    void recalcArticle();
    void listLeft();
    void euroLeft();
    void proposeCounterAccount();
    void pickCounterAccount();
    void refreshCounterAccountText();
    void loadBarcodes();
    void closeCancelled();

    DataModule& dm_;
    ReceiptLinkEdit link_;
    ReceiptLineRequest request_;
    ReceiptLine result_;
    records::TFART2Record article_;
    std::optional<records::TFART2Record> savedArticle_;
    QString extended_;
    Decimal unitValue_;
    Decimal amountValue_;
    QString figuresRefusal_; // an amount no IMPORTO holds
    bool modifying_ = false;
    bool listWarned_ = false;
    bool barcodesChanged_ = false;
    bool counterShown_ = false;
    bool qtyChanged_ = false;
    bool listChanged_ = false;
    bool euroChanged_ = false;
    bool discountChanged_ = false;

    QLineEdit* supplierArticleEdit_;
    QLineEdit* articleEdit_;
    QLineEdit* descriptionEdit_;
    QLineEdit* qtyEdit_;
    QLineEdit* listEdit_;
    QLabel* euroCaption_;
    QLineEdit* euroEdit_;
    QLineEdit* discountEdits_[3];
    QLineEdit* vatCodeEdit_;
    QLineEdit* vatTextEdit_;
    QLineEdit* amountEdit_;
    QLabel* euroAmountCaption_;
    QLineEdit* euroAmountEdit_;
    QLineEdit* unitPriceEdit_;
    QLineEdit* theoreticalEdit_;
    QLineEdit* labelsEdit_;
    QRadioButton* updateList_;
    QRadioButton* keepList_;
    QGroupBox* counterPanel_;
    QLineEdit* counterEdit_;
    QLineEdit* counterTextEdit_;
    QGroupBox* articlePanel_;
    QLineEdit* costEdit_;
    QLineEdit* markupEdit_;
    QLineEdit* markedUpEdit_;
    QLineEdit* listPriceEdit_;
    QLineEdit* netPriceEdit_;
    QGroupBox* classPanel_;
    QLineEdit* classEdits_[4];
    QPushButton* articleButton_;
    QPushButton* articleCancel_;
    QGroupBox* barcodePanel_;
    QLineEdit* barcodeEdit_;
    QToolButton* barcodeButton_;
    QTableWidget* barcodeGrid_;
    QPushButton* confirmButton_;
    QPushButton* cancelButton_;
    QLabel* statusBar_;
};

// Opens the full editor on the program's data module: the confirmed line, or nothing.
std::optional<ReceiptLine> EditFullReceiptLine(const ReceiptLineRequest& request, QWidget* parent = nullptr);

} // namespace quarvo
