#include "partners/forms/SupplierLookup.h"

#include "app/util/Clock.h"
#include "app/framework/LookupSql.h"
#include "app/framework/forms/grid/DataGrid.h"

namespace quarvo {

SupplierLookup::SupplierLookup(QWidget* parent) : LookupForm(parent) {
    setObjectName(QStringLiteral("TFrmZoomCGFanaf"));
    // The validity is measured against the day the form is created.
    sqlStr = zoomsql::FanafList(Clock::today());
    SqlRead = {zoomsql::FanafRead(), {}};
    sOrder = QStringLiteral(" RagioneSociale ");
    TabKeys = QStringLiteral("c_clifor;");
    cxGrid1->setColumns({{QStringLiteral("C_CLIFOR"), QStringLiteral("Codice"), 90},
                         {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione Sociale"), 300},
                         {QStringLiteral("PARTITA_IVA"), QStringLiteral("Partita Iva"), 120}});
}

void SupplierLookup::Init(const QString& personalType, const QString& title) {
    personalType_ = personalType;
    title_ = title;
}

void SupplierLookup::BuildSqlExec() {
    LookupForm::BuildSqlExec();
    setWindowTitle(title_);
    replaceInExec(QStringLiteral("$FILTRO"), zoomsql::FanafFilter(personalType_));
}

bool ZoomFanafSupplier(const QString& personalType, const QString& title, QString& code, QString& name,
                       QWidget* parent) {
    SupplierLookup f(parent);
    f.Init(personalType, title);
    if (!f.ShowZoom()) return false;
    code = f.ZResult().text(QStringLiteral("c_clifor"));
    name = f.ZResult().text(QStringLiteral("RagioneSociale"));
    return true;
}

} // namespace quarvo
