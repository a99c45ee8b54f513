/*
 * Builds the supplier list for printing: the heading and the query are chosen by the same order
 * value, so the printed order line matches the sorting. A database failure is returned in the
 * listing instead of being thrown.
 */
#include "partners/SupplierPrintData.h"

#include "app/data/DataModule.h"

namespace quarvo {

QString SupplierPrintHeading(SupplierPrintOrder order) {
    return order == SupplierPrintOrder::ByCode ? QStringLiteral("  - ORDINATA  PER  CODICE  - ")
                                               : QStringLiteral("  - ORDINATA  PER  RAGIONE SOCIALE - ");
}

SupplierListing ReadSupplierListing(DataModule& dm, SupplierPrintOrder order) {
    SupplierListing listing;
    listing.heading = SupplierPrintHeading(order);
    // Suppliers with the same name are sorted by code, which keeps their order fixed from print to
    // print.
    const QString sql =
        order == SupplierPrintOrder::ByCode
            ? QStringLiteral(" select C_CLIFOR, RAGIONESOCIALE from FANAF where 1=1  order by C_Clifor ")
            : QStringLiteral(" select C_CLIFOR, RAGIONESOCIALE from FANAF where 1=1  order by "
                             "RagioneSociale, C_Clifor ");
    try {
        for (const db::Row& row : dm.ReadRows(sql))
            listing.rows.push_back(
                {row.text(QStringLiteral("C_CLIFOR")), row.text(QStringLiteral("RAGIONESOCIALE"))});
    } catch (const db::DbError& e) {
        // Rows already collected are dropped, so a listing with an error never carries part of the
        // list.
        listing.rows.clear();
        listing.error = QStringLiteral(" Archivio FORNITORI non disponibile ") + e.message();
    }
    return listing;
}

} // namespace quarvo
