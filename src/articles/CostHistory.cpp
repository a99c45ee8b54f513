/*
 * Keeps dated cost rows in FARTSTOPC through SQL statements with bound parameters.
 * WriteStoricoOggi looks for today's row and hands over to UpdateStorico or InsertStorico, which
 * both bind their figures through one helper. Those writes turn a database failure into a message
 * and false, while the two lookups let db::DbError through to their caller.
 */
#include "articles/CostHistory.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"

namespace quarvo {

namespace {

// The six figures in the order of the statements, the keys before them or after them.
db::Params values(const CostSnapshot& v, const db::Params& keys, bool keysFirst) {
    // The placeholders are positional: the insert names CODART and DATA_VAR first, the update has
    // them last in its where clause. The figure order below must match the column lists of both
    // statements, or prices land in the wrong columns without an error.
    db::Params out = keysFirst ? keys : db::Params{};
    for (const Decimal* d : {&v.PZ_STD, &v.COSTOLA, &v.COSTOCP, &v.COSTOIN, &v.PZ_LISTINO, &v.PZ_IMPONIBILE})
        out.push_back(QVariant::fromValue(*d));
    if (!keysFirst) out.insert(out.end(), keys.begin(), keys.end());
    return out;
}

} // namespace

QString DuplicateStoricoText(const QDate& day) {
    return QStringLiteral("Attenzione ! Storico articolo per data ") + DateText(day) +
           QStringLiteral(" gia' esistente");
}

bool IsStoricoVuoto(DataModule& dm) {
    const auto row = dm.ReadOne(QStringLiteral("select count(*) as N from FARTSTOPC"));
    // A count gives one row even for an empty table; should none come back, the history counts as
    // empty.
    return !row || row->integer(QStringLiteral("N")) == 0;
}

bool StoricoExists(DataModule& dm, const QString& code, const QDate& day) {
    const auto row = dm.ReadOne(
        QStringLiteral("select count(*) as N from FARTSTOPC where CODART = ? and DATA_VAR = ?"), {code, day});
    return row && row->integer(QStringLiteral("N")) > 0;
}

bool UpdateStorico(DataModule& dm, const QString& code, const CostSnapshot& v) {
    const QString failure =
        dm.ExecSql(QStringLiteral("UpdateStorico"),
                   QStringLiteral("update FARTSTOPC set PZ_STD = ?, COSTOLA = ?, COSTOCP = ?, COSTOIN = ?, "
                                  "PZ_LISTINO = ?, PZ_IMPONIBILE = ? where CODART = ? and DATA_VAR = ?"),
                   values(v, {code, Clock::today()}, false));
    if (failure.isEmpty()) return true;
    Messages::error(QStringLiteral("Errore aggiornamento storico per articolo:") + failure);
    return false;
}

bool InsertStorico(DataModule& dm, const QString& code, const QDate& day, const CostSnapshot& v) {
    const QString failure = dm.ExecSql(
        QStringLiteral("InsertStorico"),
        QStringLiteral("insert into FARTSTOPC (CODART, DATA_VAR, PZ_STD, COSTOLA, COSTOCP, COSTOIN, "
                       "PZ_LISTINO, PZ_IMPONIBILE) values (?, ?, ?, ?, ?, ?, ?, ?)"),
        values(v, {code, day}, true));
    if (failure.isEmpty()) return true;
    // Another workstation may have written the row since the caller looked: the key refuses it.
    bool duplicate = false;
    // A throw here would replace the insert's error with the lookup's, so it is swallowed and
    // duplicate stays false.
    try {
        duplicate = StoricoExists(dm, code, day);
    } catch (const db::DbError&) {
        // The check only chooses the message: unreadable, the insert's own error is shown.
    }
    Messages::error(duplicate ? DuplicateStoricoText(day)
                              : QStringLiteral("Errore inserimento in storico:") + failure);
    return false;
}

bool WriteStoricoOggi(DataModule& dm, const QString& code, const CostSnapshot& values) {
    const QDate today = Clock::today();
    // The lookup can throw, so it is caught here and callers get a message and false, as for a
    // failed write.
    try {
        if (StoricoExists(dm, code, today)) return UpdateStorico(dm, code, values);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore aggiornamento storico per articolo:") + e.message());
        return false;
    }
    // A row added by another workstation after the lookup makes this insert fail; it is not
    // retried as an update.
    return InsertStorico(dm, code, today, values);
}

// With first later than last the range matches no row, so nothing is deleted and the result is
// still true. The error text is dropped, leaving the caller only false.
bool DeleteStoricoPeriodo(DataModule& dm, const QDate& first, const QDate& last) {
    return dm
        .ExecSql(QStringLiteral("DeleteStoricoPeriodo"),
                 QStringLiteral("delete from FARTSTOPC where DATA_VAR between ? and ?"), {first, last})
        .isEmpty();
}

} // namespace quarvo
