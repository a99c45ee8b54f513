#pragma once

// A document line between its record (DocumentLine) and its stored row: the one mapping of the
// columns a line owns, for every line table (FDETS of delivery notes and invoices, FDORD of
// orders, FDPREVC of quotes, and the receiving documents to come). A document's session writes a
// line with LineIntoRow after its own key columns and before its own references; it reads one
// back with LineFromRow and adds what only it keeps (a delivery note's defect code). A row
// written by a statement of its own (the staging of order rows, the lines of the document
// writer) goes through InsertMappedLine, and an order row taken into a document becomes its line through
// LineFromOrderRow.
//
// The columns: CODART, DESCART, DESCR_ESTESA, UNMISURA, QTA, LIST_NETTO, SCONTO_P1..3, IMPORTO,
// IVA, COD_IVA, CONTROPARTITA, CDC; the fifteen agent columns BP_AGENTE1 .. BP_GESTITO3 and
// DATACONSEGNA where the table has them. Codes and CHAR texts are read trimmed, the extended
// description as stored; amounts keep every decimal of their column.

#include "documents/DocumentLine.h"
#include "documents/LinePrice.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace quarvo {

namespace db {
class Database;
class Row;
class Transaction;
} // namespace db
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

// Every column of the mapping, in its order.
QStringList LineColumnNames();

// Inserts one row into `table` with one statement: the caller's own columns (`own`: key,
// references) and the columns of the line among `columns`, nothing else (no defaults, no
// exemption rules: an editor's new line goes through InsertLineWithDefaults, DocumentLineStore.h). An empty
// extended description is stored as NULL (no blob). The column names come from the program, never from input.
// Throws db::DbError.
void InsertMappedLine(db::Database& d, db::Transaction& tx, const QString& table, const DocumentLine& line,
                      const QStringList& columns, const std::vector<std::pair<QString, QVariant>>& own);

// How a line taken from an order row holds its price: the row's list price with the amount
// priced by the rule (issued documents), or the net price in the list price column with the
// discounts kept beside it (received documents).
enum class OrderRowPrice { List, Net };

// A line taken from an order row, or the refusal of one whose amount IMPORTO cannot hold, naming
// the order row ("riga 3 dell'ordine OC 000012 del 01/03/2026: Importo: numero troppo grande ...").
struct OrderRowLine {
    DocumentLine line;
    QString refusal;
};

// The document line an order row (FDORD) or a staged one (FDOCAP) becomes for `quantity`: the
// row's article, descriptions, unit, list price, discounts and VAT, and what else of a line the
// row has (agents, counter-account); the quantity given and its amount priced by `rule`.
OrderRowLine LineFromOrderRow(const db::Row& row, const Decimal& quantity, const PriceRule& rule,
                              OrderRowPrice price = OrderRowPrice::List);
// The same onto a line the caller began (a job order's line keeps its own article, quantity,
// agents and the rest): only the row's descriptions, unit, list price, discounts and VAT are
// taken, and the amount of the line's quantity is priced by `rule`.
OrderRowLine LineFromOrderRow(const db::Row& row, DocumentLine line, const PriceRule& rule);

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
