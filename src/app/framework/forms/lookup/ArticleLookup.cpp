/*
 * Builds a description of the article list as plain data, then hands it to the shared lookup form,
 * which runs the pick; no query is executed here.
 */
#include "app/framework/forms/lookup/ArticleLookup.h"

namespace quarvo {

// The `1=1` lets conditions that begin with "and" follow directly, or none at all when
// `ownProduction` is blank. The title is bracketed untrimmed: "CODICI IMBALLO" gives "ANAGRAFICA
// ARTICOLI [CODICI IMBALLO]".
LookupDescription articleLookup(const QString& ownProduction, const QString& title) {
    return {
        .objectName = QStringLiteral("TfrmzoomFart2"),
        .title = QStringLiteral("ANAGRAFICA ARTICOLI [") + title + QStringLiteral("]"),
        .columns = {{QStringLiteral("CODART"), QStringLiteral("Codice "), 140},
                    {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 360}},
        .list = {QStringLiteral(" select FART2.codart,FART2.descart  from FART2 where 1=1  $FILTRO "), {}},
        .filter = EqualsUnlessBlank(QStringLiteral("produz_propria"), ownProduction),
        .read = {QStringLiteral(" select * from fart2 where 1 = 1 $KEYS "), {}},
        .keys = QStringLiteral("codart;"),
        .order = QStringLiteral(" descart ")};
}

std::optional<LookupChoice> ZoomFart2Article(const QString& ownProduction, const QString& title,
                                             QWidget* parent) {
    return LookupForm::pickChoice(articleLookup(ownProduction, title), QStringLiteral("codart"),
                                  QStringLiteral("descart"), parent);
}

} // namespace quarvo
