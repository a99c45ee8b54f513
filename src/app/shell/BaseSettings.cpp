/*
 * Reads and writes one row of FSTAT as ten code texts and two years. Both directions build their
 * column names from the same helpers, so a select, an update and an insert agree on names and
 * order. The read goes through the data module directly, while the write looks for a row and then
 * updates or inserts it inside one TransactionScope.
 */
#include "app/shell/BaseSettings.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"

namespace quarvo {

namespace {

QString codColumn(int i) {
    return QStringLiteral("BOLCODQTA%1").arg(i);
}

// The order here, codes 0 to 9 and then the two years, is also the order of valueParams and of the
// update's set list. The values are bound by position, so a change in one place must be made in
// all three, and in the twelve marks of the insert.
QString columnList() {
    QStringList cols;
    for (int i = 0; i < 10; ++i)
        cols << codColumn(i);
    cols << QStringLiteral("ANNO_CORRENTE") << QStringLiteral("ANNO_POSIZIONAMENTO");
    return cols.join(QStringLiteral(", "));
}

db::Params valueParams(const BaseSettingsValues& v) {
    db::Params p;
    for (const QString& c : v.codQta)
        p.push_back(c);
    p.push_back(v.annoCorrente);
    p.push_back(v.annoPosizionamento);
    return p;
}

} // namespace

bool ReadBaseSettings(DataModule& dm, BaseSettingsValues& values, bool& exists, QString& error) {
    values = {};
    exists = false;
    error.clear();
    try {
        const std::optional<db::Row> row =
            dm.ReadOne(QStringLiteral("select first 1 %1 from fstat").arg(columnList()));
        if (!row) return true;
        exists = true;
        for (int i = 0; i < 10; ++i)
            values.codQta[static_cast<size_t>(i)] = row->text(codColumn(i));
        values.annoCorrente = row->text(QStringLiteral("ANNO_CORRENTE"));
        values.annoPosizionamento = row->text(QStringLiteral("ANNO_POSIZIONAMENTO"));
        return true;
    } catch (const db::DbError& e) {
        error = e.message();
        return false;
    }
}

QString WriteBaseSettings(DataModule& dm, const BaseSettingsValues& values) {
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) return scope.error();
        db::Database& db = scope.db();
        const bool exists =
            db.queryOne(scope.tx(), QStringLiteral("select first 1 1 as x from fstat")).has_value();
        if (exists) {
            QStringList sets;
            for (int i = 0; i < 10; ++i)
                sets << codColumn(i) + QStringLiteral(" = ?");
            sets << QStringLiteral("ANNO_CORRENTE = ?") << QStringLiteral("ANNO_POSIZIONAMENTO = ?");
            // Neither statement has a key to select by, so the update takes the physical key of
            // the first row; without that condition it would change all the rows of the table.
            db.execute(scope.tx(),
                       QStringLiteral(
                           "update fstat set %1 where rdb$db_key = (select first 1 rdb$db_key from fstat)")
                           .arg(sets.join(QStringLiteral(", "))),
                       valueParams(values));
        } else {
            db.execute(scope.tx(),
                       QStringLiteral("insert into fstat (%1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                           .arg(columnList()),
                       valueParams(values));
        }
        return scope.commit();
    } catch (const db::DbError& e) {
        return e.message();
    }
}

} // namespace quarvo
