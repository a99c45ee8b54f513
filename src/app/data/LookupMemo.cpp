/*
 * Keeps select results while a LookupMemo is open, keyed by statement text and typed values. Open
 * memos form a per-thread chain through outer_, searched from the newest for one on the same data
 * module; a lookup that finds none goes straight to the database.
 */
#include "app/data/LookupMemo.h"

#include "app/data/DataModule.h"
#include "app/db/Decimal.h"

#include <QDate>
#include <QDateTime>

namespace quarvo {

namespace {

thread_local LookupMemo* innermost = nullptr;

// The statement and its values as one key: each value tagged with its type, so that 1 and "1",
// or a null and an empty text, stay apart.
QString keyOf(const QString& sql, const db::Params& params) {
    QString key = sql;
    for (const QVariant& v : params) {
        key += QChar(0x1f);
        key += QString::number(v.metaType().id());
        key += QLatin1Char(':');
        if (v.isNull())
            key += QStringLiteral("<null>");
        else if (v.metaType() == QMetaType::fromType<Decimal>())
            key += v.value<Decimal>().toString();
        else if (v.metaType().id() == QMetaType::QDateTime)
            key += v.toDateTime().toString(Qt::ISODateWithMs);
        else
            key += v.toString();
    }
    return key;
}

} // namespace

LookupMemo::LookupMemo(DataModule& dm) : dm_(dm), outer_(innermost) {
    innermost = this;
}

LookupMemo::~LookupMemo() {
    // Puts back the memo that was open before, so memos must be destroyed on their own thread in
    // reverse order of creation, as local variables are.
    innermost = outer_;
}

LookupMemo* LookupMemo::openOn(const DataModule& dm) {
    for (LookupMemo* m = innermost; m; m = m->outer_)
        if (&m->dm_ == &dm) return m;
    return nullptr;
}

std::vector<db::Row> ReadLookupRows(DataModule& dm, const QString& sql, const db::Params& params) {
    LookupMemo* memo = LookupMemo::openOn(dm);
    if (!memo) return dm.ReadRows(sql, params);
    ++memo->reads_;
    const QString key = keyOf(sql, params);
    const auto it = memo->answers_.constFind(key);
    if (it != memo->answers_.cend()) {
        ++memo->hits_;
        return *it;
    }
    std::vector<db::Row> rows = dm.ReadRows(sql, params);
    // An empty result is kept too, so a missing code is not asked for again; a read that throws
    // stores nothing.
    memo->answers_.insert(key, rows);
    return rows;
}

std::optional<db::Row> ReadLookup(DataModule& dm, const QString& sql, const db::Params& params) {
    if (!LookupMemo::openOn(dm)) return dm.ReadOne(sql, params);
    std::vector<db::Row> rows = ReadLookupRows(dm, sql, params);
    if (rows.empty()) return std::nullopt;
    // rows is a copy, so moving from it leaves the memo's answer whole.
    return std::move(rows.front());
}

} // namespace quarvo
