/*
 * Runs a customer lookup and hands back the chosen code and name. The constructor loads the
 * statements, sort order, key and columns into the base form's members; Init stores the title that
 * BuildSqlExec later turns into the window caption.
 */
#include "app/framework/forms/zoomFanac.h"

#include "app/framework/ZoomLookupSql.h"
#include "app/framework/forms/TQGrid.h"

namespace quarvo {

TfrmzoomFanac::TfrmzoomFanac(QWidget* parent) : TfrmfsZm01(parent) {
    setObjectName(QStringLiteral("frmzoomFanac"));
    sqlStr = {zoomsql::FanacList(), {}};
    SqlRead = {zoomsql::FanacRead(), {}};
    sOrder = QStringLiteral(" ragionesociale ");
    TabKeys = QStringLiteral("c_clifor;");
    cxGrid1->setColumns({{QStringLiteral("C_clifor"), QStringLiteral("Codice Cli."), 100},
                         {QStringLiteral("ragionesociale"), QStringLiteral("Rag.Soc."), 360}});
}

void TfrmzoomFanac::Init(const QString& title) { title_ = title; }

void TfrmzoomFanac::BuildSqlExec() {
    TfrmfsZm01::BuildSqlExec();
    setWindowTitle(zoomsql::FanacCaption(title_));
    // This lookup adds no condition of its own, so a default-constructed part replaces the marker.
    replaceInExec(QStringLiteral("$FILTRO"), SqlPart{});
}

bool ZoomFanacCustomer(const QString& title, QString& code, QString& name, QWidget* parent) {
    TfrmzoomFanac f(parent);
    f.Init(title);
    // Without a choice, code and name keep the caller's values.
    if (!f.ShowZoom()) return false;
    code = f.ZResult().text(QStringLiteral("c_clifor"));
    name = f.ZResult().text(QStringLiteral("ragionesociale"));
    return true;
}

} // namespace quarvo
