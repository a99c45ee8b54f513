/*
 * Lets the operator pick a supplier of one personal type and hands back its code and name. The
 * constructor sets the query, order, key and columns; Init stores the type and title, which
 * BuildSqlExec later puts into the query and the window, so Init has to come before ShowZoom.
 */
#include "app/framework/forms/ZoomCGFanaf.h"

#include "app/Clock.h"
#include "app/framework/ZoomLookupSql.h"
#include "app/framework/forms/TQGrid.h"

namespace quarvo {

TFrmZoomCGFanaf::TFrmZoomCGFanaf(QWidget* parent) : TfrmfsZm01(parent) {
    setObjectName(QStringLiteral("FrmZoomCGFanaf"));
    // The validity is measured against the day the form is created.
    sqlStr = zoomsql::FanafList(Clock::today());
    SqlRead = {zoomsql::FanafRead(), {}};
    sOrder = QStringLiteral(" RagioneSociale ");
    TabKeys = QStringLiteral("c_clifor;");
    cxGrid1->setColumns({{QStringLiteral("C_CLIFOR"), QStringLiteral("Codice"), 90},
                         {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione Sociale"), 300},
                         {QStringLiteral("PARTITA_IVA"), QStringLiteral("Partita Iva"), 120}});
}

void TFrmZoomCGFanaf::Init(const QString& personalType, const QString& title) {
    personalType_ = personalType;
    title_ = title;
}

void TFrmZoomCGFanaf::BuildSqlExec() {
    // The base goes first: the $FILTRO mark is replaced in the statement it builds, so replacing
    // earlier would be lost.
    TfrmfsZm01::BuildSqlExec();
    setWindowTitle(title_);
    replaceInExec(QStringLiteral("$FILTRO"), zoomsql::FanafFilter(personalType_));
}

bool ZoomFanafSupplier(const QString& personalType, const QString& title, QString& code, QString& name,
                       QWidget* parent) {
    TFrmZoomCGFanaf f(parent);
    f.Init(personalType, title);
    // On a cancelled lookup, code and name keep the caller's values.
    if (!f.ShowZoom()) return false;
    code = f.ZResult().text(QStringLiteral("c_clifor"));
    name = f.ZResult().text(QStringLiteral("RagioneSociale"));
    return true;
}

} // namespace quarvo
