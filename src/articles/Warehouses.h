#pragma once

// Warehouses (TABMAG): each belongs to a plant and has a type, "I" internal, "C" stock held at a
// customer, "F" stock held at a supplier; for "C" and "F" the warehouse code is the party's code.
// Stock is kept per warehouse code and type. The lookups that documents, planning and the stock
// views call, and the defaults, checks and writes of the warehouse card. No widgets.

#include "app/records/WarehouseRecords.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

inline const QString InternalWarehouse = QStringLiteral("I");
inline const QString CustomerWarehouse = QStringLiteral("C");
inline const QString SupplierWarehouse = QStringLiteral("F");

// The warehouse of that plant, code and type; nullopt when there is none. Throws db::DbError
// when the table cannot be read.
[[nodiscard]] std::optional<records::TTABMAGRecord> GetMagazzino(DataModule& dm, const QString& plant,
                                                                 const QString& code, const QString& type);
// The warehouse of that code and type in whichever plant holds one (the first plant by code
// when several do).
[[nodiscard]] std::optional<records::TTABMAGRecord> GetMagazzinoTipo(DataModule& dm, const QString& code,
                                                                     const QString& type);

// The text beside a type: "INTERNO", "CLIENTE", "FORNITORE"; empty for any other.
QString WarehouseTypeText(const QString& type);

// A new warehouse: internal, no plant or code, blank description and flags (the inventory
// valuation must be chosen), firm 1, created `now` by "USER".
records::TTABMAGRecord NewWarehouse(const QDateTime& now);

enum class WarehouseField { Type, Plant, Valuation, Code };

struct WarehouseError {
    QString message;
    WarehouseField field;
};

// The card's checks, all of them in order: type, plant, inventory valuation, code, agreement of
// type and code. The last failure is the one reported. A customer's or supplier's warehouse whose
// code names such a party takes the party's company name as its description, whatever the other
// checks say. Throws db::DbError when a table cannot be read.
[[nodiscard]] std::optional<WarehouseError> CheckWarehouse(DataModule& dm, records::TTABMAGRecord& warehouse);

// Write in the open transaction or a short one of their own: the error text ("Err:" + the
// database message), empty on success. A taken key is refused by the table's key.
[[nodiscard]] QString InsertWarehouse(DataModule& dm, const records::TTABMAGRecord& warehouse);
// Description and valuation of the row named by plant, code and type.
[[nodiscard]] QString UpdateWarehouse(DataModule& dm, const records::TTABMAGRecord& warehouse);
// "DoDelete:" + the database message on failure.
[[nodiscard]] QString DeleteWarehouse(DataModule& dm, const QString& plant, const QString& code,
                                      const QString& type);

} // namespace quarvo
