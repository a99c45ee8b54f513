#pragma once

// The customers who bought an article (TFCLIXART), "Clienti per Articolo": first and last
// purchase, last and total quantity, total spend, from the purchased-articles register.
// "&Dettaglio" opens the sale lines of the current customer and the article.

#include <QDialog>

#include <functional>

class QPushButton;

namespace quarvo {

class DataGrid;

class ArticleCustomerList : public QDialog {
    Q_OBJECT
public:
    ArticleCustomerList(const QString& article, const QString& description, QWidget* parent = nullptr);

    DataGrid* grid() const { return buyersGrid; }
    // Reads the list again.
    void reload();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void detail();

    QString article_;
    QString description_;
    DataGrid* buyersGrid;
    QPushButton* detailButton;
    QPushButton* exitButton;
};

// Shows the customers who bought the article, modally.
void ShowClientiArticolo(const QString& article, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
