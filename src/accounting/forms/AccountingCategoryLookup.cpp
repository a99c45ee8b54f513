#include "accounting/forms/AccountingCategoryLookup.h"

#include "app/framework/LookupSql.h"
#include "app/framework/forms/grid/DataGrid.h"

namespace quarvo {

AccountingCategoryLookup::AccountingCategoryLookup(QWidget* parent) : LookupForm(parent) {
    setObjectName(QStringLiteral("TfrmZoomfctar"));
    sqlStr = {zoomsql::FctarList(), {}};
    SqlRead = {zoomsql::FctarRead(), {}};
    sOrder = QStringLiteral(" ctar_codi ");
    TabKeys = QStringLiteral("ctar_codi;");
    cxGrid1->setColumns({{QStringLiteral("CTAR_CODI"), QStringLiteral("Codice"), 90},
                         {QStringLiteral("CTAR_DESC"), QStringLiteral("Descrizione"), 300},
                         {QStringLiteral("CTAR_CTR_IACQ"), QStringLiteral("Categ. Acq.Ita"), 100},
                         {QStringLiteral("CTAR_CTR_IVEN"), QStringLiteral("Categ.Ven.Ita"), 100}});
}

void AccountingCategoryLookup::Init(const QString& kind) { kind_ = kind; }

void AccountingCategoryLookup::BuildSqlExec() {
    LookupForm::BuildSqlExec();
    setWindowTitle(zoomsql::FctarCaption(kind_));
    replaceInExec(QStringLiteral("$FILTRO"), zoomsql::FctarFilter(kind_));
}

bool ZoomFctarCategory(const QString& kind, QString& code, QString& description, QWidget* parent) {
    AccountingCategoryLookup f(parent);
    f.Init(kind);
    if (!f.ShowZoom()) return false;
    code = f.ZResult().text(QStringLiteral("ctar_codi"));
    description = f.ZResult().text(QStringLiteral("ctar_desc"));
    return true;
}

} // namespace quarvo
