#pragma once

// Stock per article (TFGiacxArt): the balance rows of one article in every warehouse, with the
// total in stock, and the quantity in stock and the committed quantity corrected in place. The
// corrections write no stock movement, and the form says so at the first one.

#include "app/framework/forms/gridedit/GridEditForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quarvo {

class ArticleStockForm : public GridEditForm {
    Q_OBJECT
public:
    // How the form was opened: the article chosen in it, or named by the caller (its panel then
    // stays disabled).
    enum class Entry { ChosenHere, Named };

    explicit ArticleStockForm(Entry entry, QWidget* parent = nullptr);

    // The caller's article: its code and description in the panel and its rows in the list.
    void setArticle(const QString& code, const QString& description);
    // "&Giacenze": the rows of the article typed or picked in the panel.
    void openStock();
    // The sum of the quantities in stock of the rows listed.
    Decimal totalOnHand() const;

    void reject() override;

protected:
    void addMainConditions(db::SqlFragment& mainSql) override;
    void onShown() override;
    void afterMainOpened() override;
    // Rows are never added or deleted here.
    void newRow() override {}
    bool mayDeleteRow() override { return false; }
    void editStateChanged() override;

private:
    void codeLeft();
    void pickArticle();
    void preview();
    void closeList();
    void showUnits(const QString& code);

    Entry entry_;
    QString article_;
    bool warningDue_ = true;
    QWidget* articlePanel;
    QLineEdit* codeEdit;
    QPushButton* pickButton;
    QLineEdit* descriptionEdit;
    QLineEdit* purchaseUnitEdit;
    QLineEdit* technicalUnitEdit;
    QLineEdit* conversionEdit;
    QPushButton* openButton;
    QLabel* totalLabel;
    QPushButton* previewButton;
};

// Magazzino > Giacenze > Per Articolo: the article is chosen in the form.
void ShowGiacenze(QWidget* parent = nullptr);
// The stock of one article (the article list's "&Giacenze").
void ShowGiacenzeArticolo(const QString& code, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
