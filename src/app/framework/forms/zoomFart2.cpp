/*
 * Runs an article lookup and hands back the chosen code and description. The constructor loads the
 * statements, sort order, key and columns into the base form's members; the values stored by Init
 * later shape the caption and the filter.
 */
#include "app/framework/forms/zoomFart2.h"

#include "app/framework/ZoomLookupSql.h"
#include "app/framework/forms/TQGrid.h"

namespace quarvo {

TfrmzoomFart2::TfrmzoomFart2(QWidget* parent) : TfrmfsZm01(parent) {
    setObjectName(QStringLiteral("frmzoomFart2"));
    sqlStr = {zoomsql::Fart2List(), {}};
    SqlRead = {zoomsql::Fart2Read(), {}};
    sOrder = QStringLiteral(" descart ");
    TabKeys = QStringLiteral("codart;");
    cxGrid1->setColumns({{QStringLiteral("CODART"), QStringLiteral("Codice "), 140},
                         {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 360}});
}

void TfrmzoomFart2::Init(const QString& ownProduction, const QString& title) {
    ownProduction_ = ownProduction;
    title_ = title;
}

// Reads both values stored by Init, so Init has to come before the statement is built.
void TfrmzoomFart2::BuildSqlExec() {
    TfrmfsZm01::BuildSqlExec();
    setWindowTitle(zoomsql::Fart2Caption(title_));
    replaceInExec(QStringLiteral("$FILTRO"), zoomsql::Fart2Filter(ownProduction_));
}

bool ZoomFart2Article(const QString& ownProduction, const QString& title, QString& code, QString& description,
                      QWidget* parent) {
    TfrmzoomFart2 f(parent);
    f.Init(ownProduction, title);
    // Without a choice, code and description keep the caller's values.
    if (!f.ShowZoom()) return false;
    code = f.ZResult().text(QStringLiteral("codart"));
    description = f.ZResult().text(QStringLiteral("descart"));
    return true;
}

} // namespace quarvo
