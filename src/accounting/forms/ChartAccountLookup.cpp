/*
 * Describes a lookup over FCDGM, narrowed by up to four optional column values, and runs it
 * through LookupForm to return the chosen account as a number with its description.
 */
#include "accounting/forms/ChartAccountLookup.h"

namespace quarvo {

LookupDescription chartAccountLookup(const QString& cod1, const QString& clal01, const QString& clal10,
                                     const QString& clal03, const QString& title) {
    db::SqlFragment filter;
    // Holds pointers to the parameters, which outlive the loop, so the strings are not copied.
    const std::pair<const char*, const QString*> conditions[] = {
        {"cdgm_cod1", &cod1}, {"cdgm_clal01", &clal01}, {"cdgm_clal10", &clal10}, {"cdgm_clal03", &clal03}};
    // With cod1 "00", clal10 "CH" and the other two blank, only cdgm_cod1 and cdgm_clal10 are
    // tested.
    for (const auto& [column, value] : conditions)
        filter.add(EqualsUnlessBlank(QLatin1String(column), *value));
    // The condition on dk_codnum joins the two tables; without it each account would be paired
    // with every row of table 13. The read statement repeats the condition, so an account missing
    // from that table is not found there either.
    return {.objectName = QStringLiteral("TFrmZoomCGcgdm"),
            .title = title.trimmed(),
            .columns = {{QStringLiteral("CDGM_CONC"), QStringLiteral("Codice"), 100},
                        {QStringLiteral("CDGM_DESC"), QStringLiteral("Descrizione"), 360}},
            // Only the accounts listed in generic table 13.
            .list = {QStringLiteral(" select FCDGM.cdgm_conc,FCDGM.cdgm_desc  from FCDGM,FDTBKI  where 1=1 "
                                    "    and (dk_codtab = 13   and  dk_codnum = cdgm_conc)    $FILTRO  "),
                     {}},
            .filter = filter,
            .read = {QStringLiteral(
                         "  select * from FCDGM,FDTBKI    where 1=1 "
                         "                   and (dk_codtab = 13   and  dk_codnum = cdgm_conc) $KEYS "),
                     {}},
            .keys = QStringLiteral("cdgm_conc;cdgm_desc"),
            .order = QStringLiteral(" cdgm_conc ")};
}

std::optional<NumberedChoice> ZoomFcdgmAccount(const QString& /*systemCode*/, const QString& cod1,
                                               const QString& clal01, const QString& clal10,
                                               const QString& clal03, const QString& title, QWidget* parent) {
    return LookupForm::pickNumbered(chartAccountLookup(cod1, clal01, clal10, clal03, title),
                                    QStringLiteral("cdgm_conc"), QStringLiteral("cdgm_desc"), parent);
}

} // namespace quarvo
