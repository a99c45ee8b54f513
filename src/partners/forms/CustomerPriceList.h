#pragma once

// The customer's own price list (TFLISTXCLI): its euro rows, or the articles it has no euro row
// for; adds one article (then the row's price editor), generates or deletes the whole list
// behind the firm's password, modifies and deletes one article.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace quarvo {

class DataGrid;
class GridControlButton;
class SearchEdit;

// Customer price list form (TFLISTXCLI).
class CustomerPriceList : public QDialog {
    Q_OBJECT
public:
    CustomerPriceList(const QString& customerCode, const QString& customerName, QWidget* parent = nullptr);
    ~CustomerPriceList() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool showingCustomerRows() const;
    // Reads the grid again in the chosen view (REstart); true when it stands on the article
    // asked for, or on its first row when none is.
    bool openGrid(const QString& article = QString());
    // The row's price editor on customer, article and currency; true when it confirmed.
    bool editPrice(const QString& customer, const QString& article, const QString& currency);
    void setButtons();
    void showCurrentRow();
    QString currentArticle() const;
    void addArticle();
    void deleteArticle();
    void modifyRow();
    void generateList();
    void deleteList();

    QString customerCode_;
    QString customerName_;
    bool shown_ = false;

    QLineEdit* customerCodeEdit;
    QLineEdit* customerNameEdit;
    QRadioButton* customerRowsRadio;
    QRadioButton* excludedRadio;
    QPushButton* addButton;
    QPushButton* deleteRowButton;
    QPushButton* modifyButton;
    QPushButton* generateButton;
    QPushButton* deleteListButton;
    QPushButton* exitButton;
    GridControlButton* gridButton;
    SearchEdit* searchEdit;
    DataGrid* pricesGrid;
    QLabel* articleLabel;
    QLineEdit* vatCodeBox;
    QLineEdit* validFromBox;
    QLineEdit* validToBox;
    QLineEdit* classBox;
    QLineEdit* currencyBox;
    QLineEdit* costBox;
    QLineEdit* markupBox;
    QLineEdit* markedUpPriceBox;
    QLineEdit* listPriceBox;
    QWidget* progressPanel;
    QLabel* progressLabel;
    QProgressBar* progressBar;
};

// Shows the price list of one customer modally (the customer list's "Gestione &Listino").
void ShowListinoCliente(const QString& customerCode, const QString& customerName, QWidget* parent = nullptr);

} // namespace quarvo
