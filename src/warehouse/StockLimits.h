#pragma once

// Minimum and maximum stock of an article per warehouse (FSCXMAG): an article with a row for a
// warehouse is judged there by that row, elsewhere by the limits of the article master. Adding a
// limit row makes sure the article has a balance row (SALDIMAG) in that warehouse. No widgets.

#include "app/db/Decimal.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// One limit row: article, warehouse and warehouse type are its key.
struct StockLimit {
    QString article;
    QString warehouse;
    QString type;
    Decimal minimum;
    Decimal maximum; // the card's "Qta Reintegro"
};

// The limit rows of an article, with the warehouse descriptions, ordered by warehouse.
struct StockLimitRow {
    StockLimit limit;
    QString warehouseDescription;
};
std::vector<StockLimitRow> ReadStockLimits(DataModule& dm, const QString& article);
std::optional<StockLimit> ReadStockLimit(DataModule& dm, const QString& article, const QString& warehouse,
                                         const QString& type);

// Inserts (batch quantity and reorder days 0) or changes a limit row; an error text or empty.
[[nodiscard]] QString InsertStockLimit(DataModule& dm, const StockLimit& limit);
[[nodiscard]] QString UpdateStockLimit(DataModule& dm, const StockLimit& limit);
// Deletes a limit row; the balance row stays. An error text or empty.
[[nodiscard]] QString DeleteStockLimit(DataModule& dm, const QString& article, const QString& warehouse,
                                       const QString& type);

// The balance-row guarantee: when the article has no SALDIMAG row for the warehouse and type,
// one is written with every quantity 0, firm 1, today and operator "USER". Empty when the row
// is there; else the error text.
[[nodiscard]] QString EnsureSaldimagRow(DataModule& dm, const QString& warehouse, const QString& type,
                                        const QString& article);

// A warehouse offered by the picker of the limit rows.
struct WarehouseChoice {
    QString code;
    QString type;
    QString description;
    // The picker's item: type, separator, code padded to 16, "=", description padded to 30.
    QString item(QChar separator) const;
};
// The warehouses of TABMAG without those of `excluded` (each "code=type"): a warehouse is left
// out only when code and type both match.
std::vector<WarehouseChoice> WarehousesForLimits(DataModule& dm, const QStringList& excluded);

// A quantity typed by the operator, by the rule of typed numbers: "." or "," as the decimal mark,
// at most 4 decimals as quantities are kept; nullopt when it is no such number (empty included).
std::optional<Decimal> ReadTypedQuantity(const QString& text);

} // namespace quarvo
