#include "accounting/forms/VatDocTypeLookup.h"

#include "app/framework/LookupSql.h"
#include "app/framework/forms/grid/DataGrid.h"

namespace quarvo {

VatDocTypeLookup::VatDocTypeLookup(QWidget* parent) : LookupForm(parent) {
    setObjectName(QStringLiteral("TFrmZoomFCTDI"));
    sqlStr = {zoomsql::FctdiList(), {}};
    SqlRead = {zoomsql::FctdiRead(), {}};
    sOrder = QStringLiteral(" ctdi_desc ");
    TabKeys = QStringLiteral("ctdi_tdi1;");
    cxGrid1->setColumns({{QStringLiteral("CTDI_TDI1"), QStringLiteral("Codice"), 80},
                         {QStringLiteral("CTDI_DESC"), QStringLiteral("Descrizione"), 360}});
}

bool ZoomFctdiVatDocType(int& number, QString& description, QWidget* parent) {
    VatDocTypeLookup f(parent);
    if (!f.ShowZoom()) return false;
    number = static_cast<int>(f.ZResult().integer(QStringLiteral("ctdi_tdi1")));
    description = f.ZResult().text(QStringLiteral("ctdi_desc"));
    return true;
}

} // namespace quarvo
