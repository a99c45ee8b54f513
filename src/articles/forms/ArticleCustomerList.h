#pragma once

// The customers who bought an article (TFCLIXART), "Clienti per Articolo": first and last
// purchase, last and total quantity, total spend, from the purchased-articles register.
// "&Dettaglio" opens the sale lines of the current customer and the article.

#include "app/framework/forms/list/RecordListForm.h"

#include <functional>

namespace quarvo {

class ArticleCustomerList : public RecordListForm {
    Q_OBJECT
public:
    ArticleCustomerList(const QString& article, const QString& description, QWidget* parent = nullptr);
};

// Shows the customers who bought the article, modally.
void ShowClientiArticolo(const QString& article, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
