#pragma once

// A document line between its record (DocumentLine) and its stored row: the one mapping of the
// columns a line owns, for every line table (FDETS of delivery notes and invoices, FDORD of
// orders, FDPREVC of quotes, and the receiving documents to come). A document's session writes a
// line with LineIntoRow after its own key columns and before its own references; it reads one
// back with LineFromRow and adds what only it keeps (a delivery note's defect code).
//
// The columns: CODART, DESCART, DESCR_ESTESA, UNMISURA, QTA, LIST_NETTO, SCONTO_P1..3, IMPORTO,
// IVA, COD_IVA, CONTROPARTITA, CDC; the fifteen agent columns BP_AGENTE1 .. BP_GESTITO3 and
// DATACONSEGNA where the table has them. Codes and CHAR texts are read trimmed, the extended
// description as stored; amounts keep every decimal of their column.

#include "documents/DocumentLine.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace quarvo {

namespace db {
class Row;
}
class DataSet;

// Where a line is written: whether the target has a column, and how one is set.
struct LineRowTarget {
    std::function<bool(const QString& column)> has;
    std::function<void(const QString& column, const QVariant& value)> set;
};

// The line a stored row holds. A row with an article code, a quantity, a price or an amount is
// an article line, otherwise a descriptive one. Columns the row lacks keep the record's defaults.
DocumentLine LineFromRow(const db::Row& row);

// Sets every column of the line the target has, texts without control characters (the extended
// description keeps its line breaks and tabs). DESCART is cut to its 80 characters (what the
// program adds to a description, such as the supplier's code, may go past them); a blank agent
// kind or managed flag is written as "N" (no commission).
void LineIntoRow(const DocumentLine& line, const LineRowTarget& target);
// The same into a row (a new one from records::emptyRow, or one read to be changed) and into a
// dataset being inserted or edited.
void LineIntoRow(const DocumentLine& line, db::Row& row);
void LineIntoRow(const DocumentLine& line, DataSet& row);

// The refusal of a line whose description, as given, is longer than its column ("Descrizione:
// al massimo 80 caratteri ..."); empty when it fits.
QString LineDescriptionError(const DocumentLine& line);
// The same shown to the operator, where a session takes a line to add or change: false when
// refused (nothing is written, nothing cut).
[[nodiscard]] bool LineDescriptionFits(const DocumentLine& line);

// The extended description an article line is stored with: its own, trimmed, or when it has
// none its description. A descriptive line keeps its text as typed.
QString StoredExtendedDescription(const DocumentLine& line);

} // namespace quarvo
