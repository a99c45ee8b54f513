/*
 * Builds the SQL that reads one grid row again: ParseKeyFields splits the key list, MatchByKey
 * turns the names and the row into bound conditions, and ReplaceKeyMarker puts these into the
 * select template. A failed step gives an error text or no fragment, which callers must check
 * first.
 */
#include "app/framework/GridEditKeys.h"

namespace quarvo {

QStringList ParseKeyFields(const QString& keyFields) {
    QStringList out;
    const QStringList parts = keyFields.split(QLatin1Char(';'));
    for (const QString& p : parts) {
        const QString name = p.trimmed();
        if (name.isEmpty()) continue;
        if (out.size() >= MaxKeyColumns) break;
        out << name;
    }
    return out;
}

KeyMatch MatchByKey(const QStringList& keys, const db::Row& row) {
    KeyMatch m;
    for (const QString& k : keys) {
        // The name goes into the SQL text itself, where it cannot be bound as a parameter, so only
        // a plain identifier is let through.
        if (!db::IsPlainIdentifier(k)) {
            m.error = QStringLiteral("Nome di colonna chiave non valido: ") + k;
            return m;
        }
        if (!row.has(k)) {
            m.error = QStringLiteral("Colonna chiave mancante: ") + k;
            return m;
        }
        // In SQL "= ?" with a null parameter is never true, so a null key needs its own test.
        if (row.isNull(k))
            m.condition.add(QStringLiteral(" and ") + k + QStringLiteral(" is null "));
        else
            m.condition.add(QStringLiteral(" and ") + k + QStringLiteral(" = ? "), {row.value(k)});
    }
    return m;
}

QString SelectTemplateMarker(const QString& selectSql) {
    // The longer markers are tried first because "$KEY" is contained in both; matching it first
    // would leave a stray "$" or "S" in the statement.
    if (selectSql.contains(QLatin1String("$KEY$"))) return QStringLiteral("$KEY$");
    if (selectSql.contains(QLatin1String("$KEYS"), Qt::CaseInsensitive)) return QStringLiteral("$KEYS");
    if (selectSql.contains(QLatin1String("$KEY"), Qt::CaseInsensitive)) return QStringLiteral("$KEY");
    return {};
}

std::optional<db::SqlFragment> ReplaceKeyMarker(const QString& selectSql, const db::SqlFragment& condition) {
    const QString marker = SelectTemplateMarker(selectSql);
    if (marker.isEmpty()) return std::nullopt;
    db::SqlFragment out;
    int from = 0;
    for (;;) {
        const int at = selectSql.indexOf(marker, from, Qt::CaseInsensitive);
        if (at < 0) break;
        out.add(selectSql.mid(from, at - from)).add(condition);
        from = at + marker.size();
    }
    out.add(selectSql.mid(from));
    return out;
}

QString KeyMarkerMissingText() {
    return QStringLiteral("bfrmGrEdit errorKEY01: Contattare l'assistenza");
}

} // namespace quarvo
