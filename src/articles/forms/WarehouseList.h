#pragma once

// The warehouses list (TFTBtabmag): maintenance from the menu, with the stock of the current
// warehouse, and the pick of a warehouse of one type and plant.

#include "app/framework/forms/list/RecordListForm.h"
#include "app/records/WarehouseRecords.h"

#include <functional>
#include <optional>

namespace quarvo {

// Warehouses list (TFTBtabmag).
class WarehouseList : public RecordListForm {
    Q_OBJECT
public:
    // A blank type or plant lists every type or plant.
    WarehouseList(BrowseMode mode, const QString& type = QString(), const QString& plant = QString(),
                  QWidget* parent = nullptr);

    // The stock of one warehouse (code, description, type, plant), which "&Giacenze" opens: the
    // warehouse subsystem's view, set by the program.
    using StockBrowser = std::function<void(const QString& code, const QString& description,
                                            const QString& type, const QString& plant, QWidget* parent)>;
    static void setStockBrowser(StockBrowser browser);
};

// Maintenance of the warehouses, every type and plant, sorted by plant: the list's sort and
// filters start afresh.
void BrowseMagazzini(QWidget* parent = nullptr);
// The warehouse of that type and plant (blank: any) the operator picks, or nullopt.
std::optional<records::TTABMAGRecord> SelectMagazzino(const QString& type, const QString& plant,
                                                      QWidget* parent = nullptr);

} // namespace quarvo
