/*
 * Runs a lookup of accounting categories and hands back the chosen code and description. One form
 * serves every kind: the string stored by Init selects both the caption and the filter put into
 * the statement.
 */
#include "app/framework/forms/zoomfctar.h"

#include "app/framework/ZoomLookupSql.h"
#include "app/framework/forms/TQGrid.h"

namespace quarvo {

TfrmZoomfctar::TfrmZoomfctar(QWidget* parent) : TfrmfsZm01(parent) {
    setObjectName(QStringLiteral("frmZoomfctar"));
    sqlStr = {zoomsql::FctarList(), {}};
    SqlRead = {zoomsql::FctarRead(), {}};
    sOrder = QStringLiteral(" ctar_codi ");
    TabKeys = QStringLiteral("ctar_codi;");
    cxGrid1->setColumns({{QStringLiteral("CTAR_CODI"), QStringLiteral("Codice"), 90},
                         {QStringLiteral("CTAR_DESC"), QStringLiteral("Descrizione"), 300},
                         {QStringLiteral("CTAR_CTR_IACQ"), QStringLiteral("Categ. Acq.Ita"), 100},
                         {QStringLiteral("CTAR_CTR_IVEN"), QStringLiteral("Categ.Ven.Ita"), 100}});
}

void TfrmZoomfctar::Init(const QString& kind) { kind_ = kind; }

// The base goes first, then the marker is replaced; kind_ must already be set, because caption and
// filter both derive from it.
void TfrmZoomfctar::BuildSqlExec() {
    TfrmfsZm01::BuildSqlExec();
    setWindowTitle(zoomsql::FctarCaption(kind_));
    replaceInExec(QStringLiteral("$FILTRO"), zoomsql::FctarFilter(kind_));
}

bool ZoomFctarCategory(const QString& kind, QString& code, QString& description, QWidget* parent) {
    TfrmZoomfctar f(parent);
    f.Init(kind);
    // The outputs are written only after a confirmed choice, so on false the caller's values
    // stand.
    if (!f.ShowZoom()) return false;
    code = f.ZResult().text(QStringLiteral("ctar_codi"));
    description = f.ZResult().text(QStringLiteral("ctar_desc"));
    return true;
}

} // namespace quarvo
