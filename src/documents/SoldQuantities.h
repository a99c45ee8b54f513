#pragma once

// What was invoiced, searched by words of the article description (or code) over a period:
// the invoice lines with their total quantity and amount, and the same lines for the print by
// customer and invoice type. Reads only.

#include "app/db/Decimal.h"
#include "app/db/Row.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

struct SoldSearch {
    bool byCode = false; // the words are looked for in the article code, else in its description
    // A line qualifies when it holds every word of the first group, or every word of the second.
    QStringList firstWords;
    QStringList secondWords;
    QDate from;
    QDate to;
};

struct SoldLines {
    std::vector<db::Row> rows; // CODART, C_CLIFOR, TIPO, QTA, DESCART, IMPORTO
    Decimal totalQty;
    Decimal totalAmount;
};

// The message that stops the search before it runs: no word in the first group.
std::optional<QString> SoldSearchRefusal(const SoldSearch& search);

// The invoice types (TIPOEFF "FV" or "FC"). Throws db::DbError.
QStringList InvoiceTypeCodes(DataModule& dm);

// The invoice lines found, lines of a zero or negative quantity and without article left out;
// `types` are the invoice types. Throws db::DbError.
SoldLines SearchSoldLines(DataModule& dm, const SoldSearch& search, const QStringList& types);

// The same lines for the print, with the type's description (DESCRIZIONE) and the customer's
// name (RAGIONESOCIALE), by customer and type. Throws db::DbError.
std::vector<db::Row> SoldReportLines(DataModule& dm, const SoldSearch& search, const QStringList& types);

} // namespace quarvo
