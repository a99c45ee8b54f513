#pragma once

// The customer-article links of one customer or of one article (TFArtXCli, form FArtXCli): the
// articles a customer owns (goods held on account). Adds links through the small link card and
// removes one or all of them.

#include "app/framework/forms/list/RecordListForm.h"
#include "articles/ArticleCustomers.h"

namespace quarvo {

class CustomerArticleLinkList : public RecordListForm {
    Q_OBJECT
public:
    // Fixed on the customer (the articles of it) or on the article (its customers).
    CustomerArticleLinkList(LinkSide fixed, const QString& code, const QString& name,
                            QWidget* parent = nullptr);
};

// The articles linked to the customer, modally.
void ShowArticoliPerCliente(const QString& customer, const QString& name, QWidget* parent = nullptr);
// The customers linked to the article, modally.
void ShowClientiPerArticolo(const QString& article, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
