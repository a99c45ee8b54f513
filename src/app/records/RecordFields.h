#pragma once

// The column tables of the record layouts and the generic templates that walk them field by
// field. The group .cpp files build their readers and writers from these; other code includes
// this header only when it must go through a record's fields itself (a statement over every
// column, a test that fills every field).

#include "app/records/RecordCore.h"

#include <type_traits>
#include <variant>

namespace quarvo::records {

// A pointer to one field of record R, of one of the five kinds.
template <class R>
using FieldPtr = std::variant<QString R::*, int R::*, qint16 R::*, Decimal R::*, QDateTime R::*>;

template <class R> struct Field {
    const char* column;
    FieldPtr<R> member;
};

// Reads one column of the row into one field: NULL gives empty text, 0, or 30/12/1899 00:00.
// A column missing from the row throws db::MissingColumnError naming it.
template <class R> void readField(const db::Row& row, const Field<R>& f, R& rec) {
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
template <class R> QVariant fieldValue(const Field<R>& f, const R& rec) {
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
template <class R> void readRecord(const db::Row& row, R& rec) {
    if (row.columnCount() == 0) {
        rec = R{};
        return;
    }
    for (const auto& f : R::fields())
        readField(row, f, rec);
}

// An empty result (no row) gives the record of NULL values.
template <class R> void readRecord(const std::optional<db::Row>& row, R& rec) {
    if (!row) {
        rec = R{};
        return;
    }
    readRecord(*row, rec);
}

// Copies the record into a row being inserted or edited: every column of the layout is set
// from the field of the same name; other columns of the row are left as they are. A column
// the row lacks throws db::MissingColumnError at that column.
template <class R> void writeRecord(const R& rec, db::Row& target) {
    for (const auto& f : R::fields())
        target.set(QString::fromLatin1(f.column), fieldValue(f, rec));
}

// The layout's columns, in record order.
template <class R> QStringList layoutColumns() {
    QStringList cols;
    for (const auto& f : R::fields())
        cols << QString::fromLatin1(f.column);
    return cols;
}

// The values of the layout's columns, in record order (bound parameters of a statement).
template <class R> db::Params layoutValues(const R& rec) {
    db::Params p;
    p.reserve(R::fields().size());
    for (const auto& f : R::fields())
        p.push_back(fieldValue(f, rec));
    return p;
}

// A new row holding the record's columns (and any extra ones, NULL until set).
template <class R> db::Row rowOf(const R& rec, const QStringList& extraColumns = {}) {
    db::Row row = emptyRow(layoutColumns<R>() + extraColumns);
    writeRecord(rec, row);
    return row;
}

template <class R> LayoutInfo layoutInfo(const QString& recordType) {
    return {recordType, QString::fromLatin1(R::table), layoutColumns<R>()};
}

} // namespace quarvo::records

// ---- the macros that define, in a group's .cpp, what QUARVO_RECORD & co. declared ----

#define QUARVO_FIELD_ENTRY(kind, name) ::quarvo::records::Field<Self>{#name, &Self::name},

#define QUARVO_RECORD_FIELDS(Name, LIST)                                                                     \
    const std::vector<::quarvo::records::Field<Name>>& Name::fields() {                                      \
        using Self = Name;                                                                                   \
        static const std::vector<::quarvo::records::Field<Name>> f{LIST(QUARVO_FIELD_ENTRY)};                \
        return f;                                                                                            \
    }

#define QUARVO_READER_BODY(Fn, Name)                                                                         \
    void Fn(const ::quarvo::db::Row& row, Name& rec) {                                                       \
        ::quarvo::records::readRecord(row, rec);                                                             \
    }                                                                                                        \
    void Fn(const std::optional<::quarvo::db::Row>& row, Name& rec) {                                        \
        ::quarvo::records::readRecord(row, rec);                                                             \
    }

#define QUARVO_WRITER_BODY(Fn, Name)                                                                         \
    void Fn(Name rec, ::quarvo::db::Row& target) {                                                           \
        ::quarvo::records::writeRecord(rec, target);                                                         \
    }
