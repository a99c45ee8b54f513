/*
 * Builds the description of a lookup over FCTAR, narrowed and titled by the kind of category, and
 * passes it to LookupForm, which runs the choice and hands back a code with its description.
 */
#include "accounting/forms/AccountingCategoryLookup.h"

namespace quarvo {

namespace {

// Spaces and case do not matter here: " ca " becomes "CA" and gets the purchases title. Another
// kind, blank included, gives an empty title.
QString categoryTitle(const QString& kind) {
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("CV")) return QStringLiteral("CATEGORIE CONTABILI VENDITA ");
    if (k == QLatin1String("CA")) return QStringLiteral("CATEGORIE CONTABILI ACQUISTO ");
    return {};
}

} // namespace

LookupDescription accountingCategoryLookup(const QString& kind) {
    // The 1=1 keeps the where clause valid when a blank kind adds no condition in place of
    // $FILTRO.
    return {.objectName = QStringLiteral("TfrmZoomfctar"),
            .title = categoryTitle(kind),
            .columns = {{QStringLiteral("CTAR_CODI"), QStringLiteral("Codice"), 90},
                        {QStringLiteral("CTAR_DESC"), QStringLiteral("Descrizione"), 300},
                        {QStringLiteral("CTAR_CTR_IACQ"), QStringLiteral("Categ. Acq.Ita"), 100},
                        {QStringLiteral("CTAR_CTR_IVEN"), QStringLiteral("Categ.Ven.Ita"), 100}},
            .list = {QStringLiteral(
                         " select FCTAR.ctar_codi,FCTAR.ctar_desc,CTAR_CTR_IACQ,CTAR_CTR_IVEN  from FCTAR "
                         " where 1=1  $FILTRO "),
                     {}},
            .filter = EqualsUnlessBlank(QStringLiteral("ctar_tipoleg"), kind),
            .read = {QStringLiteral("  select *      from FCTAR    where 1=1 $KEYS "), {}},
            .keys = QStringLiteral("ctar_codi;"),
            .order = QStringLiteral(" ctar_codi ")};
}

std::optional<LookupChoice> ZoomFctarCategory(const QString& kind, QWidget* parent) {
    // Both columns named here must stay in the list statement above, which is where the choice is
    // made.
    return LookupForm::pickChoice(accountingCategoryLookup(kind), QStringLiteral("ctar_codi"),
                                  QStringLiteral("ctar_desc"), parent);
}

} // namespace quarvo
