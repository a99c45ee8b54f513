/*
 * Builds parameterised insert and update statements from a row and runs them in the caller's
 * transaction. Values travel only as bound parameters, while table and column names, which cannot
 * be bound, are checked before they enter the text. Placeholders and values must stay in the same
 * column order throughout.
 */
#include "app/records/RecordCore.h"

namespace quarvo::records {

namespace {

// Identifiers reach SQL text only from the code's own lists; this keeps it so.
const QString& checkedName(const QString& name) {
    // Throwing here stops the statement while it is still being built, so nothing has reached the
    // database.
    if (!db::IsPlainIdentifier(name))
        throw db::DbError(QStringLiteral("Nome di tabella o colonna non valido: %1").arg(name));
    return name;
}

QString columnList(const db::Row& row) {
    QStringList cols;
    for (int i = 0; i < row.columnCount(); ++i)
        cols << checkedName(row.columnName(i)).toUpper();
    return cols.join(QStringLiteral(", "));
}

} // namespace

db::Row emptyRow(const QStringList& columns) {
    // The parentheses matter: they ask for that many default QVariants, which stand for NULL,
    // whereas braces would make a single element holding the count.
    return db::Row(std::make_shared<const db::Columns>(columns),
                   std::vector<QVariant>(static_cast<size_t>(columns.size())));
}

db::SqlFragment insertStatement(const QString& table, const db::Row& row) {
    if (row.columnCount() == 0)
        throw db::DbError(QStringLiteral("Nessuna colonna da inserire in %1").arg(table));
    QStringList marks;
    for (int i = 0; i < row.columnCount(); ++i)
        marks << QStringLiteral("?");
    return {QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(checkedName(table).toUpper(), columnList(row), marks.join(QStringLiteral(", "))),
            row.values()};
}

db::SqlFragment updateStatement(const QString& table, const db::Row& row, const QStringList& keyColumns,
                                const db::Params& keyValues) {
    if (row.columnCount() == 0)
        throw db::DbError(QStringLiteral("Nessuna colonna da aggiornare in %1").arg(table));
    // Without a key the update would have no condition, and a count mismatch would shift the
    // parameters.
    if (keyColumns.isEmpty() || keyColumns.size() != static_cast<qsizetype>(keyValues.size()))
        throw db::DbError(QStringLiteral("Chiave di aggiornamento incompleta per %1").arg(table));
    QStringList sets;
    for (int i = 0; i < row.columnCount(); ++i)
        sets << checkedName(row.columnName(i)).toUpper() + QStringLiteral(" = ?");
    QStringList where;
    for (const QString& k : keyColumns)
        where << checkedName(k).toUpper() + QStringLiteral(" = ?");
    db::SqlFragment st;
    st.add(QStringLiteral("update %1 set %2 where ")
               .arg(checkedName(table).toUpper(), sets.join(QStringLiteral(", "))),
           row.values());
    // Key values go in after the set values because placeholders are positional: two columns and
    // one key give "set CITTA = ?, CAP = ? where CODCLI = ?" with three parameters in that order.
    st.add(where.join(QStringLiteral(" and ")), keyValues);
    return st;
}

qint64 insertRow(db::Database& db, db::Transaction& tx, const QString& table, const db::Row& row) {
    const db::SqlFragment st = insertStatement(table, row);
    return db.execute(tx, st.sql, st.params);
}

qint64 updateRow(db::Database& db, db::Transaction& tx, const QString& table, const db::Row& row,
                 const QStringList& keyColumns, const db::Params& keyValues) {
    const db::SqlFragment st = updateStatement(table, row, keyColumns, keyValues);
    return db.execute(tx, st.sql, st.params);
}

} // namespace quarvo::records
