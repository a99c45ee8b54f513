/*
 * Shows a list of articles narrowed by an own-production value and hands back the chosen one:
 * ZoomFart2Article passes the value and title through Init, runs the form, then copies two fields
 * from its result row.
 */
#include "articles/forms/ArticleLookup.h"

#include "app/framework/LookupSql.h"
#include "app/framework/forms/grid/DataGrid.h"

namespace quarvo {

ArticleLookup::ArticleLookup(QWidget* parent) : LookupForm(parent) {
    setObjectName(QStringLiteral("TfrmzoomFart2"));
    sqlStr = {zoomsql::Fart2List(), {}};
    SqlRead = {zoomsql::Fart2Read(), {}};
    sOrder = QStringLiteral(" descart ");
    TabKeys = QStringLiteral("codart;");
    cxGrid1->setColumns({{QStringLiteral("CODART"), QStringLiteral("Codice "), 140},
                         {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 360}});
}

// Only stores both values; BuildSqlExec reads them, so this must run before the statement is
// built.
void ArticleLookup::Init(const QString& ownProduction, const QString& title) {
    ownProduction_ = ownProduction;
    title_ = title;
}

void ArticleLookup::BuildSqlExec() {
    LookupForm::BuildSqlExec();
    setWindowTitle(zoomsql::Fart2Caption(title_));
    // Comes after the base call, since it edits the statement prepared there.
    replaceInExec(QStringLiteral("$FILTRO"), zoomsql::Fart2Filter(ownProduction_));
}

bool ZoomFart2Article(const QString& ownProduction, const QString& title, QString& code, QString& description,
                      QWidget* parent) {
    ArticleLookup f(parent);
    f.Init(ownProduction, title);
    // Without a choice, code and description keep the caller's values.
    if (!f.ShowZoom()) return false;
    code = f.ZResult().text(QStringLiteral("codart"));
    description = f.ZResult().text(QStringLiteral("descart"));
    return true;
}

} // namespace quarvo
