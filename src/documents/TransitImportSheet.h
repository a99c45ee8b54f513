#pragma once

// The import sheet of a returned supplier load (TQrImpoMerce, "Materiale utilizzato per
// importare"): for every article of the load the components of its bill of materials with
// their quantity of use, unit price and value, a subtotal per article and the grand total on
// the last page. Without widgets: the rows read and the report built on the band engine.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"
#include "app/framework/report/ReportEngine.h"
#include "documents/LoadingDocument.h"

#include <QStringList>

#include <vector>

namespace quarvo {

class DataModule;

// One component of one article of the load (an article without a bill of materials, or whose
// components are not in the article master, has none).
struct ImportSheetRow {
    QString codArt;
    QString descArt;
    Decimal qty; // the load's lines of the article summed
    QString component;
    QString componentDesc;
    Decimal use;
    Decimal price;
};

// The sheet's statement: the load's articles joined to their bills of materials.
db::SqlFragment ImportSheetQuery(const LoadingKey& load);
// Throws db::DbError.
std::vector<ImportSheetRow> ReadImportSheet(DataModule& dm, const LoadingKey& load);

// The report: the heading lines of the firm, the load's number and date, the supplier's name.
report::ReportDocument BuildImportSheet(const std::vector<ImportSheetRow>& rows, const LoadingKey& load,
                                        const QString& supplierName, const QStringList& heading);

} // namespace quarvo
