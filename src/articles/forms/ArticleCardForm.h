#pragma once

// The article card (TFMFART2), "Anagrafica articoli": one FART2 row for insertion, duplication,
// viewing and modification. Confirming writes the row, the article's internal barcode (with
// barcodes on) and its cost history of the day; the caller holds the transaction around the
// card and commits it when the card returns a code (or true), rolls it back otherwise. A failed
// barcode or history write keeps the card open: Annulla then leaves it, and the caller's
// rollback undoes the row.

#include "app/records/ArticleRecords.h"
#include "articles/ArticleCard.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace quarvo {

class ArticleCardForm : public QDialog {
    Q_OBJECT
public:
    explicit ArticleCardForm(QWidget* parent = nullptr);
    ~ArticleCardForm() override;

    // The card's entries. The inserting ones answer the saved code (empty when cancelled);
    // ModificaArticolo whether the card closed with OK.
    QString InsertArticolo();
    QString DuplicaArticolo(const QString& source);
    bool ModificaArticolo(const QString& code);

    // The supplier-barcode links of an article (code, description, internal barcode), shown by
    // "Barcode EAN"; the button is disabled until it is set.
    using BarcodeLinksHook = std::function<void(const QString&, const QString&, const QString&, QWidget*)>;
    static void setBarcodeLinksHook(BarcodeLinksHook hook);
    // The stock limits of the article per warehouse (code, description), shown by "Su altri
    // magazz. ...."; the button is disabled until it is set.
    using StockLimitsHook = std::function<void(const QString&, const QString&, QWidget*)>;
    static void setStockLimitsHook(StockLimitsHook hook);

    ArticleCardMode mode() const { return mode_; }
    const records::TFART2Record& row() const { return row_; }
    QString savedCode() const { return savedCode_; }

    // The card's steps, as its buttons run them.
    void confirm();
    void cancel();
    void modify();
    void recalculate();
    // The recalculation of the prices while editing (leaving a cost, price or markup).
    void recalculatePrices();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Starts the card on a new row: false when the table cannot be read (shown).
    bool prepareInsert(const std::optional<records::TFART2Record>& source);
    void showRow();
    void collect();
    void refreshDescriptions();
    void setEditable(bool on);
    void setModeButtons();
    void showNetPriceRule();
    void fillProcurementChoices(bool view);
    void setUpBarcode();
    bool save();
    void focusField(ArticleField field);
    void pickType();
    void pickClass();
    void pickVat();
    void pickUnit(QLineEdit* edit);
    void barcodeLinks();
    void stockLimits();
    // A new article is saved, after the operator agrees, before what needs it in the table; the
    // card goes on modifying it. False when it was not saved.
    bool saveNewFirst();

    ArticleCardMode mode_ = ArticleCardMode::View;
    records::TFART2Record row_;
    QString savedCode_;
    QString duplicatedCode_;
    bool posted_ = false; // the new row is in the table already (a later confirm updates it)
    bool barcodeKnown_ = false;
    bool editable_ = false;
    Decimal vatRate_;
    QWidget* firstFocus_ = nullptr; // where the card starts, set by the entries

    QLineEdit* codeEdit;
    QLineEdit* descriptionEdit;
    QLineEdit* typeEdit;
    QLabel* typeDescription;
    QLineEdit* classEdit;
    QLabel* classDescription;
    QLineEdit* subclassEdit;
    QLabel* subclassDescription;
    QComboBox* procurementCombo;
    QLabel* procurementText;
    QLineEdit* vatEdit;
    QLabel* vatRateLabel;
    QLabel* vatDescription;
    QComboBox* phantomCombo;
    QLabel* phantomText;
    QLineEdit* purchaseUnitEdit;
    QLabel* purchaseUnitDescription;
    QLineEdit* technicalUnitEdit;
    QLabel* technicalUnitDescription;
    QLineEdit* packageEdit;
    QLineEdit* minStockEdit;
    QLineEdit* maxStockEdit;
    QLineEdit* standardCostEdit;
    QLineEdit* workCostEdit;
    QLineEdit* componentCostEdit;
    QLineEdit* totalCostEdit;
    QLineEdit* netPriceEdit;
    QLineEdit* markupEdit;
    QLineEdit* listPriceEdit;
    QPlainTextEdit* extendedDescriptionEdit;
    QWidget* classDiscountPanel;
    QLineEdit* discountEdits[4];
    QWidget* barcodePanel;
    QLineEdit* barcodeEdit;
    QPushButton* barcodeEanButton;
    QPushButton* stockLimitsButton;
    QLabel* statusLabel;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    QPushButton* modifyButton;
    QPushButton* recalcButton;
};

// The entries, each on a card of its own.
QString InsertArticolo(QWidget* parent = nullptr);
QString DuplicaArticolo(const QString& source, QWidget* parent = nullptr);
bool ModificaArticolo(const QString& code, QWidget* parent = nullptr);

} // namespace quarvo
