#pragma once

// The printouts of the stock-per-warehouse list ("STAMPA GIACENZE"), A4 landscape, with the
// selection that produced the list in the page header and each line's standard cost (PZ_STD of
// the article) and the value of its quantity at that cost:
// - grouped (TQRGIACXMAG): one line per article, quantities summed over the warehouses;
// - per warehouse (TQRGIACXMAG1): one line per balance row.
// They run the list's own statement again, so the paper holds the rows of the screen. No widgets.

#include "app/db/Row.h"
#include "app/framework/report/ReportEngine.h"
#include "warehouse/WarehouseStock.h"

#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

struct WarehouseStockPrintInput {
    WarehouseStockSelection selection;
    int warehouseCount = 0; // how many warehouses the list offered
};

// The header's texts, worked out from the selection.
struct WarehouseStockHeading {
    QString firm;
    QString plant;
    QString typeText;
    QString warehouses;
    QString warehouseDescription; // only with one warehouse ticked
    QString articleTypes;
    QString productClass;
    QString classDescription;
    QString subClass;
    QString subClassDescription;
    QString fromArticle;
    QString fromDescription;
    QString toArticle;
    QString toDescription;
    QString level;
};
WarehouseStockHeading MakeWarehouseStockHeading(DataModule& dm, const WarehouseStockPrintInput& input);

// The report of the rows (the list's columns and COSTO, the article's standard cost).
report::ReportDocument WarehouseStockReport(const WarehouseStockHeading& heading, bool grouped,
                                            const std::vector<db::Row>& rows);

// Runs the list's statement again with the costs and previews the report (or prints it on the
// default printer without `preview`). False when nothing was printed: an empty list prints
// nothing, a failed read or print shows its error.
bool PrintGiacenze(DataModule& dm, const WarehouseStockPrintInput& input, bool preview);

} // namespace quarvo
