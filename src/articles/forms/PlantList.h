#pragma once

// The plants list (TFTBstabi): maintenance from the menu and the pick of a plant for the
// warehouse card and the production lines.

#include "app/framework/forms/list/RecordListForm.h"
#include "app/records/WarehouseRecords.h"

#include <optional>

namespace quarvo {

// Plants list (TFTBstabi).
class PlantList : public RecordListForm {
    Q_OBJECT
public:
    explicit PlantList(BrowseMode mode, QWidget* parent = nullptr);
};

// Maintenance of the plants, sorted by code: the list's sort and filters start afresh.
void BrowseStabilimenti(QWidget* parent = nullptr);
// The plant the operator picks, or nullopt; the list keeps the sort and filters of its last use.
std::optional<records::TSTABIRecord> SelectStabilimento(QWidget* parent = nullptr);

} // namespace quarvo
