#pragma once

// The receipt-line editor (TFCARFO, "Inserimento/Modifica carico da fornitore"): one supplier
// line of a loading document on its supplier-article link (FART1). The operator sets the
// purchase quantity, the net list price, three discounts and the VAT code; the dialog shows the
// technical quantity, the net unit price and the amount, writes the new last conditions into
// the link on confirmation (inside the caller's transaction) and hands the line back.

#include "app/db/Decimal.h"
#include "app/records/FirmRecords.h"
#include "documents/LoadingDocument.h"
#include "documents/ReceiptLine.h"

#include <QDialog>

#include <functional>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quarvo {

class DataModule;

// What the dialog is opened on.
struct ReceiptLineRequest {
    ReceiptLineRequest() = default;
    // The inputs of both editors; the full editor's further ones are set by name.
    ReceiptLineRequest(QString supplier_, QString supplierArticle_, QString article_,
                       bool counterAccountWanted_, records::TFTIPDOCRecord type_, Decimal quantity_)
        : supplier(std::move(supplier_)), supplierArticle(std::move(supplierArticle_)),
          article(std::move(article_)), counterAccountWanted(counterAccountWanted_), type(std::move(type_)),
          quantity(std::move(quantity_)) {}

    QString supplier;
    QString supplierArticle;
    QString article;
    bool counterAccountWanted = false;
    records::TFTIPDOCRecord type;
    Decimal quantity;
    // The full editor's further inputs: a new line (else a change of one), the document date,
    // the line's label count, and, for a change, its counter-account kept as it is.
    QDate documentDate;
    bool newLine = true;
    int labels = 0;
    qint64 counterAccount = 0;
};

class ReceiptLineDialog : public QDialog {
public:
    // The chart-account pick of the counter-account (F2): account number and description.
    using AccountPicker = std::function<std::optional<std::pair<qint64, QString>>(QWidget* parent)>;
    static void setAccountPicker(AccountPicker picker);
    static const AccountPicker& accountPicker();

    ReceiptLineDialog(DataModule& dm, QWidget* parent = nullptr);

    ~ReceiptLineDialog() override;

    // Takes the link; false after "Riga non disponibile !" (or the archive's message).
    bool Open(const ReceiptLineRequest& request);
    // The confirmed line.
    const ReceiptLine& result() const { return result_; }

    void accept() override;
    void reject() override;

    // Recomputes the technical quantity, the VAT and the amounts from the boxes.
    void Recalculate();

private:
    void proposeCounterAccount(const records::TFART2Record& article);
    void pickCounterAccount();
    void refreshCounterAccountText();

    DataModule& dm_;
    ReceiptLinkEdit link_;
    ReceiptLineRequest request_;
    ReceiptLine result_;
    Decimal factor_;
    QString unit_;
    QString extended_;
    bool counterShown_ = false;

    QLineEdit* supplierArticleEdit_;
    QLineEdit* articleEdit_;
    QLineEdit* descriptionEdit_;
    QPlainTextEdit* extendedEdit_;
    QLineEdit* qtyEdit_;
    QLineEdit* unitEdit_;
    QLineEdit* techQtyEdit_;
    QLineEdit* techUnitEdit_;
    QLineEdit* listEdit_;
    QLineEdit* discountEdits_[3];
    QLineEdit* vatCodeEdit_;
    QLineEdit* vatTextEdit_;
    QLineEdit* vatRateEdit_;
    QLineEdit* unitPriceEdit_;
    QLineEdit* amountEdit_;
    QGroupBox* counterPanel_;
    QLineEdit* counterEdit_;
    QLineEdit* counterTextEdit_;
    QPushButton* confirmButton_;
    QPushButton* cancelButton_;
};

// Opens the receipt-line editor on the program's data module, the full one when the start-up
// switch SwCaricoEsteso is on: the confirmed line, or nothing.
std::optional<ReceiptLine> EditReceiptLine(const ReceiptLineRequest& request, QWidget* parent = nullptr);

} // namespace quarvo
