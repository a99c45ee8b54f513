#pragma once

// The warehouses list (TFTBtabmag): maintenance from the menu, with the stock of the current
// warehouse, and the pick of a warehouse of one type and plant.

#include "app/records/WarehouseRecords.h"
#include "articles/forms/PlantWarehouseList.h"

namespace quarvo {

// Warehouses list (TFTBtabmag).
class WarehouseList : public PlantWarehouseList {
    Q_OBJECT
public:
    // A blank type or plant lists every type or plant.
    WarehouseList(ListMode mode, const QString& type = QString(), const QString& plant = QString(),
                  QWidget* parent = nullptr);

    const std::optional<records::TTABMAGRecord>& picked() const { return picked_; }

protected:
    db::SqlFragment fixedConditions() const override;
    QStringList keyColumns() const override;
    std::optional<QStringList> insertWithCard() override;
    bool changeWithCard(const db::Row& row) override;
    bool deleteWithCard(const db::Row& row) override;
    void takePick(const db::Row& row) override;
    void activateInBrowse() override;

private:
    void showStock();

    QString type_;
    QString plant_;
    std::optional<records::TTABMAGRecord> picked_;
    QPushButton* stockButton;
};

// Maintenance of the warehouses, every type and plant, sorted by plant: the list's sort and
// filters start afresh.
void BrowseMagazzini(QWidget* parent = nullptr);
// The warehouse of that type and plant (blank: any) the operator picks, or nullopt.
std::optional<records::TTABMAGRecord> SelectMagazzino(const QString& type, const QString& plant,
                                                      QWidget* parent = nullptr);

} // namespace quarvo
