#pragma once

// The simple card of a supplier-article link (TFMFBART1), "Legami cod-forn cod-art.": supplier,
// supplier article code, last list price and last purchase date of one article's link. The
// net amount is left as it is. The caller owns the transaction: the card posts into it.

#include "app/records/ArticleRecords.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class SupplierArticleLinkSimpleCard : public QDialog {
    Q_OBJECT
public:
    enum Mode { New = 1, Changing = 2, Showing = 7 };

    explicit SupplierArticleLinkSimpleCard(QWidget* parent = nullptr);

    // A new supplier of the article; its code when posted, else empty.
    QString InsertLegameArticolo(const QString& article, const QString& description);
    // Shows the first link of the article and the supplier, changeable after "&Modifica (INS)";
    // true when changed. A link that cannot be read: "Errore di riposizionamento 01" and false.
    bool ShowLegame(const QString& article, const QString& supplier);

    Mode mode() const { return mode_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const records::TFART1Record& link);
    records::TFART1Record record() const;
    void applyMode();
    bool check(bool confirming, bool show);
    void confirm();
    void cancel();
    void modify();
    void pickSupplier();

    Mode mode_ = Showing;
    records::TFART1Record row_;
    std::optional<records::TFART1Record> original_;
    QString savedSupplier_;
    QString enteredText_;

    QLineEdit* supplierEdit;
    QPushButton* supplierButton;
    QLabel* supplierName;
    QLineEdit* supplierArticleEdit;
    QLineEdit* articleEdit;
    QLabel* articleDescription;
    QLineEdit* listPriceEdit;
    QLineEdit* purchasedEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    QPushButton* modifyButton;
};

} // namespace quarvo
