/*
 * Runs SQL for the rest of the program and turns database errors into texts or flags, so callers
 * of these statement services need not catch DbError. Statements on DB1 join the transaction the
 * data module has open, or get one of their own; those on IBDB1 run in their own transaction each
 * time. The column lengths that limit text boxes are read from the system tables and cached per
 * data module until it disconnects or is destroyed.
 */
#include "app/data/SqlServices.h"

#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/data/DataSetHelpers.h"

#include <algorithm>

namespace quarvo {

QString QuoteSqlString(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

void FieldTypeToName(int code, QString& name) {
    static const char* const names[] = {
        "Unknown", "String",  "SmallInt", "Integer",     "Word",      "Boolean",    "Float",   "Currency",
        "BCD",     "Date",    "Time",     "DateTime",    "Bytes",     "VarBytes",   "AutoInc", "Blob",
        "Memo",    "Graphic", "FmtMemo",  "Paradox-OLE", "dBASE-OLE", "TypedBinary"};
    // The mask leaves 0 to 127, so only the upper bound needs a check: 129 becomes 1, "String",
    // while 150 becomes 22 and leaves `name` as it was.
    const int c = code & 0x7F;
    if (c < static_cast<int>(std::size(names))) name = QString::fromLatin1(names[c]);
}

// ---- DataModule statement services ----

QString DataModule::ExecSql(const QString& context, const QString& sql, const db::Params& params) {
    try {
        db::Database& db = DB1();
        // Inside an open transaction nothing is committed or rolled back here: after an error
        // text, whoever opened it decides what happens to the earlier statements.
        if (db::Transaction* open = transaction()) {
            db.run(*open, sql, params);
        } else {
            auto tx = db.begin();
            db.run(*tx, sql, params);
            tx->commit();
        }
    } catch (const db::DbError& e) {
        return context + QLatin1Char(':') + e.message();
    }
    return QString();
}

bool DataModule::ExecSqlOk(const QString& context, const QString& sql, QString& errorText,
                           const db::Params& params) {
    errorText = ExecSql(context, sql, params);
    // A failure text holds at least the colon ExecSql puts after the context, so a blank text can
    // only mean success.
    return errorText.trimmed().isEmpty();
}

bool DataModule::SqlHasRows(const QString& context, const QString& sql, QString& errorText,
                            const db::Params& params) {
    errorText.clear();
    try {
        // False means either no row or a failed read; only `errorText` tells the two apart.
        return ReadOne(sql, params).has_value();
    } catch (const db::DbError& e) {
        errorText = context + QLatin1Char(':') + e.message();
        return false;
    }
}

bool DataModule::OpenMQ(DataSet& query, const QString& sql, const db::Params& params) {
    ResetQuery(query);
    query.setSql(sql, params);
    try {
        query.open();
    } catch (const db::DbError& e) {
        // Written on failure only, so the return value, not this text, tells whether the last open
        // worked.
        LastOpenError =
            QStringLiteral("OPENMQ:Dati non accessibili :") + e.message() + QStringLiteral("!\r\n") + sql;
        CloseAndClearSql(query);
        return false;
    }
    return true;
}

QString DataModule::ExecIBSql(const QString& sql, const db::Params& params) {
    // Must be read before IBDB1() is asked for the database, since the end of the method uses it
    // to leave the connection as it was found.
    const bool wasConnected = isIBDB1Connected();
    QString err;
    try {
        db::Database& db = IBDB1();
        auto tx = db.begin();
        // The inner try keeps the transaction in scope for the rollback, and saves the statement's
        // error before a failing rollback can throw another.
        try {
            db.run(*tx, sql, params);
            tx->commit();
        } catch (const db::DbError& e) {
            err = e.message();
            try {
                tx->rollback();
            } catch (const db::DbError&) {
                // The statement's failure is the one reported; the server ends what it leaves.
            }
        }
    } catch (const db::DbError& e) {
        err = e.message();
    }
    // Reached after success and DbError alike, once the transaction has gone out of scope; a
    // connection that was already up stays up for its other users.
    if (!wasConnected && ibdb1_) ibdb1_->detach();
    return err;
}

QHash<QString, int> TextColumnLengths(DataModule& dm, const QString& table) {
    // Read once per table and data module: the editors ask on every box they build. The lengths
    // are forgotten with the connection (another database may follow).
    static QHash<const DataModule*, QHash<QString, QHash<QString, int>>> cache;
    const QString name = table.trimmed().toUpper();
    if (const auto known = cache.constFind(&dm); known != cache.constEnd())
        if (const auto it = known->constFind(name); it != known->constEnd()) return *it;
    QHash<QString, int> lengths;
    try {
        const auto rows = dm.ReadRows(
            QStringLiteral(
                "select trim(rf.RDB$FIELD_NAME) as NAME, f.RDB$CHARACTER_LENGTH as LEN "
                "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                "where rf.RDB$RELATION_NAME = ? and f.RDB$FIELD_TYPE in (14, 37)"),
            {name});
        for (const db::Row& r : rows)
            if (const int length = static_cast<int>(r.integer(QStringLiteral("LEN"))); length > 0)
                lengths.insert(r.text(QStringLiteral("NAME")).toUpper(), length);
    } catch (const db::DbError&) {
        // Without the lengths the database still refuses a text too long, with its message.
        return lengths;
    }
    if (!cache.contains(&dm)) {
        // The module's address serves only as a key and is not dereferenced, so the lambda can
        // also run from `destroyed`.
        const auto forget = [d = &dm] { cache.remove(d); };
        QObject::connect(&dm, &DataModule::aboutToDisconnect, &dm, forget);
        QObject::connect(&dm, &QObject::destroyed, forget);
    }
    cache[&dm].insert(name, lengths);
    return lengths;
}

int ColumnTextLimit(DataModule& dm, const QString& table, const QString& column, int given) {
    const int size = TextColumnLengths(dm, table).value(column.trimmed().toUpper(), 0);
    if (size <= 0) return given;
    // For a column of 20, a given 30 yields 20, a given 10 stays 10, and 0 yields 20.
    return given > 0 ? std::min(given, size) : size;
}

} // namespace quarvo
