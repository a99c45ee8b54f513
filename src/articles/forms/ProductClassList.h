#pragma once

// The product class browse (TFTBClassiProd), "Classi Prodotto": lists, sorts and filters the
// classes, lets the operator add, change and delete them through the class card, and picks one
// for the callers (SelectClasse).

#include "app/framework/forms/list/RecordListForm.h"
#include "articles/ProductClasses.h"

#include <optional>

namespace quarvo {

// Product class browse (TFTBClassiProd).
class ProductClassList : public RecordListForm {
    Q_OBJECT
public:
    // `kept`: the filter and sort kept between openings (the entry routines pass the run's own).
    explicit ProductClassList(BrowseState* kept = nullptr, QWidget* parent = nullptr);
};

// The class browse in its select mode; the picked class, or nullopt when none was picked.
std::optional<TClassiProdRecord> SelectClasse(QWidget* parent = nullptr);

// The filter and sort the class browse keeps for the whole run.
BrowseState& ProductClassBrowseState();

} // namespace quarvo
