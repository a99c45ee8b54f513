/*
 * Turns a stock selection into one SQL statement and runs the small reads and writes that go with
 * it. BuildWarehouseStockQuery touches no database: it hands back either a refusal text or a
 * statement with its parameters, so the refusal has to be looked at before the statement is run.
 * The plant, warehouse and article type readers return plain trimmed values. The functions that
 * insert or delete balances pass on the error text of ExecSql behind a prefix, and an empty string
 * means success. Nothing is remembered between calls.
 */
#include "warehouse/WarehouseStock.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"

#include <QVariant>

namespace quarvo {

// Puts into words for the user what AddArticlesAllowed tests in code. The two are not linked, so a
// change to one has to be carried over to the other.
const QString AddArticlesPreconditionMessage =
    QStringLiteral("Per inserire nuovi articoli, nei parametri di selezione/stampa, selezionare:\r\n"
                   "- Tutte le classi e sottoclassi prodotto\r\n- Tutte le tipologie articolo \r\n\r\n"
                   "- [Tutti] nei parametri di visualizzazione-stampa\r\n"
                   "- [Per magazzino] nei parametri di visualizzazione-stampa\r\n"
                   "- [Qualsiasi giacenza] nei parametri di visualizzazione-stampa");

// The checks run in order and the first failure wins, leaving the statement empty. After them the
// text grows piece by piece; placeholders are positional, so each piece must bring its parameters
// along in the order of its question marks.
WarehouseStockQuery BuildWarehouseStockQuery(const WarehouseStockSelection& s) {
    WarehouseStockQuery q;
    const QString from = s.fromArticle.trimmed();
    const QString to = s.toArticle.trimmed();
    // Both ends or neither. The comparison is by text, not by number: "A1" to "A1" passes, while
    // "A9" to "A10" is refused because '1' sorts before '9'.
    if (from.isEmpty() != to.isEmpty() || (!from.isEmpty() && to < from)) {
        q.refusal = QStringLiteral(" Intervallo Articoli Incongruente");
        return q;
    }
    // Without a warehouse the parenthesis opened by "where (" would close on nothing and the SQL
    // would be invalid.
    if (s.warehouses.empty()) {
        q.refusal = QStringLiteral("Nessun Codice Magazzino selezionato");
        return q;
    }
    // An empty choice would likewise end up as "in ()", which is not valid SQL.
    if (!s.allArticleTypes && s.articleTypes.isEmpty()) {
        q.refusal = QStringLiteral("Nessun tipo articolo selezionato !!");
        return q;
    }

    // A balance is judged by the limit row of its own warehouse and type, else by the article
    // master: an article with limits only for other warehouses keeps the master's here.
    db::SqlFragment rows{
        QStringLiteral("select s.sa_codice_art, s.sa_codice_mag, s.sa_tipomag, s.sa_qta_giac, t.tg_descr, "
                       "a.descart, a.umtec,"
                       " a.produz_propria, coalesce(l.minscorta, a.minscorta, 0) as minscorta,"
                       " coalesce(l.maxscorta, a.maxscorta, 0) as maxscorta,"
                       " coalesce(l.minscorta, a.minscorta, 0) - s.sa_qta_giac as scoperto"
                       " from saldimag s join fart2 a on a.codart = s.sa_codice_art"
                       " join tabmag t on t.tg_codice_mag = s.sa_codice_mag and t.tg_tipomag = s.sa_tipomag"
                       " and t.tg_stabilimento = ?"
                       " left join fscxmag l on l.codart = s.sa_codice_art and l.codmag = s.sa_codice_mag"
                       " and l.tipomag = s.sa_tipomag where ("),
        {s.plant.trimmed()}};
    // Only the first pair goes without "or": two warehouses give "((...) or (...))" with four
    // parameters, code before type each time.
    bool first = true;
    for (const SelectedWarehouse& w : s.warehouses) {
        rows.add(first ? QStringLiteral("(s.sa_codice_mag = ? and s.sa_tipomag = ?)")
                       : QStringLiteral(" or (s.sa_codice_mag = ? and s.sa_tipomag = ?)"),
                 {w.code.trimmed(), w.type.trimmed()});
        first = false;
    }
    // Closes the group of warehouses. Since "and" binds tighter than "or", without it the filters
    // added below would apply to the last warehouse alone.
    rows.add(QStringLiteral(")"));
    // Narrows the ticked pairs further: with type "I", a ticked warehouse of type "F" contributes
    // no rows.
    if (s.type.trimmed() != QLatin1String("T"))
        rows.add(QStringLiteral(" and s.sa_tipomag = ?"), {s.type.trimmed()});
    if (!s.allArticleTypes) {
        rows.add(QStringLiteral(" and a.produz_propria in ("));
        // Three chosen types give "in (?, ?, ?)". The values are bound as they come, without
        // trimming.
        for (qsizetype i = 0; i < s.articleTypes.size(); ++i)
            rows.add(i == 0 ? QStringLiteral("?") : QStringLiteral(", ?"), {s.articleTypes.at(i)});
        rows.add(QStringLiteral(")"));
    }
    if (!s.productClass.trimmed().isEmpty()) {
        // A subclass counts only inside a class; given alone it is ignored, and the print heading
        // follows the same rule.
        rows.add(QStringLiteral(" and a.classeprod = ?"), {s.productClass.trimmed()});
        if (!s.subClass.trimmed().isEmpty())
            rows.add(QStringLiteral(" and a.sottoclasse = ?"), {s.subClass.trimmed()});
    }
    // A balance of exactly 0 belongs to NotPositive. Any adds neither condition.
    if (s.level == StockLevelFilter::Positive) rows.add(QStringLiteral(" and s.sa_qta_giac > 0"));
    if (s.level == StockLevelFilter::NotPositive) rows.add(QStringLiteral(" and s.sa_qta_giac <= 0"));
    if (!from.isEmpty())
        rows.add(QStringLiteral(" and s.sa_codice_art >= ? and s.sa_codice_art <= ?"), {from, to});
    if (!s.descriptionStart.trimmed().isEmpty())
        rows.add(QStringLiteral(" and a.descart starting with ?"), {s.descriptionStart.trimmed()});
    if (s.underMinimumOnly)
        rows.add(QStringLiteral(" and s.sa_qta_giac < coalesce(l.minscorta, a.minscorta, 0)"));

    if (!s.grouped) {
        q.sql = rows;
        // Article, warehouse, warehouse type. PrintGiacenze cuts the statement at its last " order
        // by " and reuses the clause around a wider select, so it must stay last, in lower case
        // and by column position.
        q.sql.add(QStringLiteral(" order by 1, 2, 3"));
        return q;
    }
    // The row statement becomes a subquery and the outer select repeats its column names and
    // order, so one reader serves both forms. Filters act on single balances before the sum: with
    // Positive, balances of 5 and -2 give 5, not 3. Dashes fill the warehouse columns, which have
    // no single value for a group.
    q.sql.add(QStringLiteral("select sa_codice_art, cast('") + QString(16, QLatin1Char('-')) +
              QStringLiteral("' as char(16)) as sa_codice_mag, cast('--' as char(2)) as sa_tipomag,"
                             " sum(sa_qta_giac) as sa_qta_giac, cast('") +
              QString(60, QLatin1Char('-')) +
              QStringLiteral("' as char(60)) as tg_descr, min(descart) as descart, min(umtec) as umtec,"
                             " min(produz_propria) as produz_propria, min(minscorta) as minscorta,"
                             " min(maxscorta) as maxscorta, min(scoperto) as scoperto from ("));
    q.sql.add(rows);
    // The outer select has no placeholders of its own, so the parameters keep the order of the
    // inner statement.
    q.sql.add(QStringLiteral(") r group by sa_codice_art order by 1"));
    return q;
}

// Every condition must hold. Under a filter an article could be absent from the list and still
// have its balance, so the list must be that of one warehouse with a definite type. Blank text
// counts as not set.
bool AddArticlesAllowed(const WarehouseStockSelection& s) {
    return s.type.trimmed() != QLatin1String("T") && !s.grouped && s.level == StockLevelFilter::Any &&
           !s.underMinimumOnly && s.fromArticle.trimmed().isEmpty() && s.toArticle.trimmed().isEmpty() &&
           s.warehouses.size() == 1 && s.allArticleTypes && s.productClass.trimmed().isEmpty() &&
           s.subClass.trimmed().isEmpty();
}

// Grouping returns a plant once even if it has several rows, placed by its lowest sb_flag2 and
// then by code: B with 1 and A with 2 and 3 come out as B, A.
QStringList StockPlants(DataModule& dm) {
    QStringList out;
    for (const db::Row& r : dm.ReadRows(QStringLiteral(
             "select sb_stabilimento, min(sb_flag2) as o from STABI group by sb_stabilimento order by 2, 1")))
        out << r.text(QStringLiteral("SB_STABILIMENTO")).trimmed();
    return out;
}

std::vector<PlantWarehouse> WarehousesOfPlant(DataModule& dm, const QString& plant, const QString& type) {
    db::SqlFragment q{
        QStringLiteral("select tg_codice_mag, tg_tipomag, tg_descr from TABMAG where tg_stabilimento = ?"),
        {plant.trimmed()}};
    // "T" leaves the type condition out, so warehouses of all types are returned.
    if (type.trimmed() != QLatin1String("T")) q.add(QStringLiteral(" and tg_tipomag = ?"), {type.trimmed()});
    q.add(QStringLiteral(" order by tg_codice_mag, tg_tipomag"));
    std::vector<PlantWarehouse> out;
    for (const db::Row& r : dm.ReadRows(q.sql, q.params))
        out.push_back({r.text(QStringLiteral("TG_CODICE_MAG")).trimmed(),
                       r.text(QStringLiteral("TG_TIPOMAG")).trimmed(),
                       r.text(QStringLiteral("TG_DESCR")).trimmed()});
    return out;
}

std::vector<ArticleType> ArticleTypes(DataModule& dm) {
    std::vector<ArticleType> out;
    for (const db::Row& r : dm.ReadRows(QStringLiteral(
             "select d.dk_codalf, d.dk_descrizione from fdtbki d join fttbki t on t.tk_codtab = d.dk_codtab"
             " where t.tk_codalf = 'TPARTICOLI' order by d.dk_codalf")))
        out.push_back({r.text(QStringLiteral("DK_CODALF")).trimmed(),
                       r.text(QStringLiteral("DK_DESCRIZIONE")).trimmed()});
    return out;
}

// Articles that already have a balance there are left as they are, so a second run adds only what
// has become missing since. The casts give the placeholders in the select list a type, as there is
// no column beside them to take it from.
QString AddMissingBalances(DataModule& dm, const QString& warehouse, const QString& type) {
    // One statement: every missing balance is written, or none.
    const QDateTime now = Clock::now();
    // Warehouse and type are bound twice, first as values to insert and again for the "not exists"
    // test, with the two timestamps between them.
    const QString error = dm.ExecSql(
        QStringLiteral("Insert"),
        QStringLiteral(
            "insert into SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_LOTTO, SA_UBICAZIONE,"
            " SA_QTA_GIAC, SA_QTA_TERZI, SA_QTA_IMPEGNATA, SA_DITTA, SA_DATA_INS, SA_DATA_VAR, SA_OPERATORE)"
            " select a.codart, cast(? as char(16)), cast(? as char(2)), ' ', ' ', 0, 0, 0, 1,"
            " cast(? as timestamp), cast(? as timestamp), ' ' from FART2 a where not exists"
            " (select 1 from SALDIMAG s where s.sa_codice_art = a.codart and s.sa_codice_mag = ?"
            " and s.sa_tipomag = ?)"),
        {warehouse.trimmed(), type.trimmed(), QVariant(now), QVariant(now), warehouse.trimmed(),
         type.trimmed()});
    return error.isEmpty() ? error : QStringLiteral("Errore inserimento in SALDIMAG:") + error;
}

// The quantity is stored as given, with no check here on its sign or on zero.
QString AddBalance(DataModule& dm, const QString& article, const QString& warehouse, const QString& type,
                   const Decimal& quantity) {
    // Read once, so that the insertion and change dates of the new row are equal.
    const QDateTime now = Clock::now();
    const QString error = dm.ExecSql(
        QStringLiteral("Insert"),
        QStringLiteral(
            "insert into SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_LOTTO, SA_UBICAZIONE,"
            " SA_QTA_GIAC, SA_QTA_TERZI, SA_QTA_IMPEGNATA, SA_DITTA, SA_DATA_INS, SA_DATA_VAR, SA_OPERATORE)"
            " values (?, ?, ?, ' ', ' ', ?, 0, 0, 1, ?, ?, ' ')"),
        {article.trimmed(), warehouse.trimmed(), type.trimmed(), QVariant::fromValue(quantity), QVariant(now),
         QVariant(now)});
    return error.isEmpty() ? error : QStringLiteral("Errore inserimento in SALDIMAG:") + error;
}

// Article, warehouse and type are the same key that the stock grid uses for its rows; lot and
// location take no part in the match.
QString DeleteBalance(DataModule& dm, const QString& article, const QString& warehouse, const QString& type) {
    const QString error = dm.ExecSql(
        QStringLiteral("Mag-Elimina"),
        QStringLiteral(
            "delete from saldimag where sa_codice_art = ? and sa_codice_mag = ? and sa_tipomag = ?"),
        {article.trimmed(), warehouse.trimmed(), type.trimmed()});
    return error.isEmpty() ? error : QStringLiteral("Errore in cancellazione:") + error;
}

} // namespace quarvo
