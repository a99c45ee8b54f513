#include "partners/forms/CustomerLookup.h"

#include "app/framework/LookupSql.h"
#include "app/framework/forms/grid/DataGrid.h"

namespace quarvo {

CustomerLookup::CustomerLookup(QWidget* parent) : LookupForm(parent) {
    setObjectName(QStringLiteral("TfrmzoomFanac"));
    sqlStr = {zoomsql::FanacList(), {}};
    SqlRead = {zoomsql::FanacRead(), {}};
    sOrder = QStringLiteral(" ragionesociale ");
    TabKeys = QStringLiteral("c_clifor;");
    cxGrid1->setColumns({{QStringLiteral("C_clifor"), QStringLiteral("Codice Cli."), 100},
                         {QStringLiteral("ragionesociale"), QStringLiteral("Rag.Soc."), 360}});
}

void CustomerLookup::Init(const QString& title) { title_ = title; }

void CustomerLookup::BuildSqlExec() {
    LookupForm::BuildSqlExec();
    setWindowTitle(zoomsql::FanacCaption(title_));
    replaceInExec(QStringLiteral("$FILTRO"), SqlPart{});
}

bool ZoomFanacCustomer(const QString& title, QString& code, QString& name, QWidget* parent) {
    CustomerLookup f(parent);
    f.Init(title);
    if (!f.ShowZoom()) return false;
    code = f.ZResult().text(QStringLiteral("c_clifor"));
    name = f.ZResult().text(QStringLiteral("ragionesociale"));
    return true;
}

} // namespace quarvo
