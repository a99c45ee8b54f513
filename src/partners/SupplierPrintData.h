#pragma once

// The rows of the supplier list print: every FANAF row (suppliers, carriers and agents alike,
// with or without a classification row), by code or by name. No widgets: the print form
// paints what this reads.

#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

enum class SupplierPrintOrder { ByCode, ByName };

struct SupplierPrintRow {
    QString code;
    QString name;
};

struct SupplierListing {
    QString heading; // the order line under the title
    std::vector<SupplierPrintRow> rows;
    QString error; // why the rows could not be read; empty when they were
};

// The order line of the print: "  - ORDINATA  PER  CODICE  - " or
// "  - ORDINATA  PER  RAGIONE SOCIALE - ".
QString SupplierPrintHeading(SupplierPrintOrder order);

// Reads every FANAF row in the order; on a failure `error` holds
// " Archivio FORNITORI non disponibile " with the database's message.
[[nodiscard]] SupplierListing ReadSupplierListing(DataModule& dm, SupplierPrintOrder order);

} // namespace quarvo
