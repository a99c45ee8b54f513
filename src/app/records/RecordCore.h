#pragma once

// Machinery shared by every table record layout: a record is a plain struct whose fields are
// named after the columns they hold; its column table (one entry per field, in record order)
// drives the reader, which copies a result row into the record, and the writer, which copies
// the record into a row being inserted or edited. Columns are matched without regard to case.

#include "app/db/Database.h"
#include "app/db/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace quarvo::records {

// A pointer to one field of record R, of one of the five kinds.
template <class R>
using FieldPtr = std::variant<QString R::*, int R::*, qint16 R::*, Decimal R::*, QDateTime R::*>;

template <class R>
struct Field {
    const char* column;
    FieldPtr<R> member;
};

// Reads one column of the row into one field: NULL gives empty text, 0, or 30/12/1899 00:00.
// A column missing from the row throws db::MissingColumnError naming it.
template <class R>
void readField(const db::Row& row, const Field<R>& f, R& rec) {
    const QString col = QString::fromLatin1(f.column);
    std::visit(
        [&](auto ptr) {
            using T = std::remove_cvref_t<decltype(rec.*ptr)>;
            if constexpr (std::is_same_v<T, QString>) {
                rec.*ptr = row.text(col);
            } else if constexpr (std::is_same_v<T, int>) {
                rec.*ptr = static_cast<int>(row.integer(col));
            } else if constexpr (std::is_same_v<T, qint16>) {
                // Only the low 16 bits are kept.
                rec.*ptr = static_cast<qint16>(static_cast<quint16>(row.integer(col) & 0xFFFF));
            } else if constexpr (std::is_same_v<T, Decimal>) {
                rec.*ptr = row.decimal(col);
            } else {
                rec.*ptr = row.dateTime(col);
            }
        },
        f.member);
}

// The value a field stores: texts as they are (empty, never NULL), numbers as they are, an
// unset date-time as 30/12/1899 00:00.
template <class R>
QVariant fieldValue(const Field<R>& f, const R& rec) {
    return std::visit(
        [&](auto ptr) -> QVariant {
            using T = std::remove_cvref_t<decltype(rec.*ptr)>;
            const T& v = rec.*ptr;
            if constexpr (std::is_same_v<T, QString>) {
                return QVariant(v.isNull() ? QStringLiteral("") : v);
            } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint16>) {
                return QVariant(static_cast<int>(v));
            } else if constexpr (std::is_same_v<T, Decimal>) {
                return QVariant::fromValue(v);
            } else {
                return QVariant(v.isValid() ? v : db::zeroDateTime());
            }
        },
        f.member);
}

// Copies the current row into the record, field by field in record order. A missing column
// stops the copy there with db::MissingColumnError: earlier fields keep their new values.
// A row without columns (no current row) gives every field its NULL value.
template <class R>
void readRecord(const db::Row& row, R& rec) {
    if (row.columnCount() == 0) {
        rec = R{};
        return;
    }
    for (const auto& f : R::fields()) readField(row, f, rec);
}

// An empty result (no row) gives the record of NULL values.
template <class R>
void readRecord(const std::optional<db::Row>& row, R& rec) {
    if (!row) {
        rec = R{};
        return;
    }
    readRecord(*row, rec);
}

// Copies the record into a row being inserted or edited: every column of the layout is set
// from the field of the same name; other columns of the row are left as they are. A column
// the row lacks throws db::MissingColumnError at that column.
template <class R>
void writeRecord(const R& rec, db::Row& target) {
    for (const auto& f : R::fields()) target.set(QString::fromLatin1(f.column), fieldValue(f, rec));
}

// The layout's columns, in record order.
template <class R>
QStringList layoutColumns() {
    QStringList cols;
    for (const auto& f : R::fields()) cols << QString::fromLatin1(f.column);
    return cols;
}

// The values of the layout's columns, in record order (bound parameters of a statement).
template <class R>
db::Params layoutValues(const R& rec) {
    db::Params p;
    p.reserve(R::fields().size());
    for (const auto& f : R::fields()) p.push_back(fieldValue(f, rec));
    return p;
}

// A row with the given columns, all NULL: the target of a writer for a new row.
db::Row emptyRow(const QStringList& columns);

// A new row holding the record's columns (and any extra ones, NULL until set).
template <class R>
db::Row rowOf(const R& rec, const QStringList& extraColumns = {}) {
    db::Row row = emptyRow(layoutColumns<R>() + extraColumns);
    writeRecord(rec, row);
    return row;
}

// A statement text with its bound values.
struct Statement {
    QString sql;
    db::Params params;
};

// "insert into TABLE (c1, c2 ...) values (?, ? ...)" for every column of the row.
// Table and column names come from the code's own lists; anything else is refused.
Statement insertStatement(const QString& table, const db::Row& row);
// "update TABLE set c1 = ?, ... where k1 = ? and k2 = ?" for every column of the row; the
// key values select the row to change (they may differ from the row's new key).
Statement updateStatement(const QString& table, const db::Row& row, const QStringList& keyColumns,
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

template <class R>
LayoutInfo layoutInfo(const QString& recordType) {
    return {recordType, QString::fromLatin1(R::table), layoutColumns<R>()};
}

} // namespace quarvo::records

// ---- the macros that build one record type from its field list ----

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
#define QUARVO_FIELD_ENTRY(kind, name) ::quarvo::records::Field<Self>{#name, &Self::name},

// A record type: its fields (texts empty, numbers 0, date-times 30/12/1899), its table and
// its column table.
#define QUARVO_RECORD(Name, Table, LIST)                                                      \
    struct Name {                                                                             \
        LIST(QUARVO_DECLARE_FIELD)                                                            \
        static constexpr const char* table = Table;                                           \
        static const std::vector<::quarvo::records::Field<Name>>& fields() {                  \
            using Self = Name;                                                                \
            static const std::vector<::quarvo::records::Field<Name>> f{LIST(QUARVO_FIELD_ENTRY)}; \
            return f;                                                                         \
        }                                                                                     \
        bool operator==(const Name&) const = default;                                         \
    };

// The named reader of a record: the current row (or an empty result) into the record.
#define QUARVO_READER(Fn, Name)                                                               \
    inline void Fn(const ::quarvo::db::Row& row, Name& rec) { ::quarvo::records::readRecord(row, rec); } \
    inline void Fn(const std::optional<::quarvo::db::Row>& row, Name& rec) {                  \
        ::quarvo::records::readRecord(row, rec);                                              \
    }

// The named writer of a record: takes its own copy, sets every layout column of the row.
#define QUARVO_WRITER(Fn, Name)                                                               \
    inline void Fn(Name rec, ::quarvo::db::Row& target) { ::quarvo::records::writeRecord(rec, target); }
