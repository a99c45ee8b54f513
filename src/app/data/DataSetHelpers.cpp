/*
 * Wraps the opening, inserting, posting and cancelling of a DataSet so that a database error comes
 * back as a false result or a code instead of an exception. Nothing is kept between calls: the
 * functions work on the caller's DataSet and change its text, parameters and state in place.
 * Document heads share one routine that reads the key, posts, clears and reopens, in that order.
 */
#include "app/data/DataSetHelpers.h"

#include "app/db/SqlFragment.h"
#include "app/util/Messages.h"

namespace quarvo {

bool IsDataSetEmpty(const DataSet& ds) {
    // Counts fetched rows only: after insert() on an empty result this is still true, while
    // isEmpty() is false.
    return ds.recordCount() == 0;
}

void CloseAndClearSql(DataSet& q) {
    if (q.isOpen()) q.close();
    q.clearSql();
}

bool ResetQuery(DataSet& q) {
    // Read before the clearing below, which closes the query and would lose the answer.
    const bool wasOpen = q.isOpen();
    if (wasOpen) Messages::warning(QStringLiteral("System warning: ResetQuery was open"));
    CloseAndClearSql(q);
    return !wasOpen;
}

bool OpenSqlWithError(DataSet& q, const QString& sql, QString& errorText, const db::Params& params) {
    // The line stays in the query when open() fails, so a retry without clearing would run both
    // texts joined.
    q.addSql(sql, params);
    try {
        q.open();
    } catch (const db::DbError& e) {
        errorText = QStringLiteral(" Archivio Non Disponibile:") + e.message();
        return false;
    }
    errorText.clear();
    return true;
}

bool OpenSqlReadOnly(const QString& sql, DataSet& q, const db::Params& params) {
    CloseAndClearSql(q);
    q.setSql(sql, params);
    q.setRequestLive(false);
    try {
        q.open();
    } catch (const db::DbError&) {
        CloseAndClearSql(q);
        return false;
    }
    return true;
}

bool OpenTableForInsert(const QString& table, DataSet& q, QString& errorText) {
    CloseAndClearSql(q);
    try {
        // The name becomes part of the statement: only a plain table name is accepted.
        if (!db::IsPlainIdentifier(table)) throw db::DbError(QStringLiteral("Nome di tabella non valido"));
        // "first 0", not "where 1=0": Firebird 3 reads every row of the table to test a constant
        // false condition: every line added to a document read all the lines of years.
        q.setSql(QStringLiteral(" select first 0 * from ") + table + QStringLiteral(" "));
        q.setRequestLive(true);
        q.setUpdateTable(table);
        q.open();
        // Inside the try as well, so a database error while starting the row also leaves the query
        // closed and cleared.
        q.insert();
    } catch (const db::DbError& e) {
        errorText = QStringLiteral("Archivio ") + table + QStringLiteral(" non disponibile !") + e.message();
        CloseAndClearSql(q);
        return false;
    }
    return true;
}

bool PostWithError(DataSet& ds, QString& errorText) {
    try {
        ds.post();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("POST ERROR:") + e.message());
        errorText = QStringLiteral("Err:") + e.message();
        return false;
    }
    errorText.clear();
    return true;
}

bool CancelWithError(DataSet& ds, QString& errorText) {
    try {
        ds.cancel();
    } catch (const db::DbError& e) {
        errorText = QStringLiteral("Err:") + e.message();
        return false;
    }
    errorText.clear();
    return true;
}

namespace {

// The head tables and whether DOCUMENTATA is part of the key read back.
PostReopen postAndReopen(DataSet& q, const QString& table, bool withDocumentata) {
    QStringList keys{QStringLiteral("tipo"), QStringLiteral("c_clifor"), QStringLiteral("d_documento"),
                     QStringLiteral("n_documento")};
    if (withDocumentata) keys << QStringLiteral("documentata");
    db::Params values;
    // Copied while the row is still there, as the clearing below drops it. A result lacking one of
    // these columns throws here, before anything is written.
    for (const QString& k : keys)
        values.push_back(q.value(k));

    QString err;
    if (!PostWithError(q, err)) {
        // A second message after the one from PostWithError; err already has its prefix, so the
        // text starts "Errore POST:Err:".
        if (withDocumentata) Messages::error(QStringLiteral("Errore POST:") + err);
        return PostReopen::PostFailed;
    }

    CloseAndClearSql(q);
    QString sql = QStringLiteral("select * from ") + table + QStringLiteral(" where ");
    // Markers follow the order of values; the first key gets no "and": "where tipo = ? and
    // c_clifor = ? ...".
    for (int i = 0; i < keys.size(); ++i) {
        if (i) sql += QStringLiteral(" and ");
        sql += keys.at(i) + QStringLiteral(" = ?");
    }
    q.setSql(sql, values);
    q.setUpdateTable(table);
    try {
        q.open();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore interno open:") + e.message());
        // The row is already written here, so posting it again as new would repeat the insertion.
        return PostReopen::ReadFailed;
    }
    return PostReopen::Ok;
}

} // namespace

PostReopen PostAndReopenFtest(DataSet& q) {
    return postAndReopen(q, QStringLiteral("FTEST"), false);
}
PostReopen PostAndReopenFtord(DataSet& q) {
    return postAndReopen(q, QStringLiteral("FTORD"), false);
}
PostReopen PostAndReopenFtprevc(DataSet& q) {
    return postAndReopen(q, QStringLiteral("FTPREVC"), false);
}
PostReopen PostAndReopenFtpropa(DataSet& q) {
    return postAndReopen(q, QStringLiteral("FTPROPA"), false);
}
PostReopen PostAndReopenFtess(DataSet& q) {
    return postAndReopen(q, QStringLiteral("FTESS"), true);
}

} // namespace quarvo
