#pragma once

// The printouts of the stock movements the movement views show. Each reads FMOVI again with the
// view's conditions and keeps its own running balance:
// - by party (TQrMoviArt, "Stampa Movimenti di Magazzino"): one article and one customer or
//   supplier; A4 portrait;
// - by warehouse (TQrFMoviArt, "Stampa Movimenti per Magazzino"): one article, every party of
//   the kind; A4 portrait;
// - of a supplier's articles (TQRFMoviXArtF, "Stampa movimenti di magazzino"): A4 landscape,
//   the balance kept per article and warehouse.
// No widgets: the forms hand the heading and preview the result.

#include "app/db/Row.h"
#include "app/framework/report/ReportEngine.h"
#include "warehouse/StockMovements.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

enum class MovementReportKind { ByParty, ByWarehouse, SupplierArticles };

// What the header shows, as the view had it.
struct MovementReportHeading {
    QString article;
    QString description;
    QString party; // the customer or supplier (the supplier of the supplier view)
    QString partyName;
    QString kindText;  // "RELATIVI A CLIENTI", ...
    QString warehouse; // the filter; empty: every warehouse
    bool sinceLastInventory = false;
    QDate inventoryDate;
    QDate from;
    QDate to;
};

// The report of the rows (as the views' statements give them, in their order).
report::ReportDocument MovementReport(MovementReportKind kind, const MovementReportHeading& heading,
                                      const std::vector<db::Row>& rows);

// Reads the movements of the selection for the kind and previews the report. A failed read
// shows its error; false when nothing was shown.
bool PrintMovements(DataModule& dm, MovementReportKind kind, const MovementSelection& selection,
                    const MovementReportHeading& heading);

} // namespace quarvo
