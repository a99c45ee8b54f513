/*
 * Describes the lookup on table FCTDI as plain data (columns, list and read statements, key,
 * order) and runs it through LookupForm::pickNumbered, which is told to use ctdi_tdi1 as the
 * number and ctdi_desc as the text of the choice.
 */
#include "accounting/forms/VatDocTypeLookup.h"

namespace quarvo {

LookupDescription vatDocTypeLookup() {
    return {.objectName = QStringLiteral("TFrmZoomFCTDI"),
            .columns = {{QStringLiteral("CTDI_TDI1"), QStringLiteral("Codice"), 80},
                        {QStringLiteral("CTDI_DESC"), QStringLiteral("Descrizione"), 360}},
            .list = {QStringLiteral(" select ctdi_tdi1,ctdi_desc from FCTDI  where 1=1 "), {}},
            .read = {QStringLiteral(" select * from fctdi where 1 = 1 $KEYS "), {}},
            .keys = QStringLiteral("ctdi_tdi1;"),
            .order = QStringLiteral(" ctdi_desc ")};
}

std::optional<NumberedChoice> ZoomFctdiVatDocType(QWidget* parent) {
    return LookupForm::pickNumbered(vatDocTypeLookup(), QStringLiteral("ctdi_tdi1"),
                                    QStringLiteral("ctdi_desc"), parent);
}

} // namespace quarvo
