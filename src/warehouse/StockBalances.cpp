/*
 * Computes the free stock of an article in one warehouse with a single summed query.
 */
#include "warehouse/StockBalances.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"

#include <optional>

namespace quarvo {

Decimal getGiacLibera(DataModule& dm, const QString& warehouse, const QString& type, const QString& article) {
    // Each null counts as 0 before the subtraction, else its row would drop out of the sum: 10
    // less 3 and 5 less null give 12.
    const QString sql = QStringLiteral(
        "select sum(coalesce(SA_QTA_GIAC, 0) - coalesce(SA_QTA_IMPEGNATA, 0)) as LIBERA from SALDIMAG "
        "where SA_CODICE_ART = ? and SA_CODICE_MAG = ? and SA_TIPOMAG = ?");
    std::optional<db::Row> row;
    try {
        row = dm.ReadOne(sql, {article, warehouse, type});
    } catch (const db::DbError&) {
        Messages::error(QStringLiteral("Error in open getGiacLibera:") + sql);
        return Decimal();
    }
    // A sum over no row is null: 0.
    return row ? row->decimal(QStringLiteral("LIBERA")) : Decimal();
}

} // namespace quarvo
