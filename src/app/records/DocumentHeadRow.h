#pragma once

// The head of a document a batch writes, between its values and its stored row: the one list of
// a head table's columns with their blank defaults (FTESS of delivery notes and invoices, FTORD
// of orders, FTESTPM of depot supply plans), the counterpart of the document line mapping for
// heads. A batch starts from the blanks and sets only what it knows (key, party, bank, dates); a
// column it does not set is written with the table's blank, so that no batch keeps a list of its
// own.
//
// The blanks: DOCUMENTATA "N"; texts a space (what a CHAR column reads back as empty); one
// parcel weighed in KG; transport start at 00:00 of 01/01/1900, and 01/01/1900 for every other
// date; amounts zero. The expense types and codes (TIP_SPESAN, COD_IVAN, TIP_SPESAI, COD_IVAI),
// the accounting registration (RIF_REGF, DAT_REGF) and the operator stay NULL until set: none
// until the head has them.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace quarvo {

namespace db {
class Database;
class Transaction;
} // namespace db

enum class HeadRowTable {
    Documents,  // FTESS: delivery notes and invoices
    Orders,     // FTORD: customer and supplier orders
    DepotPlans, // FTESTPM: depot supply plans
};

// Column = value pairs, in order; the names come from the program.
using HeadColumns = std::vector<std::pair<QString, QVariant>>;

class DocumentHeadRow {
public:
    explicit DocumentHeadRow(HeadRowTable table);

    HeadRowTable kind() const { return kind_; }
    // "FTESS", "FTORD" or "FTESTPM".
    const QString& table() const;
    // Sets one column; a name the head table lacks throws std::logic_error (a program fault).
    DocumentHeadRow& set(const QString& column, const QVariant& value);
    QVariant value(const QString& column) const;
    // The stored text of a column, trimmed.
    QString text(const QString& column) const;
    // Every column with its value, in the table's order.
    const HeadColumns& columns() const { return columns_; }

private:
    HeadRowTable kind_;
    HeadColumns columns_;
};

// The head columns of a table with their blanks (the key columns NULL: every head sets them).
// The names are upper case, as the program writes them.
const HeadColumns& HeadDefaults(HeadRowTable table);

// Inserts the head, every column bound, by one statement per head table (prepared once and kept
// by the database). Throws db::DbError.
void InsertHeadRow(db::Database& d, db::Transaction& tx, const DocumentHeadRow& head);

} // namespace quarvo
