/*
 * Writes one customer row and then the article rows through the data module, stopping at the first
 * error, and makes the article codes used for those rows.
 */
#include "support/DocumentParties.h"

#include "app/data/DataModule.h"
#include "articles/ArticleCard.h"

#include <QDateTime>

#include <cstdio>

namespace quarvo::bench {

QString DocumentArticleCode(int i) {
    // The index wraps at the article count: 0 and 50 both give ART0000, and 123 gives ART0023.
    return QStringLiteral("ART%1").arg(i % DocumentArticles, 4, 10, QLatin1Char('0'));
}

bool SeedDocumentParties(DataModule& dm, const QString& payment) {
    QString err = dm.ExecSql(QStringLiteral("customer"),
                             QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, "
                                            "NAZIONALITA) values ('C1', 'ROSSI SRL', ?, 'N')"),
                             {payment});
    // A failed customer insert skips the loop altogether.
    for (int i = 0; err.isEmpty() && i < DocumentArticles; ++i) {
        records::TFART2Record a = NewArticleRow(QDateTime::currentDateTime());
        a.CODART = DocumentArticleCode(i);
        a.DESCART = QStringLiteral("ARTICOLO ") + a.CODART;
        a.PRODUZ_PROPRIA = QStringLiteral("C");
        err = InsertArticleRow(dm, a);
    }
    if (!err.isEmpty()) std::printf("seeding failed: %s\n", qPrintable(err));
    return err.isEmpty();
}

} // namespace quarvo::bench
