#include "accounting/forms/ChartAccountLookup.h"

#include "app/framework/LookupSql.h"
#include "app/framework/forms/grid/DataGrid.h"

namespace quarvo {

ChartAccountLookup::ChartAccountLookup(QWidget* parent) : LookupForm(parent) {
    setObjectName(QStringLiteral("TFrmZoomCGcgdm"));
    sqlStr = {zoomsql::FcdgmList(), {}};
    SqlRead = {zoomsql::FcdgmRead(), {}};
    sOrder = QStringLiteral(" cdgm_conc ");
    TabKeys = QStringLiteral("cdgm_conc;cdgm_desc");
    cxGrid1->setColumns({{QStringLiteral("CDGM_CONC"), QStringLiteral("Codice"), 100},
                         {QStringLiteral("CDGM_DESC"), QStringLiteral("Descrizione"), 360}});
}

void ChartAccountLookup::Init(const QString& systemCode, const QString& cod1, const QString& clal01,
                          const QString& clal10, const QString& clal03, const QString& title) {
    system_ = systemCode;
    cod1_ = cod1;
    clal01_ = clal01;
    clal10_ = clal10;
    clal03_ = clal03;
    title_ = title;
}

void ChartAccountLookup::BuildSqlExec() {
    LookupForm::BuildSqlExec();
    setWindowTitle(title_.trimmed());
    replaceInExec(QStringLiteral("$FILTRO"), zoomsql::FcdgmFilter(cod1_, clal01_, clal10_, clal03_));
}

bool ZoomFcdgmAccount(const QString& systemCode, const QString& cod1, const QString& clal01, const QString& clal10,
                      const QString& clal03, const QString& title, qint64& account, QString& description,
                      QWidget* parent) {
    ChartAccountLookup f(parent);
    f.Init(systemCode, cod1, clal01, clal10, clal03, title);
    if (!f.ShowZoom()) return false;
    account = f.ZResult().integer(QStringLiteral("cdgm_conc"));
    description = f.ZResult().text(QStringLiteral("cdgm_desc"));
    return true;
}

} // namespace quarvo
