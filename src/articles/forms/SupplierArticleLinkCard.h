#pragma once

// Card of one supplier-article link (TFMFORART), "Legami cod-forn cod-art.": the three codes
// and the last purchase conditions, the net amount recomputed as the operator types. Opened by
// the links list of a supplier, by the suppliers of an article and by the loading documents.
// The caller owns the transaction: the card posts into it.

#include "app/records/ArticleRecords.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace quarvo {

class SupplierArticleLinkCard : public QDialog {
    Q_OBJECT
public:
    enum Mode {
        Changing = 2,
        Showing = 7,
        NewForArticle = 4999,
        NewForSupplier = 4998,
        NewFromSupplierCode = 5555,
        ShowingFromArticle = 5000,
        ChangingFromArticle = 5001,
    };

    explicit SupplierArticleLinkCard(QWidget* parent = nullptr);

    ~SupplierArticleLinkCard() override;

    // A new supplier of the article; the supplier code of the link posted, else empty.
    QString InsertFornitorePerArticolo(const QString& article);
    // A new article of the supplier; true when posted (savedKey() then names it).
    bool InsertArticoloPerFornitore(const QString& supplier);
    // A new link whose internal and supplier code are both `supplierArticle`; true when posted.
    bool InsertLegameFornitore(const QString& supplierArticle, const QString& supplier);
    // Shows the link, changeable after "&Modifica (F9)"; on OK the internal code as confirmed.
    // A link that cannot be read: "Errore di riposizionamento 01" and false.
    bool ShowLegame(const QString& supplier, const QString& supplierArticle, QString& article);
    // As ShowLegame, from the article's side: the internal code stays.
    bool ShowLegameDaArticolo(const QString& article, const QString& supplier,
                              const QString& supplierArticle);

    Mode mode() const { return mode_; }
    // The three codes (supplier, supplier article, internal) of the link confirmed.
    const QStringList& savedKey() const { return savedKey_; }
    const QString& savedSupplier() const { return savedSupplier_; }

    // Recomputes the net amount from the list price and the three discounts.
    void recomputeNet();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool startNew(Mode mode, const records::TFART1Record& link);
    bool startShown(Mode mode, const QString& supplier, const QString& supplierArticle,
                    const QString& article);
    void fill(const records::TFART1Record& link);
    records::TFART1Record record() const;
    void applyMode();
    bool editing() const;
    // Runs the checks; on confirmation also the supplier article code. Shows the last failure
    // when `show`. True when all pass.
    bool check(bool confirming, bool show);
    void checkSupplier(QString* failure, QWidget** field);
    void checkArticle(QString* failure, QWidget** field);
    void confirm();
    void cancel();
    void modify();
    void pickSupplier();
    void pickArticle();

    Mode mode_ = Showing;
    records::TFART1Record row_;
    std::optional<records::TFART1Record> original_;
    QStringList savedKey_;
    QString savedSupplier_;
    QString enteredText_;
    bool supplierFree_ = false;

    QLineEdit* supplierEdit;
    QToolButton* supplierButton;
    QLabel* supplierName;
    QLineEdit* supplierArticleEdit;
    QLineEdit* articleEdit;
    QToolButton* articleButton;
    QLabel* articleDescription;
    QLineEdit* listPriceEdit;
    QLineEdit* discount1Edit;
    QLineEdit* discount2Edit;
    QLineEdit* discount3Edit;
    QLineEdit* netEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    QPushButton* modifyButton;
    QStatusBar* statusBar;
};

// Numbers of the link cards by the rule of typed numbers, blank as 0; nullopt when bad.
std::optional<Decimal> LinkNumber(const QString& text);

} // namespace quarvo
