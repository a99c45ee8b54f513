/*
 * Explodes an article's bill into the flat rows of the printout, by way of the scratch table
 * FDBVA. PrepareDistintaPrint opens the transaction and calls CreaDistinta, which empties the
 * table, lets Explosion walk the tree and insert a row for each line it meets, then reads the rows
 * back in walk order. The emptying must come first, or leftover rows would be printed with the new
 * ones. LevelMark and DistintaTotal work on the finished rows and tell levels apart by DBP_LIV.
 */
#include "articles/BomPrintData.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/util/DecimalValue.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"

namespace quarvo {

namespace {

// State of one walk, depth first: a component's row is followed by those of its own bill before
// the next sibling. `path` holds the articles from the root down to the bill being read; `progre`
// runs on through all levels and so records the print order.
struct Explosion {
    db::Database& db;
    db::Transaction& tx;
    const BomPrintOptions& options;
    QStringList path;
    QStringList cycles;
    int progre = 0;

    // `multiplier` is the quantity of the parent that goes into one root article, 1 for the root
    // itself. With 2 of B in the root and 3 of C in B, B's row gets 2 x 1 = 2 and C's 3 x 2 = 6.
    void explode(const QString& parent, int level, const Decimal& multiplier) {
        db::SqlFragment sql;
        sql.add(
            QStringLiteral("select DB_CODICE_FIGLIO, DB_QTA_UTILIZZO from DISBASE where DB_CODICE_PADRE = ?"),
            {parent});
        sql.add(BomValidityCondition(options.view));
        sql.add(QStringLiteral(" order by DB_SEQUENZA, DB_CODICE_FIGLIO"));
        const std::vector<db::Row> lines = db.query(tx, sql.sql, sql.params);
        // Added before the lines are looked at, so that a component equal to its own parent is
        // caught too.
        path << parent;
        for (const db::Row& line : lines) {
            const QString component = rtrim(line.text(QStringLiteral("DB_CODICE_FIGLIO")));
            const Decimal quantity = line.decimal(QStringLiteral("DB_QTA_UTILIZZO"));
            const auto article = db.queryOne(
                tx,
                QStringLiteral("select DESCART, COSTOCP, COSTOLA, PZ_STD, COSTOIN, UMTEC, UMACQ, CNVACQTEC "
                               "from FART2 where CODART = ?"),
                {component});
            BomPrintRow r;
            r.DBP_PROGRE = ++progre;
            r.DBP_LIV = IntToSpacePad(level, 2);
            r.DBP_COMPONENTE = component;
            // A component missing from FART2 still gets a row. Its units are then both empty,
            // hence equal, and this 0 is not applied.
            Decimal cnv(0);
            if (article) {
                r.DBP_DESCRI = rtrim(article->text(QStringLiteral("DESCART")));
                r.DBP_CSTCMP = article->decimal(QStringLiteral("COSTOCP"));
                r.DBP_CSTLAV = article->decimal(QStringLiteral("COSTOLA"));
                r.DBP_CSTSTD = article->decimal(QStringLiteral("PZ_STD"));
                r.DBP_CSTIN = article->decimal(QStringLiteral("COSTOIN"));
                r.DBP_UMTEC = rtrim(article->text(QStringLiteral("UMTEC")));
                r.DBP_UMACQ = rtrim(article->text(QStringLiteral("UMACQ")));
                cnv = article->decimal(QStringLiteral("CNVACQTEC"));
            }
            r.DBP_QTATEC = (quantity * multiplier).round(6);
            // Equal units take no conversion, whatever CNVACQTEC holds. Otherwise 6 technical
            // units at a factor of 0.5 give 3, and a COSTOIN of 1.2 makes the value 3.6.
            r.DBP_QTAACQ = r.DBP_UMTEC == r.DBP_UMACQ ? r.DBP_QTATEC : (r.DBP_QTATEC * cnv).round(6);
            r.DBP_VALORESTD = (r.DBP_QTAACQ * r.DBP_CSTIN).round(5);
            // The printout shows what is read back from here, so a description cut at 80
            // characters or a unit cut at 4 is cut on paper too.
            db.run(tx,
                   QStringLiteral(
                       "insert into FDBVA (DBP_PROGRE, DBP_LIV, DBP_COMPONENTE, DBP_DESCRI, DBP_CSTCMP, "
                       "DBP_CSTLAV, DBP_CSTSTD, DBP_CSTULT, DBP_CSTIN, DBP_UMTEC, DBP_UMACQ, DBP_QTATEC, "
                       "DBP_QTAACQ, DBP_VALORESTD, DBP_VALOREULT) values "
                       "(?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 0)"),
                   {r.DBP_PROGRE, r.DBP_LIV, r.DBP_COMPONENTE, r.DBP_DESCRI.left(80), dec(r.DBP_CSTCMP),
                    dec(r.DBP_CSTLAV), dec(r.DBP_CSTSTD), dec(r.DBP_CSTIN), r.DBP_UMTEC.left(4),
                    r.DBP_UMACQ.left(4), dec(r.DBP_QTATEC), dec(r.DBP_QTAACQ), dec(r.DBP_VALORESTD)});
            // The row is already stored, so a component that closes a cycle is printed where it
            // recurs, just not expanded. With the first level alone the cycle test is not reached
            // and no cycle is reported.
            if (options.firstLevelOnly) continue;
            // A bill stored cyclic before cycles were refused would never end.
            if (path.contains(component)) {
                if (!cycles.contains(component)) cycles << component;
                continue;
            }
            // The same product and rounding as DBP_QTATEC: lower quantities build on the one
            // stored for this row.
            explode(component, level + 1, (multiplier * quantity).round(6));
        }
        // Leaves ancestors alone in `path`: a component used in two branches is exploded in both
        // and is no cycle.
        path.removeLast();
    }
};

} // namespace

BomExplosion CreaDistinta(db::Database& db, db::Transaction& tx, const QString& code,
                          const BomPrintOptions& options) {
    db.run(tx, QStringLiteral("delete from FDBVA"));
    Explosion walk{db, tx, options, {}, {}, 0};
    // Trimmed like the component codes, or a line leading back to the root would not match it in
    // `path`.
    walk.explode(code.trimmed(), 1, Decimal(1));
    BomExplosion out;
    out.cycles = walk.cycles;
    for (const db::Row& r : db.query(tx, QStringLiteral("select * from FDBVA order by DBP_PROGRE"))) {
        BomPrintRow p;
        p.DBP_PROGRE = static_cast<int>(r.integer(QStringLiteral("DBP_PROGRE")));
        p.DBP_LIV = r.text(QStringLiteral("DBP_LIV"));
        p.DBP_COMPONENTE = rtrim(r.text(QStringLiteral("DBP_COMPONENTE")));
        p.DBP_DESCRI = rtrim(r.text(QStringLiteral("DBP_DESCRI")));
        p.DBP_CSTCMP = r.decimal(QStringLiteral("DBP_CSTCMP"));
        p.DBP_CSTLAV = r.decimal(QStringLiteral("DBP_CSTLAV"));
        p.DBP_CSTSTD = r.decimal(QStringLiteral("DBP_CSTSTD"));
        p.DBP_CSTULT = r.decimal(QStringLiteral("DBP_CSTULT"));
        p.DBP_CSTIN = r.decimal(QStringLiteral("DBP_CSTIN"));
        p.DBP_UMTEC = rtrim(r.text(QStringLiteral("DBP_UMTEC")));
        p.DBP_UMACQ = rtrim(r.text(QStringLiteral("DBP_UMACQ")));
        p.DBP_QTATEC = r.decimal(QStringLiteral("DBP_QTATEC"));
        p.DBP_QTAACQ = r.decimal(QStringLiteral("DBP_QTAACQ"));
        p.DBP_VALORESTD = r.decimal(QStringLiteral("DBP_VALORESTD"));
        p.DBP_VALOREULT = r.decimal(QStringLiteral("DBP_VALOREULT"));
        out.rows.push_back(std::move(p));
    }
    return out;
}

std::optional<std::vector<BomPrintRow>> PrepareDistintaPrint(DataModule& dm, const QString& code,
                                                             const BomPrintOptions& options) {
    TransactionScope scope(dm);
    if (!scope.ok()) {
        Messages::error(QStringLiteral("Errore in clear fdbva :") + scope.error());
        return std::nullopt;
    }
    try {
        BomExplosion explosion = CreaDistinta(scope.db(), scope.tx(), code, options);
        // Scratch rows only: nothing to keep.
        scope.db().run(scope.tx(), QStringLiteral("delete from FDBVA"));
        (void)scope.commit();
        // A cycle only warns: the rows are returned all the same.
        for (const QString& component : explosion.cycles)
            Messages::warning(QStringLiteral("Distinta di:") + code.trimmed() +
                              QStringLiteral(" Ciclica per:") + component);
        // A member of a local is not moved by a plain return; without std::move the rows would be
        // copied.
        return std::move(explosion.rows);
    } catch (const db::DbError&) {
        Messages::error(QStringLiteral("Errore in prep. stampa"));
        return std::nullopt;
    }
}

// The digit's place shows the depth up to 5; beyond that the number follows four dots, so 6 gives
// "....6" and 12 "....12".
QString LevelMark(const QString& level) {
    const QString l = level.trimmed();
    if (l == QLatin1String("1")) return QStringLiteral("1....");
    if (l == QLatin1String("2")) return QStringLiteral(".2...");
    if (l == QLatin1String("3")) return QStringLiteral("..3..");
    if (l == QLatin1String("4")) return QStringLiteral("...4.");
    if (l == QLatin1String("5")) return QStringLiteral("....5");
    return QStringLiteral("....") + l;
}

// Deeper rows detail what goes into a level 1 row, so adding them would count material twice: B
// worth 10 at level 1 with C worth 6 below it totals 10, not 16. No rows give 0.
Decimal DistintaTotal(const std::vector<BomPrintRow>& rows) {
    Decimal total(0);
    for (const BomPrintRow& r : rows)
        if (r.DBP_LIV.trimmed() == QLatin1String("1")) total += r.DBP_VALORESTD;
    return total;
}

} // namespace quarvo
