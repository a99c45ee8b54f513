#pragma once

// The due-date diversions list (TFFDiroScad): shows the rules, adds new ones through the
// card and deletes the current one.

#include "app/framework/forms/list/RecordListForm.h"

namespace quarvo {

// Due-date diversions list (TFFDiroScad).
class DiversionList : public RecordListForm {
    Q_OBJECT
public:
    explicit DiversionList(QWidget* parent = nullptr);
};

// The main menu command "&Dirottamenti Scadenze Pag.".
void BrowseDirottamenti(QWidget* parent = nullptr);

} // namespace quarvo
