/*
 * Keeps the stock limits of an article per warehouse, and the balance row that goes with them.
 * Codes are trimmed before they are bound or compared, so that padded values from forms or tables
 * still match. The writing functions hand back the error text of the data module, while the
 * reading ones return rows or an empty optional. Inserting a limit does not create the balance row
 * by itself: that is a separate call, which changes nothing when the row is there.
 */
#include "warehouse/StockLimits.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/NumberInput.h"
#include "app/util/TextHelpers.h"

#include <QVariant>

namespace quarvo {

namespace {

// Filled by position, so the order must stay that of the fields of StockLimit. Both readers use
// it, and each selects every column of the limit table.
StockLimit limitOf(const db::Row& r) {
    return {r.text(QStringLiteral("CODART")).trimmed(), r.text(QStringLiteral("CODMAG")).trimmed(),
            r.text(QStringLiteral("TIPOMAG")).trimmed(), r.decimal(QStringLiteral("MINSCORTA")),
            r.decimal(QStringLiteral("MAXSCORTA"))};
}

} // namespace

std::vector<StockLimitRow> ReadStockLimits(DataModule& dm, const QString& article) {
    std::vector<StockLimitRow> rows;
    // The inner join leaves out a limit whose warehouse and type are not in TABMAG, though
    // ReadStockLimit still finds it.
    for (const db::Row& r :
         dm.ReadRows(QStringLiteral("select l.*, t.tg_descr from FSCXMAG l join TABMAG t"
                                    " on t.tg_codice_mag = l.codmag and t.tg_tipomag = l.tipomag"
                                    " where l.codart = ? order by l.codmag, l.tipomag"),
                     {article.trimmed()})) {
        // A warehouse listed in two plants is one limit row.
        if (!rows.empty() && rows.back().limit.warehouse == r.text(QStringLiteral("CODMAG")).trimmed() &&
            rows.back().limit.type == r.text(QStringLiteral("TIPOMAG")).trimmed())
            continue;
        // Comparing with the last row kept is enough, because the statement sorts by warehouse and
        // type and so puts repeated ones next to each other. The description of the first one is
        // kept.
        rows.push_back({limitOf(r), r.text(QStringLiteral("TG_DESCR")).trimmed()});
    }
    return rows;
}

std::optional<StockLimit> ReadStockLimit(DataModule& dm, const QString& article, const QString& warehouse,
                                         const QString& type) {
    const auto r =
        dm.ReadOne(QStringLiteral("select * from FSCXMAG where codmag = ? and codart = ? and tipomag = ?"),
                   {warehouse.trimmed(), article.trimmed(), type.trimmed()});
    if (!r) return std::nullopt;
    return limitOf(*r);
}

QString InsertStockLimit(DataModule& dm, const StockLimit& l) {
    return dm.ExecSql(
        QStringLiteral("Inserimento scorta"),
        QStringLiteral("insert into FSCXMAG (CODART, CODMAG, TIPOMAG, MINSCORTA, MAXSCORTA, LOTTO,"
                       " MAXGGRIORDINO) values (?, ?, ?, ?, ?, 0, 0)"),
        {l.article.trimmed(), l.warehouse.trimmed(), l.type.trimmed(), QVariant::fromValue(l.minimum),
         QVariant::fromValue(l.maximum)});
}

// The three key fields select the row and are not changed: moving a limit to another warehouse
// takes a delete and an insert.
QString UpdateStockLimit(DataModule& dm, const StockLimit& l) {
    return dm.ExecSql(QStringLiteral("Modifica scorta"),
                      QStringLiteral("update FSCXMAG set MINSCORTA = ?, MAXSCORTA = ?"
                                     " where CODART = ? and CODMAG = ? and TIPOMAG = ?"),
                      {QVariant::fromValue(l.minimum), QVariant::fromValue(l.maximum), l.article.trimmed(),
                       l.warehouse.trimmed(), l.type.trimmed()});
}

QString DeleteStockLimit(DataModule& dm, const QString& article, const QString& warehouse,
                         const QString& type) {
    return dm.ExecSql(QStringLiteral("Cancellazione scorta"),
                      QStringLiteral("delete from FSCXMAG where CODART = ? and CODMAG = ? and TIPOMAG = ?"),
                      {article.trimmed(), warehouse.trimmed(), type.trimmed()});
}

QString EnsureSaldimagRow(DataModule& dm, const QString& warehouse, const QString& type,
                          const QString& article) {
    QString error;
    const bool present = dm.SqlHasRows(QStringLiteral("check saldimag"),
                                       QStringLiteral("select 1 from SALDIMAG where sa_codice_art = ?"
                                                      " and sa_codice_mag = ? and sa_tipomag = ?"),
                                       error, {article.trimmed(), warehouse.trimmed(), type.trimmed()});
    // Tested before `present`, so that a failed check is not taken for a missing row and followed
    // by an insert.
    if (!error.isEmpty()) return error;
    if (present) return {};
    // Read once, so that the insertion and change dates of the new row are the same instant.
    const QDateTime now = Clock::now();
    return dm.ExecSql(
        QStringLiteral("check saldimag insert"),
        QStringLiteral("insert into SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_LOTTO,"
                       " SA_UBICAZIONE, SA_QTA_GIAC, SA_QTA_TERZI, SA_QTA_IMPEGNATA, SA_DITTA,"
                       " SA_DATA_INS, SA_DATA_VAR, SA_OPERATORE)"
                       " values (?, ?, ?, '  ', '  ', 0, 0, 0, 1, ?, ?, 'USER')"),
        {article.trimmed(), warehouse.trimmed(), type.trimmed(), QVariant(now), QVariant(now)});
}

// For type "I", separator "|" and code "GF-CMP" the text is "I|GF-CMP", ten blanks, "=" and the
// description. With a type of one character the "=" thus stands at the same place in every item,
// as long as the code fits in 16.
QString WarehouseChoice::item(QChar separator) const {
    return type + separator + PadRightChar(code, 16, QLatin1Char(' ')) + QLatin1Char('=') +
           PadRightChar(description, 30, QLatin1Char(' '));
}

std::vector<WarehouseChoice> WarehousesForLimits(DataModule& dm, const QStringList& excluded) {
    std::vector<WarehouseChoice> out;
    // Grouping gives one entry per code and type even when TABMAG lists it several times, with the
    // alphabetically first description. The descending order puts type "I" before "F" and "F"
    // before "C".
    for (const db::Row& r : dm.ReadRows(
             QStringLiteral("select tg_codice_mag, tg_tipomag, min(tg_descr) as tg_descr from TABMAG"
                            " group by tg_codice_mag, tg_tipomag order by tg_tipomag desc, tg_codice_mag"))) {
        WarehouseChoice w{r.text(QStringLiteral("TG_CODICE_MAG")).trimmed(),
                          r.text(QStringLiteral("TG_TIPOMAG")).trimmed(),
                          r.text(QStringLiteral("TG_DESCR")).trimmed()};
        // The whole text must match, in upper or lower case: "GF-CMP=I" leaves out that warehouse,
        // but not one with the same code and type "F".
        if (excluded.contains(w.code + QLatin1Char('=') + w.type, Qt::CaseInsensitive)) continue;
        out.push_back(w);
    }
    return out;
}

// An empty field is nullopt and not 0, so the caller can tell "nothing typed" from a typed zero.
std::optional<Decimal> ReadTypedQuantity(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const TypedNumber n = ReadTypedNumber(QString(), text, NumberFormat::numeric(18, 4));
    if (!n.ok()) return std::nullopt;
    return n.value;
}

} // namespace quarvo
