/*
 * Builds the queries behind the buyer and link lists, and writes the FCLIXART links between
 * customers and articles. The queries come back as SQL with bound values for the caller to run,
 * while the writes run at once through the data module. Every write returns an empty text on
 * success.
 */
#include "articles/ArticleCustomers.h"

#include "app/data/DataModule.h"

#include <QVariant>

namespace quarvo {

// The inner join to FANAC supplies the name and is also what drops buyers missing from the
// registry.
db::SqlFragment ArticleBuyersQuery(const QString& article) {
    return {QStringLiteral("select FCLAR.C_CLIFOR, FANAC.RAGIONESOCIALE, FCLAR.D_PRIMO_ACQ, FCLAR.U_DATA, "
                           "FCLAR.U_QTA, FCLAR.T_QTA, FCLAR.T_SPESA from FCLAR "
                           "join FANAC on FANAC.C_CLIFOR = FCLAR.C_CLIFOR "
                           "where FCLAR.CODART = ? order by FCLAR.C_CLIFOR"),
            {article}};
}

db::SqlFragment CustomerArticleLinksQuery(LinkSide fixed, const QString& code) {
    // Both joins are inner, so a link needs its customer and its article to be listed. The
    // trailing blank separates the where clause added next.
    db::SqlFragment q{QStringLiteral("select FCLIXART.*, FANAC.RAGIONESOCIALE, FART2.DESCART from FCLIXART "
                                     "join FANAC on FANAC.C_CLIFOR = FCLIXART.CL_CLIENTE "
                                     "join FART2 on FART2.CODART = FCLIXART.CL_CODART "),
                      {}};
    // The fixed side is filtered and the other side sorts the list.
    if (fixed == LinkSide::Article)
        q.add(QStringLiteral("where FCLIXART.CL_CODART = ? order by FCLIXART.CL_CLIENTE"), {code});
    else
        q.add(QStringLiteral("where FCLIXART.CL_CLIENTE = ? order by FCLIXART.CL_CODART"), {code});
    return q;
}

QString InsertClientePerArticolo(DataModule& dm, const QString& customer, const QString& article,
                                 const QDate& today) {
    // The flags start as 0 or a blank and both date flags take `today`. The error text is passed
    // on as ExecSql returns it.
    const QString failure = dm.ExecSql(
        QStringLiteral("Errore Inserimento Cliente per Articolo"),
        QStringLiteral("insert into FCLIXART (CL_CLIENTE, CL_CODART, CL_FLAGI1, CL_FLAGI2, CL_FLAGN1, "
                       "CL_FLAGN2, CL_FLAGC1, CL_FLAGC2, CL_FLAGD1, CL_FLAGD2) "
                       "values (?, ?, 0, 0, 0, 0, ' ', ' ', ?, ?)"),
        {customer, article, today, today});
    return failure;
}

QString DeleteClientePerArticolo(DataModule& dm, const QString& customer, const QString& article) {
    const QString failure = dm.ExecSql(
        QStringLiteral("FCLIXART"),
        QStringLiteral("delete from FCLIXART where CL_CLIENTE = ? and CL_CODART = ?"), {customer, article});
    // The database's cause is replaced by a fixed message, unlike in the insert.
    return failure.isEmpty() ? QString() : QStringLiteral("Errore in cancellazione Articolo per Cliente");
}

QString DeleteTuttiLegami(DataModule& dm, LinkSide side, const QString& code) {
    // Works on FCLIXART without the joins of the list query, so links whose customer or article is
    // gone are removed too.
    const QString sql = side == LinkSide::Customer
                            ? QStringLiteral("delete from FCLIXART where CL_CLIENTE = ?")
                            : QStringLiteral("delete from FCLIXART where CL_CODART = ?");
    const QString failure = dm.ExecSql(QStringLiteral("FCLIXART"), sql, {code});
    return failure.isEmpty() ? QString() : QStringLiteral("Errore in cancellazione ");
}

} // namespace quarvo
