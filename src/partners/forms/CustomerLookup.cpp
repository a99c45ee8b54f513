/*
 * Describes the FANAC picker, with its list query, key read and order, and runs it to hand back
 * the chosen code and name.
 */
#include "partners/forms/CustomerLookup.h"

namespace quarvo {

// The 1=1 keeps both WHERE clauses valid when $FILTRO or $KEYS is replaced by nothing, and lets a
// replacement start with AND.
LookupDescription customerLookup(const QString& title) {
    return {.objectName = QStringLiteral("TfrmzoomFanac"),
            .title = QStringLiteral("ANAGRAFICA CLIENTI [") + title + QStringLiteral("]"),
            .columns = {{QStringLiteral("C_clifor"), QStringLiteral("Codice Cli."), 100},
                        {QStringLiteral("ragionesociale"), QStringLiteral("Rag.Soc."), 360}},
            .list = {QStringLiteral(
                         " select Fanac.c_clifor,Fanac.ragionesociale  from Fanac where 1=1  $FILTRO "),
                     {}},
            .read = {QStringLiteral(" select * from Fanac where 1 = 1 $KEYS "), {}},
            .keys = QStringLiteral("c_clifor;"),
            .order = QStringLiteral(" ragionesociale ")};
}

std::optional<LookupChoice> ZoomFanacCustomer(const QString& title, QWidget* parent) {
    return LookupForm::pickChoice(customerLookup(title), QStringLiteral("c_clifor"),
                                  QStringLiteral("ragionesociale"), parent);
}

} // namespace quarvo
