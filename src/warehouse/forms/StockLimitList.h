#pragma once

// The stock limit rows of one article (TFFSCXMAG), "Controllo scorte per magazzino": added for
// the warehouses ticked in the picker, one card each, each warehouse saved on its own together
// with the article's balance row there; modified and deleted one by one.

#include "app/framework/forms/list/RecordListForm.h"

class QLabel;

namespace quarvo {

class StockLimitList : public RecordListForm {
    Q_OBJECT
public:
    StockLimitList(const QString& article, const QString& description, QWidget* parent = nullptr);

    const QString& article() const { return article_; }
    const QString& description() const { return description_; }

private:
    QString article_;
    QString description_;
    QLabel* bandLabel;
};

// The article list's "&Scorte per magazzino" and the article card's button.
void ShowScorteArticolo(const QString& article, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
