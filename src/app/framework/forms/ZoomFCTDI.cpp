/*
 * Lets the operator pick a VAT document type and returns its number and description. The
 * constructor configures the inherited lookup form, and the free function runs it once on a local
 * instance and reads the chosen row.
 */
#include "app/framework/forms/ZoomFCTDI.h"

#include "app/framework/ZoomLookupSql.h"
#include "app/framework/forms/TQGrid.h"

namespace quarvo {

TFrmZoomFCTDI::TFrmZoomFCTDI(QWidget* parent) : TfrmfsZm01(parent) {
    setObjectName(QStringLiteral("FrmZoomFCTDI"));
    sqlStr = {zoomsql::FctdiList(), {}};
    SqlRead = {zoomsql::FctdiRead(), {}};
    sOrder = QStringLiteral(" ctdi_desc ");
    TabKeys = QStringLiteral("ctdi_tdi1;");
    cxGrid1->setColumns({{QStringLiteral("CTDI_TDI1"), QStringLiteral("Codice"), 80},
                         {QStringLiteral("CTDI_DESC"), QStringLiteral("Descrizione"), 360}});
}

bool ZoomFctdiVatDocType(int& number, QString& description, QWidget* parent) {
    TFrmZoomFCTDI f(parent);
    // The outputs are written only after a choice; a cancel leaves them as they were.
    if (!f.ShowZoom()) return false;
    number = static_cast<int>(f.ZResult().integer(QStringLiteral("ctdi_tdi1")));
    description = f.ZResult().text(QStringLiteral("ctdi_desc"));
    return true;
}

} // namespace quarvo
