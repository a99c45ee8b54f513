#pragma once

// The customer-article links of one customer or of one article (TFArtXCli, form FArtXCli): the
// articles a customer owns (goods held on account). Adds links through the small link card and
// removes one or all of them.

#include "articles/ArticleCustomers.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace quarvo {

class DataGrid;

class CustomerArticleLinkList : public QDialog {
    Q_OBJECT
public:
    // Fixed on the customer (the articles of it) or on the article (its customers).
    CustomerArticleLinkList(LinkSide fixed, const QString& code, const QString& name,
                            QWidget* parent = nullptr);

    DataGrid* grid() const { return linksGrid; }
    // Reads the list again; the cursor goes on the row whose other side is `other` when given.
    void reload(const QString& other = QString());

protected:
    void showEvent(QShowEvent* e) override;

private:
    void add();
    void removeOne();
    void removeAll();

    LinkSide fixed_;
    QString code_;
    QString name_;
    DataGrid* linksGrid;
    QPushButton* newButton;
    QPushButton* deleteButton;
    QPushButton* deleteAllButton;
    QPushButton* cancelButton;
};

// The articles linked to the customer, modally.
void ShowArticoliPerCliente(const QString& customer, const QString& name, QWidget* parent = nullptr);
// The customers linked to the article, modally.
void ShowClientiPerArticolo(const QString& article, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
