#include "app/records/DocumentHeadRow.h"

#include "app/db/Database.h"
#include "app/records/DocumentRecords.h"
#include "app/records/OrderRecords.h"
#include "app/records/ProductionRecords.h"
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

// The blank of one column of the layout R, by its kind and, for a few, its name (upper case).
template <class R> QVariant blankOf(const QString& column, const records::Field<R>& f) {
    if (oneOf(column, {"TIPO", "C_CLIFOR", "D_DOCUMENTO", "N_DOCUMENTO"})) return {};
    // None until the head has them.
    if (oneOf(column,
              {"TIP_SPESAN", "COD_IVAN", "TIP_SPESAI", "COD_IVAI", "RIF_REGF", "DAT_REGF", "OPERATORE"}))
        return {};
    if (column == QLatin1String("DOCUMENTATA")) return QStringLiteral("N");
    if (column == QLatin1String("UM_PESO")) return QStringLiteral("KG");
    if (column == QLatin1String("N_COLLI")) return 1;
    if (oneOf(column, {"H_INIZIOTRAS", "M_INIZIOTRAS"})) return QStringLiteral("00");
    return std::visit(
        [](auto ptr) -> QVariant {
            using T = std::remove_cvref_t<decltype(std::declval<R>().*ptr)>;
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

// Some layouts name their columns in mixed case (FTESTPM's "Da_articolo"): the head names them
// as the program writes them.
template <class R> HeadColumns blanksOf() {
    HeadColumns c;
    for (const auto& f : R::fields()) {
        const QString column = QString::fromLatin1(f.column).toUpper();
        c.emplace_back(column, blankOf(column, f));
    }
    return c;
}

// The stored table of each kind of head, in the order of HeadRowTable.
const QString& tableNameOf(HeadRowTable table) {
    static const QString names[] = {QStringLiteral("FTESS"), QStringLiteral("FTORD"),
                                    QStringLiteral("FTESTPM")};
    return names[static_cast<int>(table)];
}

QString insertSqlOf(HeadRowTable table) {
    QStringList names;
    for (const auto& column : HeadDefaults(table))
        names << column.first;
    return QStringLiteral("insert into ") + tableNameOf(table) + QStringLiteral(" (") +
           names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
           QStringList(names.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')');
}

// The insert of a head table: its text made once, so that a batch of many heads hands the
// database the same statement every time.
const QString& InsertSql(HeadRowTable table) {
    static const QString sql[] = {insertSqlOf(HeadRowTable::Documents), insertSqlOf(HeadRowTable::Orders),
                                  insertSqlOf(HeadRowTable::DepotPlans)};
    return sql[static_cast<int>(table)];
}

} // namespace

const HeadColumns& HeadDefaults(HeadRowTable table) {
    static const HeadColumns documents = blanksOf<records::TFTESSRecord>();
    static const HeadColumns orders = blanksOf<records::TFTORDRecord>();
    static const HeadColumns depotPlans = blanksOf<records::TFTESTPMRecord>();
    switch (table) {
    case HeadRowTable::Orders:
        return orders;
    case HeadRowTable::DepotPlans:
        return depotPlans;
    case HeadRowTable::Documents:
        break;
    }
    return documents;
}

DocumentHeadRow::DocumentHeadRow(HeadRowTable table) : kind_(table), columns_(HeadDefaults(table)) {}

const QString& DocumentHeadRow::table() const {
    return tableNameOf(kind_);
}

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
    return value(column).toString().trimmed();
}

void InsertHeadRow(db::Database& d, db::Transaction& tx, const DocumentHeadRow& head) {
    db::Params values;
    values.reserve(head.columns().size());
    for (const auto& column : head.columns())
        values.push_back(column.second);
    // For its effect only: the count of rows would be a round trip of its own on a server.
    d.run(tx, InsertSql(head.kind()), values);
}

} // namespace quarvo
