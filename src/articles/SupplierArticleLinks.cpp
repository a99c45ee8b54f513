/*
 * Reads and writes supplier-article links in FART1, where a row is addressed by supplier, supplier
 * article code and internal code. The forgiving lookups go through firstOf, which turns a database
 * error into "no row", while GetLegameEsatto reads directly and lets the error out. Both insert
 * paths share insertLink, and the writes report through the text ExecSql returns, which some
 * functions reduce to a bool. No function opens a transaction, so grouping several calls is up to
 * the caller.
 */
#include "articles/SupplierArticleLinks.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/DecimalValue.h"

#include <QVariant>

namespace quarvo {

namespace {

// Swallows only db::DbError, so an unreadable table and a missing row look the same to
// GetCodArtDaCodArtFor and GetLegame.
std::optional<db::Row> firstOf(DataModule& dm, const QString& sql, const db::Params& params) {
    try {
        return dm.ReadOne(sql, params);
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

} // namespace

bool GetCodArtDaCodArtFor(DataModule& dm, const QString& supplier, QString& supplierArticle,
                          QString& article) {
    const auto row = firstOf(dm,
                             QStringLiteral("select CODARTFOR, CODART from FART1 where CODFOR = ? "
                                            "and CODARTFOR = ?"),
                             {supplier, supplierArticle});
    if (!row) {
        // The caller's own input code is emptied too, so a code without a link can't be carried on
        // as if it were valid.
        supplierArticle.clear();
        article.clear();
        return false;
    }
    article = row->text(QStringLiteral("CODART"));
    return true;
}

bool GetUltimoAcquisto(DataModule& dm, const QString& supplier, const QString& article,
                       QString& supplierArticle, Decimal& listPrice, Decimal& discount1, Decimal& discount2,
                       Decimal& discount3) {
    records::TFART1Record link;
    // GetLegame leaves the local record alone when it finds nothing, so the outputs are reset here
    // explicitly. Values left from an earlier article would otherwise pass for this one's purchase
    // conditions.
    if (!GetLegame(dm, supplier, article, link)) {
        supplierArticle.clear();
        listPrice = discount1 = discount2 = discount3 = Decimal(0);
        return false;
    }
    supplierArticle = link.CODARTFOR;
    listPrice = link.ULTIMO_LIST_NETTO;
    discount1 = link.ULTIMO_SCONTO_P1;
    discount2 = link.ULTIMO_SCONTO_P2;
    discount3 = link.ULTIMO_SCONTO_P3;
    return true;
}

bool GetLegame(DataModule& dm, const QString& supplier, const QString& article, records::TFART1Record& link) {
    // The pair need not be unique, since one supplier may list an article under several codes.
    // Without an order by, which of those rows is returned is up to the database.
    const auto row = firstOf(dm, QStringLiteral("select * from FART1 where CODFOR = ? and CODART = ?"),
                             {supplier, article});
    if (!row) return false;
    records::ReadFART1Record(*row, link);
    return true;
}

std::optional<records::TFART1Record> GetLegameEsatto(DataModule& dm, const QString& supplier,
                                                     const QString& supplierArticle, const QString& article) {
    // Throws like the other reads: the caller tells "cannot read" from "not there".
    const auto row =
        dm.ReadOne(QStringLiteral("select * from FART1 where CODFOR = ? and CODARTFOR = ? and CODART = ?"),
                   {supplier, supplierArticle, article});
    if (!row) return std::nullopt;
    records::TFART1Record link;
    records::ReadFART1Record(*row, link);
    return link;
}

// The where clause needs all three codes as stored. An empty error text means the statement ran,
// not that a row matched, so true is no proof that the link exists.
bool UpdateUltimoAcquisto(DataModule& dm, const records::TFART1Record& l) {
    return dm
        .ExecSql(QStringLiteral("Err"),
                 QStringLiteral("update FART1 set ULTIMO_LIST_NETTO = ?, ULTIMO_SCONTO_P1 = ?, "
                                "ULTIMO_SCONTO_P2 = ?, ULTIMO_SCONTO_P3 = ?, ULTIMO_IMPORTO = ? "
                                "where CODART = ? and CODARTFOR = ? and CODFOR = ?"),
                 {dec(l.ULTIMO_LIST_NETTO), dec(l.ULTIMO_SCONTO_P1), dec(l.ULTIMO_SCONTO_P2),
                  dec(l.ULTIMO_SCONTO_P3), dec(l.ULTIMO_IMPORTO), l.CODART, l.CODARTFOR, l.CODFOR})
        .isEmpty();
}

// Writes the whole row for InsertLegame and SaveLegame. The purchase moment is a separate
// parameter because the two differ on whether its time of day is kept.
static QString insertLink(DataModule& dm, const records::TFART1Record& l, const QVariant& purchased) {
    return dm.ExecSql(QStringLiteral("Err"),
                      QStringLiteral("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, "
                                     "ULTIMO_SCONTO_P1, ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3, ULTIMO_IMPORTO, "
                                     "ULTIMO_ACQUISTO, QTA_IN_CARICO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {l.CODFOR, l.CODARTFOR, l.CODART, dec(l.ULTIMO_LIST_NETTO), dec(l.ULTIMO_SCONTO_P1),
                       dec(l.ULTIMO_SCONTO_P2), dec(l.ULTIMO_SCONTO_P3), dec(l.ULTIMO_IMPORTO), purchased,
                       dec(l.QTA_IN_CARICO)});
}

bool InsertLegame(DataModule& dm, const records::TFART1Record& l) {
    // Drops the time of day: a purchase at 14:30 is stored as 00:00 of the same date.
    return insertLink(dm, l, QDateTime(l.ULTIMO_ACQUISTO.date(), QTime(0, 0))).isEmpty();
}

QString DeleteLegamiFornitoreArticolo(DataModule& dm, const QString& supplier, const QString& article) {
    // Both codes are trimmed here, unlike in the other functions, which bind them as given.
    return dm.ExecSql(QStringLiteral("Err"),
                      QStringLiteral("delete from FART1 where CODART = ? and CODFOR = ?"),
                      {article.trimmed(), supplier.trimmed()});
}

QString SaveLegame(DataModule& dm, const records::TFART1Record& l,
                   const std::optional<records::TFART1Record>& original) {
    // A new link keeps the full date and time, where InsertLegame cuts it to midnight.
    if (!original) return insertLink(dm, l, l.ULTIMO_ACQUISTO);
    // The key columns are set from the new record but matched against the original, so a card can
    // change the codes themselves. Matching on the new codes would miss the row whenever one was
    // edited. QTA_IN_CARICO is not in the list and keeps its stored value.
    return dm.ExecSql(QStringLiteral("Err"),
                      QStringLiteral("update FART1 set CODFOR = ?, CODARTFOR = ?, CODART = ?, "
                                     "ULTIMO_LIST_NETTO = ?, ULTIMO_SCONTO_P1 = ?, ULTIMO_SCONTO_P2 = ?, "
                                     "ULTIMO_SCONTO_P3 = ?, ULTIMO_IMPORTO = ?, ULTIMO_ACQUISTO = ? "
                                     "where CODFOR = ? and CODARTFOR = ? and CODART = ?"),
                      {l.CODFOR, l.CODARTFOR, l.CODART, dec(l.ULTIMO_LIST_NETTO), dec(l.ULTIMO_SCONTO_P1),
                       dec(l.ULTIMO_SCONTO_P2), dec(l.ULTIMO_SCONTO_P3), dec(l.ULTIMO_IMPORTO),
                       l.ULTIMO_ACQUISTO, original->CODFOR, original->CODARTFOR, original->CODART});
}

Decimal NetLastPurchase(DataModule& dm, const Decimal& listPrice, const Decimal& discount1,
                        const Decimal& discount2, const Decimal& discount3) {
    CurrencyService currencies(dm);
    // A link has three discounts, so the last two of the five slots are zero. The leading 5 is the
    // number of decimals.
    return currencies.ApplyFiveDiscounts(5, listPrice, discount1, discount2, discount3, Decimal(0),
                                         Decimal(0));
}

records::TFART1Record NewLegame(const QString& supplier, const QString& supplierArticle,
                                const QString& article, const QDateTime& now) {
    records::TFART1Record l;
    l.CODFOR = supplier;
    l.CODARTFOR = supplierArticle;
    l.CODART = article;
    l.ULTIMO_LIST_NETTO = l.ULTIMO_SCONTO_P1 = l.ULTIMO_SCONTO_P2 = l.ULTIMO_SCONTO_P3 = Decimal(0);
    l.ULTIMO_IMPORTO = l.QTA_IN_CARICO = Decimal(0);
    l.ULTIMO_ACQUISTO = now;
    return l;
}

} // namespace quarvo
