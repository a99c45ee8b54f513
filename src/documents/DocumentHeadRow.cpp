/*
 * Builds the head row of a new document or order in memory and writes it with one insert. The
 * blanks come from the field list of the FTESS or FTORD record layout, so a fresh row already
 * holds an entry for each column of that list. Callers then replace values by column name, and
 * InsertHeadRow sends the columns in layout order inside the caller's transaction.
 */
#include "documents/DocumentHeadRow.h"

#include "app/db/Database.h"
#include "app/records/DocumentRecords.h"
#include "app/records/OrderRecords.h"
#include "app/records/RecordFields.h"
#include "app/util/DateHelpers.h"

#include <QDate>

#include <stdexcept>
#include <type_traits>

namespace quarvo {

namespace {

bool oneOf(const QString& column, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (column == QLatin1String(n)) return true;
    return false;
}

// The blank of one column of the layout R, by its kind and, for a few, its name.
template <class R> QVariant blankOf(const records::Field<R>& f) {
    const QString column = QString::fromLatin1(f.column);
    // An empty QVariant is a null: unless the caller sets these four, the insert is handed nulls
    // for them.
    if (oneOf(column, {"TIPO", "C_CLIFOR", "D_DOCUMENTO", "N_DOCUMENTO"})) return {};
    // None until the head has them.
    if (oneOf(column,
              {"TIP_SPESAN", "COD_IVAN", "TIP_SPESAI", "COD_IVAI", "RIF_REGF", "DAT_REGF", "OPERATORE"}))
        return {};
    // The named exceptions come before the choice by type, which would give DOCUMENTATA and
    // UM_PESO a mere space.
    if (column == QLatin1String("DOCUMENTATA")) return QStringLiteral("N");
    if (column == QLatin1String("UM_PESO")) return QStringLiteral("KG");
    if (column == QLatin1String("N_COLLI")) return 1;
    if (oneOf(column, {"H_INIZIOTRAS", "M_INIZIOTRAS"})) return QStringLiteral("00");
    return std::visit(
        [](auto ptr) -> QVariant {
            using T = std::remove_cvref_t<decltype(std::declval<R>().*ptr)>;
            // T is compared without its reference: the member expression yields one, and with it
            // kept no branch would match and every column would get 0.
            if constexpr (std::is_same_v<T, QString>)
                return QStringLiteral(" ");
            else if constexpr (std::is_same_v<T, Decimal>)
                return QVariant::fromValue(Decimal());
            else if constexpr (std::is_same_v<T, QDateTime>)
                return BlankDate();
            else
                return 0;
        },
        f.member);
}

template <class R> HeadColumns blanksOf() {
    HeadColumns c;
    for (const auto& f : R::fields())
        c.emplace_back(QString::fromLatin1(f.column), blankOf(f));
    return c;
}

} // namespace

const HeadColumns& HeadDefaults(HeadTable table) {
    // Both lists are built on the first call, whichever table is asked for, and live until the
    // program ends, so the returned reference stays valid.
    static const HeadColumns documents = blanksOf<records::TFTESSRecord>();
    static const HeadColumns orders = blanksOf<records::TFTORDRecord>();
    return table == HeadTable::Orders ? orders : documents;
}

DocumentHeadRow::DocumentHeadRow(HeadTable table) : kind_(table), columns_(HeadDefaults(table)) {}

const QString& DocumentHeadRow::table() const {
    static const QString ftess = QStringLiteral("FTESS");
    static const QString ftord = QStringLiteral("FTORD");
    return kind_ == HeadTable::Orders ? ftord : ftess;
}

// The name must match exactly, case included. An unknown one throws instead of being added, which
// keeps the row to its layout.
DocumentHeadRow& DocumentHeadRow::set(const QString& column, const QVariant& value) {
    for (auto& [name, v] : columns_)
        if (name == column) {
            v = value;
            return *this;
        }
    throw std::logic_error("head column unknown: " + column.toStdString());
}

QVariant DocumentHeadRow::value(const QString& column) const {
    for (const auto& [name, v] : columns_)
        if (name == column) return v;
    throw std::logic_error("head column unknown: " + column.toStdString());
}

QString DocumentHeadRow::text(const QString& column) const {
    // A text column still at its one-space blank reads as empty here, as a null does.
    return value(column).toString().trimmed();
}

void InsertHeadRow(db::Database& d, db::Transaction& tx, const DocumentHeadRow& head) {
    QStringList names;
    db::Params values;
    values.reserve(head.columns().size());
    // Names and values are collected in the same pass because the placeholders bind by position:
    // three columns give "?,?,?" and the second value goes to the second name.
    for (const auto& [name, value] : head.columns()) {
        names << name;
        values.push_back(value);
    }
    d.execute(tx,
              QStringLiteral("insert into ") + head.table() + QStringLiteral(" (") +
                  names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                  QStringList(names.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')'),
              values);
}

} // namespace quarvo
