/*
 * Reads the print layout rows of one type and turns each database row into a plain LayoutRow. The
 * filter holds only the type, which is bound into the query; the result is not kept, so a further
 * call reads again.
 */
#include "app/data/LayoutFilter.h"

#include "app/data/DataModule.h"

namespace quarvo {

namespace {
// Counts back from the end, so leading blanks stay: " AB  " takes n from 5 to 3 and gives " AB". A
// text of blanks only ends at n = 0 and comes back empty.
QString trimmedRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}
} // namespace

std::vector<LayoutRow> LayoutFilter::rows(DataModule& dm) const {
    std::vector<LayoutRow> out;
    // Without a type the database is not asked at all.
    if (tipo_.isEmpty()) return out;
    const auto found =
        dm.ReadRows(QStringLiteral("select TIPO, POS_Y, POS_X, LEN, CAMPO_ID, DESCRIZIONE, BOTTOM, "
                                   "TOP, MODLEN, DETTAGLI, STRSTART, STRSTOP from FCFST "
                                   "where TIPO = ? order by TIPO, POS_Y, POS_X, CAMPO_ID"),
                    {tipo_});
    out.reserve(found.size());
    for (const db::Row& r : found) {
        LayoutRow l;
        l.TIPO = trimmedRight(r.text(QStringLiteral("TIPO")));
        l.POS_Y = static_cast<int>(r.integer(QStringLiteral("POS_Y")));
        l.POS_X = static_cast<int>(r.integer(QStringLiteral("POS_X")));
        l.LEN = static_cast<int>(r.integer(QStringLiteral("LEN")));
        l.CAMPO_ID = static_cast<int>(r.integer(QStringLiteral("CAMPO_ID")));
        l.DESCRIZIONE = trimmedRight(r.text(QStringLiteral("DESCRIZIONE")));
        l.BOTTOM = static_cast<int>(r.integer(QStringLiteral("BOTTOM")));
        l.TOP = static_cast<int>(r.integer(QStringLiteral("TOP")));
        l.MODLEN = static_cast<int>(r.integer(QStringLiteral("MODLEN")));
        l.DETTAGLI = static_cast<int>(r.integer(QStringLiteral("DETTAGLI")));
        // Cut at both ends, unlike DESCRIZIONE, which keeps its leading blanks.
        l.STRSTART = r.text(QStringLiteral("STRSTART")).trimmed();
        l.STRSTOP = r.text(QStringLiteral("STRSTOP")).trimmed();
        out.push_back(std::move(l));
    }
    return out;
}

} // namespace quarvo
