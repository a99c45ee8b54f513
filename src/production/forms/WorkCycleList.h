#pragma once

// The work cycle of one article (TFFCICLIXART, "Cicli di Lavorazione per Articolo "): its phases
// by number with the worked article of the current one above the grid; new phases one after the
// other until the card is left, changes and deletions, each in a transaction of its own unless
// the caller holds one.

#include "app/framework/forms/list/RecordListForm.h"

class QLineEdit;

namespace quarvo {

// Work-cycle list (TFFCICLIXART).
class WorkCycleList : public RecordListForm {
    Q_OBJECT
public:
    WorkCycleList(const QString& article, const QString& description, QWidget* parent = nullptr);

    // The worked article of the current phase, shown above the grid.
    void showWorkedArticle();

private:
    QLineEdit* workedCodeEdit = nullptr;
    QLineEdit* workedDescriptionEdit = nullptr;
};

// Shows the article's phases; returns when the operator leaves.
void ShowCicliArticolo(const QString& article, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
