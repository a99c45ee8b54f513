#include "app/framework/GridEditKeys.h"

namespace quarvo {

QStringList ParseKeyFields(const QString& keyFields) {
    QStringList out;
    const QStringList parts = keyFields.split(QLatin1Char(';'));
    for (const QString& p : parts) {
        const QString name = p.trimmed();
        if (name.isEmpty()) continue;
        if (out.size() >= MaxGrEditKeys) break;
        out << name;
    }
    return out;
}

bool IsPlainColumnName(const QString& name) {
    if (name.isEmpty()) return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_') && c != QLatin1Char('$'))
            return false;
    }
    return !name.at(0).isDigit();
}

KeyCondition BuildKeyCondition(const QStringList& keys, const db::Row& row) {
    KeyCondition c;
    for (const QString& k : keys) {
        if (!IsPlainColumnName(k)) {
            c.error = QStringLiteral("Nome di colonna chiave non valido: ") + k;
            return c;
        }
        if (!row.has(k)) {
            c.error = QStringLiteral("Colonna chiave mancante: ") + k;
            return c;
        }
        if (row.isNull(k)) {
            c.sql += QStringLiteral(" and ") + k + QStringLiteral(" is null ");
        } else {
            c.sql += QStringLiteral(" and ") + k + QStringLiteral(" = ? ");
            c.params.push_back(row.value(k));
        }
    }
    return c;
}

QString SelectTemplateMarker(const QString& selectSql) {
    if (selectSql.contains(QLatin1String("$KEY$"))) return QStringLiteral("$KEY$");
    if (selectSql.contains(QLatin1String("$KEYS"), Qt::CaseInsensitive)) return QStringLiteral("$KEYS");
    if (selectSql.contains(QLatin1String("$KEY"), Qt::CaseInsensitive)) return QStringLiteral("$KEY");
    return {};
}

BoundSql ReplaceKeyMarker(const QString& selectSql, const KeyCondition& cond) {
    BoundSql out;
    const QString marker = SelectTemplateMarker(selectSql);
    if (marker.isEmpty() || !cond.error.isEmpty()) return out;
    QString text;
    int from = 0;
    for (;;) {
        const int at = selectSql.indexOf(marker, from, Qt::CaseInsensitive);
        if (at < 0) break;
        text += selectSql.mid(from, at - from) + cond.sql;
        out.params.insert(out.params.end(), cond.params.begin(), cond.params.end());
        from = at + marker.size();
    }
    text += selectSql.mid(from);
    out.sql = text;
    out.ok = true;
    return out;
}

QString KeyMarkerMissingText() { return QStringLiteral("bfrmGrEdit errorKEY01: Contattare l'assistenza"); }

} // namespace quarvo
