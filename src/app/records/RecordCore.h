#pragma once

// What every table record layout shares: a record is a plain struct whose fields are named after
// the columns they hold; its column table (one entry per field, in record order) drives the
// reader, which copies a result row into the record, and the writer, which copies the record
// into a row being inserted or edited. Columns are matched without regard to case.
//
// The record types are declared by table group (PartnerRecords.h, ArticleRecords.h ...) with
// their named readers and writers; include the group you need. The column tables and the
// reader and writer bodies are compiled once, in the group's .cpp; the generic templates over
// them (RecordFields.h) are only for code that walks a record field by field.
//
// Reading one row:
//     TFPAGARecord pag;
//     ReadFPAGARecord(dm.ReadOne("select * from FPAGA where C_PAGAMENTO = ?", {code}), pag);
//   (an empty result gives the record of empty texts, zeros and 30/12/1899 date-times;
//    test the result first when the row must exist).
// Writing a new row:
//     db::Row row = records::emptyRow(records::layoutColumns<TFLUDERecord>());
//     WriteFLUDERecord(dest, row);
//     records::insertRow(db, tx, "FLUDE", row);
// Writing back a changed row (columns outside the layout keep their values):
//     db::Row row = *db.queryOne(tx, "select * from FDETTPM where ...", key);
//     WriteFDETTPMRecord(plan, row);
//     records::updateRow(db, tx, "FDETTPM", row, keyColumns, keyValues);

#include "app/db/Database.h"
#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo::records {

// One entry of a record's column table (defined in RecordFields.h).
template <class R> struct Field;

// A row with the given columns, all NULL: the target of a writer for a new row.
db::Row emptyRow(const QStringList& columns);

// "insert into TABLE (c1, c2 ...) values (?, ? ...)" for every column of the row.
// Table and column names come from the code's own lists; anything else is refused.
db::SqlFragment insertStatement(const QString& table, const db::Row& row);
// "update TABLE set c1 = ?, ... where k1 = ? and k2 = ?" for every column of the row; the
// key values select the row to change (they may differ from the row's new key).
db::SqlFragment updateStatement(const QString& table, const db::Row& row, const QStringList& keyColumns,
                                const db::Params& keyValues);

// Inserts the row into the table; returns the rows affected.
qint64 insertRow(db::Database& db, db::Transaction& tx, const QString& table, const db::Row& row);
// Updates the rows whose key columns equal keyValues; returns the rows affected.
qint64 updateRow(db::Database& db, db::Transaction& tx, const QString& table, const db::Row& row,
                 const QStringList& keyColumns, const db::Params& keyValues);

// The record type, table and columns of one layout (for listings and checks).
struct LayoutInfo {
    QString recordType;
    QString table;
    QStringList columns;
};

} // namespace quarvo::records

// ---- the macros that declare one record type from its field list ----
//
// A field list is an X-macro: X(kind, COLUMN) for each field in record order, where kind is
// Text (QString), Int (int), Int16 (qint16), Num (Decimal) or Date (QDateTime).

#define QUARVO_FIELD_TYPE_Text QString
#define QUARVO_FIELD_TYPE_Int int
#define QUARVO_FIELD_TYPE_Int16 qint16
#define QUARVO_FIELD_TYPE_Num ::quarvo::Decimal
#define QUARVO_FIELD_TYPE_Date QDateTime
#define QUARVO_FIELD_INIT_Text
#define QUARVO_FIELD_INIT_Int = 0
#define QUARVO_FIELD_INIT_Int16 = 0
#define QUARVO_FIELD_INIT_Num
#define QUARVO_FIELD_INIT_Date = ::quarvo::db::zeroDateTime()

#define QUARVO_DECLARE_FIELD(kind, name) QUARVO_FIELD_TYPE_##kind name QUARVO_FIELD_INIT_##kind;

// A record type: its fields (texts empty, numbers 0, date-times 30/12/1899) and its table; the
// column table fields() is defined with QUARVO_RECORD_FIELDS in the group's .cpp.
#define QUARVO_RECORD(Name, Table, LIST)                                                                     \
    struct Name {                                                                                            \
        LIST(QUARVO_DECLARE_FIELD)                                                                           \
        static constexpr const char* table = Table;                                                          \
        static const std::vector<::quarvo::records::Field<Name>>& fields();                                  \
        bool operator==(const Name&) const = default;                                                        \
    };

// The named reader of a record: the current row (or an empty result) into the record.
#define QUARVO_READER(Fn, Name)                                                                              \
    void Fn(const ::quarvo::db::Row& row, Name& rec);                                                        \
    void Fn(const std::optional<::quarvo::db::Row>& row, Name& rec);

// The named writer of a record: takes its own copy, sets every layout column of the row.
#define QUARVO_WRITER(Fn, Name) void Fn(Name rec, ::quarvo::db::Row& target);
