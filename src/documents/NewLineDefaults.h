#pragma once

// The blank and reference columns of a new document line, for every line table: FDETS
// (delivery notes and invoices), FDETT (receiving documents), FDORD (orders), FDPREVC (quotes)
// and FDPROPA (purchase proposals). They are the columns a line holds beside its key and its own columns (the
// mapping of DocumentLineRow.h): the source document and order line it was taken from, its stock causal and
// transaction. Every road that writes a new line starts from these and sets only what it knows; where roads
// give a line different references, the difference has a name below.
//
// The blanks: DA_DOCUMENTO and DATAORD 01/01/1900, NU_DOCUMENTO, TIPORD, NUMORD, CAUSALE and
// TRANSNUM empty, RIGORD and MOVITRANS 0; on the order-like tables (FDORD, FDPREVC, FDPROPA)
// also QTAESE and QTACONS 0.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace quarvo {

// Column = value pairs, in order; the names come from the program.
using NewLineColumns = std::vector<std::pair<QString, QVariant>>;

// How a line taken from no order says so.
enum class NoOrderMark {
    None,           // NU_DOCUMENTO left empty: the editors' blank row before a road fills it
    Number,         // NU_DOCUMENTO "UNSET"
    NumberAndOrder, // NU_DOCUMENTO and NUMORD "UNSET": the roads that tell an order line typed
                    // in from one of a source order by its NUMORD (material lines, order rows,
                    // open orders)
};

// What DATAORD holds on a line taken from no order.
enum class EntryTime {
    None, // 01/01/1900
    Now,  // the moment the line was typed in an editor
};

// The six columns naming where a new line came from (DA_DOCUMENTO, NU_DOCUMENTO, TIPORD,
// NUMORD, DATAORD, RIGORD), for a line taken from no order: the part of NewLineDefaults shared by
// every line table, for a batch whose causal and transaction are the document's own.
[[nodiscard]] NewLineColumns NewLineSourceColumns(NoOrderMark mark = NoOrderMark::Number,
                                                  EntryTime entered = EntryTime::None);

// The new line's blank and reference columns of `table` ("FDETS", "FDETT", "FDORD", "FDPREVC",
// "FDPROPA"); a table not listed is a program fault (std::logic_error).
[[nodiscard]] NewLineColumns NewLineDefaults(const QString& table, NoOrderMark mark = NoOrderMark::Number,
                                             EntryTime entered = EntryTime::None);

// The references of a line taken from a source order (or quote, or note, or the document itself
// where a batch's lines name their own order): the source document, DA_DOCUMENTO its date and
// NU_DOCUMENTO its number (SetSourceDocument), and the order line, TIPORD its type, NUMORD its
// number, DATAORD its date and time and RIGORD the line taken, 0 for none in particular
// (SetSourceOrderLine).
void SetSourceOrder(NewLineColumns& columns, const QString& type, const QString& number,
                    const QDateTime& date, qint64 line = 0);
void SetSourceDocument(NewLineColumns& columns, const QString& number, const QDate& date);
void SetSourceOrderLine(NewLineColumns& columns, const QString& type, const QString& number,
                        const QDateTime& date, qint64 line = 0);

// The line's stock causal and transaction number, from its document's head.
void SetLineHead(NewLineColumns& columns, const QVariant& causal, const QVariant& transNum);

// Sets one column, replacing its value when listed, else after the others.
void SetLineColumn(NewLineColumns& columns, const QString& column, const QVariant& value);
// Takes a column out: a road that leaves it unwritten (NULL).
void DropLineColumn(NewLineColumns& columns, const QString& column);

} // namespace quarvo
