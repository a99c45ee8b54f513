/*
 * Builds the query for one party's document lines of one article over a period, from either the
 * loading or the sales table, and resolves the party's code to a name. Both tables yield the same
 * columns in the same order, so one reader can serve both.
 */
#include "articles/ArticleDocumentLines.h"

#include "app/data/DataModule.h"
#include "partners/PartnerLookups.h"

#include <QDateTime>
#include <QVariant>

namespace quarvo {

// Case and outer blanks are ignored: " fdets " gives Sales. Any other name gives no table.
std::optional<LineTable> LineTableNamed(const QString& name) {
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("FDETT")) return LineTable::Loading;
    if (n == QLatin1String("FDETS")) return LineTable::Sales;
    return std::nullopt;
}

db::SqlFragment ArticleDocumentLinesQuery(LineTable table, const QString& party, const QString& article,
                                          const QDate& from, const QDate& to) {
    const QString columns = QStringLiteral(
        "L.TIPO, L.C_CLIFOR, L.D_DOCUMENTO, L.N_DOCUMENTO, L.PROGRESSIVO, %1 as CODARTFOR, L.CODART, "
        "L.DESCART, L.QTA, L.LIST_NETTO, L.SCONTO_P1, L.SCONTO_P2, L.SCONTO_P3, L.IMPORTO, L.IVA, "
        "L.DOCUMENTATA, L.TIPORD, L.NUMORD, L.DATAORD, L.RIGORD, %2 as UNMISURA, L.CAUSALE, "
        "L.MOVITRANS, L.TRANSNUM, L.DESCR_ESTESA");
    db::SqlFragment q;
    // The sales side selects a blank char(26) under the name CODARTFOR, which keeps the two column
    // lists aligned.
    if (table == LineTable::Loading)
        q.add(QStringLiteral("select ") +
              columns.arg(QStringLiteral("L.CODARTFOR"), QStringLiteral("L.UNMISURA")) +
              QStringLiteral(" from FDETT L "));
    else
        q.add(QStringLiteral("select ") +
              columns.arg(QStringLiteral("cast(' ' as char(26))"), QStringLiteral("L.UNMISURA")) +
              QStringLiteral(" from FDETS L "));
    // Both dates are included, and the values must stay in the order of the question marks.
    q.add(QStringLiteral("where L.C_CLIFOR = ? and L.CODART = ? and L.N_DOCUMENTO not starting with 'FSV' "
                         "and L.D_DOCUMENTO between ? and ? "),
          {party, article, from, to});
    // With exists, a line appears once even if several FTIPDOC rows match. "is distinct from" also
    // keeps types whose MENU is null, which "<>" would drop.
    if (table == LineTable::Sales)
        q.add(QStringLiteral("and exists (select 1 from FTIPDOC T where T.CODICE = L.TIPO "
                             "and T.TIPOSHORT in ('FAT', 'BOL') and T.AGGIORNAVENDUTO = 'S' "
                             "and T.MENU is distinct from 'XX') "));
    q.add(QStringLiteral("order by L.D_DOCUMENTO desc, L.N_DOCUMENTO desc, L.TIPO desc"));
    return q;
}

LinesParty ResolveLinesParty(DataModule& dm, const QString& code, const QString& kind) {
    LinesParty p;
    // Any kind other than "F" is treated as a customer.
    p.supplier = kind.trimmed().toUpper() == QLatin1String("F");
    p.code = code.trimmed();
    const auto name =
        p.supplier ? suppliers::GetRagioneSociale(dm, p.code) : customers::GetRagioneSociale(dm, p.code);
    if (name) {
        p.name = name->trimmed();
    } else {
        // An empty code tells the caller that the party was not found; `supplier` keeps its value.
        p.code.clear();
    }
    return p;
}

} // namespace quarvo
