/*
 * Finds the direct parents of a component in DISBASE, once for an on-screen view and once for a
 * printout. The view builds a select with its parameters, runs it through the data module and
 * copies the rows into records. The printout opens a transaction, writes formatted lines to FDBPR,
 * reads them back by number and empties the table again. The view takes lines valid on a day whose
 * parent is in FART2; the printout takes them whatever their dates, with or without a parent
 * article.
 */
#include "articles/BomWhereUsed.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"

namespace quarvo {

db::SqlFragment ImplosioneQuery(const QString& component, const QDate& day) {
    db::SqlFragment sql;
    sql.add(QStringLiteral("select DISBASE.*, b.DESCART as DESCRIZIONE from DISBASE "
                           "join FART2 b on b.CODART = DISBASE.DB_CODICE_PADRE "
                           "where DISBASE.DB_CODICE_FIGLIO = ?"),
            {component.trimmed()});
    // The validity test continues the where clause opened above, so it has to be added before the
    // order by.
    sql.add(BomValidityCondition(BomView{day, false}));
    sql.add(QStringLiteral(" order by DISBASE.DB_CODICE_PADRE, DISBASE.DB_SEQUENZA"));
    return sql;
}

std::vector<WhereUsedLine> ReadImplosione(DataModule& dm, const QString& component, const QDate& day) {
    const db::SqlFragment sql = ImplosioneQuery(component, day);
    std::vector<WhereUsedLine> out;
    for (const db::Row& r : dm.ReadRows(sql.sql, sql.params)) {
        WhereUsedLine w;
        // Of the DISBASE columns selected, only these six reach the line; its other fields keep
        // their defaults.
        w.line.DB_CODICE_PADRE = rtrim(r.text(QStringLiteral("DB_CODICE_PADRE")));
        w.line.DB_CODICE_FIGLIO = rtrim(r.text(QStringLiteral("DB_CODICE_FIGLIO")));
        w.line.DB_SEQUENZA = static_cast<int>(r.integer(QStringLiteral("DB_SEQUENZA")));
        w.line.DB_QTA_UTILIZZO = r.decimal(QStringLiteral("DB_QTA_UTILIZZO"));
        w.line.DB_DATA_INI_VAL = r.dateTime(QStringLiteral("DB_DATA_INI_VAL"));
        w.line.DB_DATA_FIN_VAL = r.dateTime(QStringLiteral("DB_DATA_FIN_VAL"));
        w.DESCRIZIONE = rtrim(r.text(QStringLiteral("DESCRIZIONE")));
        out.push_back(std::move(w));
    }
    return out;
}

QString ImplosioneTextLine(int number, const QString& parent, const QString& description,
                           const Decimal& quantity) {
    // With a one-digit number the parent starts at column 5, the description at 34 and the
    // quantity at 75; a second digit shifts them by one.
    return QString::number(number) + QStringLiteral(" - ") + FitWidthLeft(parent, 26) +
           QStringLiteral("   ") + FitWidthLeft(description, 40) + QLatin1Char(' ') +
           FitWidthLeft(FloatToDotText(quantity), 10);
}

QStringList CreaImplosione(db::Database& db, db::Transaction& tx, const QString& component) {
    // Without this, lines of an earlier run in the same transaction would mix with the new ones,
    // since the numbering restarts at 1.
    db.run(tx, QStringLiteral("delete from FDBPR"));
    // The outer join keeps a parent that has no FART2 row.
    const std::vector<db::Row> lines =
        db.query(tx,
                 QStringLiteral("select d.DB_CODICE_PADRE, d.DB_QTA_UTILIZZO, b.DESCART from DISBASE d "
                                "left outer join FART2 b on b.CODART = d.DB_CODICE_PADRE "
                                "where d.DB_CODICE_FIGLIO = ? order by d.DB_CODICE_PADRE, d.DB_SEQUENZA"),
                 {component.trimmed()});
    int progre = 0;
    for (const db::Row& r : lines) {
        // The printed number is the constant 1; the order is carried by DBR_PROGRE alone.
        const QString text = ImplosioneTextLine(1, rtrim(r.text(QStringLiteral("DB_CODICE_PADRE"))),
                                                rtrim(r.text(QStringLiteral("DESCART"))),
                                                r.decimal(QStringLiteral("DB_QTA_UTILIZZO")));
        db.run(tx, QStringLiteral("insert into FDBPR (DBR_PROGRE, DESCRI) values (?, ?)"), {++progre, text});
    }
    QStringList out;
    for (const db::Row& r : db.query(tx, QStringLiteral("select DESCRI from FDBPR order by DBR_PROGRE")))
        out << r.text(QStringLiteral("DESCRI"));
    return out;
}

std::optional<QStringList> PrepareImplosionePrint(DataModule& dm, const QString& component) {
    TransactionScope scope(dm);
    if (!scope.ok()) {
        Messages::error(QStringLiteral("Risorsa in uso da altro utente !"));
        return std::nullopt;
    }
    try {
        // The lines are held in memory before the table is emptied, so the delete does not touch
        // the result.
        QStringList lines = CreaImplosione(scope.db(), scope.tx(), component);
        // Scratch rows only: nothing to keep.
        scope.db().run(scope.tx(), QStringLiteral("delete from FDBPR"));
        (void)scope.commit();
        return lines;
    } catch (const db::DbError&) {
        Messages::error(QStringLiteral("Errore in prep. stampa"));
        return std::nullopt;
    }
}

} // namespace quarvo
