#pragma once

// The plants list (TFTBstabi): maintenance from the menu and the pick of a plant for the
// warehouse card and the production lines.

#include "app/records/WarehouseRecords.h"
#include "articles/forms/PlantWarehouseList.h"

namespace quarvo {

// Plants list (TFTBstabi).
class PlantList : public PlantWarehouseList {
    Q_OBJECT
public:
    PlantList(ListMode mode, QWidget* parent = nullptr);

    const std::optional<records::TSTABIRecord>& picked() const { return picked_; }

protected:
    QStringList keyColumns() const override;
    std::optional<QStringList> insertWithCard() override;
    bool changeWithCard(const db::Row& row) override;
    bool deleteWithCard(const db::Row& row) override;
    void takePick(const db::Row& row) override;

private:
    std::optional<records::TSTABIRecord> picked_;
};

// Maintenance of the plants, sorted by code: the list's sort and filters start afresh.
void BrowseStabilimenti(QWidget* parent = nullptr);
// The plant the operator picks, or nullopt; the list keeps the sort and filters of its last use.
std::optional<records::TSTABIRecord> SelectStabilimento(QWidget* parent = nullptr);

} // namespace quarvo
