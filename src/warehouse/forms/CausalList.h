#pragma once

// The warehouse causal browse (TFTBtecau), "Causali di magazzino": lists, sorts and filters the
// causals (TECAU) and lets the operator add, change and delete them through the causal card.
// The rest of the program reads causals through GetCausale (warehouse/StockCausals.h).

#include "app/framework/forms/list/RecordListForm.h"

namespace quarvo {

// Warehouse causal browse (TFTBtecau).
class CausalList : public RecordListForm {
    Q_OBJECT
public:
    explicit CausalList(BrowseState* kept = nullptr, QWidget* parent = nullptr);
};

// The main menu's causal browse.
void BrowseCausali(QWidget* parent = nullptr);

// The filter and sort the causal browse keeps for the whole run.
BrowseState& CausalBrowseState();

} // namespace quarvo
