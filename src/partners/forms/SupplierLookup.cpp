/*
 * Describes the supplier lookup as data for the generic lookup form: the joined query, the
 * columns, the filter and the key. ZoomFanafSupplier hands that description to the form and gets
 * back the code and name of the chosen row.
 */
#include "partners/forms/SupplierLookup.h"

#include "app/util/Clock.h"

namespace quarvo {

LookupDescription supplierLookup(const QString& personalType, const QString& title) {
    // Valid after the day the lookup is made.
    db::SqlFragment list;
    // The comparison is strict and the day is bound as a parameter: an extension that ends today
    // is already left out.
    list.add(
        QStringLiteral(" select FANAF.C_clifor,FANAF.ragionesociale,FANAF.partita_iva  from FCTAN,FANAF "
                       "where 1=1  and fanaf.c_clifor = fctan.ctan_cclifor  and fctan.ctan_dfin_val > ? "),
        {Clock::today()});
    // Stands after the fixed conditions, the place in the query where further ones can follow.
    list.add(QStringLiteral(" $FILTRO "));
    return {.objectName = QStringLiteral("TFrmZoomCGFanaf"),
            .title = title,
            .columns = {{QStringLiteral("C_CLIFOR"), QStringLiteral("Codice"), 90},
                        {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione Sociale"), 300},
                        {QStringLiteral("PARTITA_IVA"), QStringLiteral("Partita Iva"), 120}},
            .list = list,
            .filter = EqualsUnlessBlank(QStringLiteral("ctan_tp_personal"), personalType),
            .read = {QStringLiteral(" select * from fanaf where 1 = 1 $KEYS "), {}},
            .keys = QStringLiteral("c_clifor;"),
            .order = QStringLiteral(" RagioneSociale ")};
}

std::optional<LookupChoice> ZoomFanafSupplier(const QString& personalType, const QString& title,
                                              QWidget* parent) {
    return LookupForm::pickChoice(supplierLookup(personalType, title), QStringLiteral("c_clifor"),
                                  QStringLiteral("RagioneSociale"), parent);
}

} // namespace quarvo
