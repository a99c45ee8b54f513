#include "app/framework/forms/lookup/GenericTableLookup.h"

#include "app/framework/LookupSql.h"
#include "app/framework/forms/grid/DataGrid.h"

namespace quarvo {

GenericTableLookup::GenericTableLookup(QWidget* parent) : LookupForm(parent) {
    setObjectName(QStringLiteral("TFrmZoomCGdtbki"));
    sqlStr = {zoomsql::GenericTableList(), {}};
    SqlRead = {zoomsql::GenericTableRead(), {}};
    sOrder = QStringLiteral(" dk_descrizione ");
    TabKeys = QStringLiteral("dk_codtab;dk_codnum;dk_codalf;");
    cxGrid1->setColumns({{QStringLiteral("DK_CODNUM"), QStringLiteral("Cod.NUM"), 70},
                         {QStringLiteral("DK_CODALF"), QStringLiteral("Cod.ALF"), 90},
                         {QStringLiteral("DK_DESCRIZIONE"), QStringLiteral("Descrizione"), 380}});
}

void GenericTableLookup::Init(const QString& table, const QString& title, const QString& char2, const QDate& refDate) {
    table_ = table;
    title_ = title;
    char2_ = char2;
    refDate_ = refDate;
}

void GenericTableLookup::BuildSqlExec() {
    LookupForm::BuildSqlExec();
    setWindowTitle(zoomsql::GenericTableCaption(title_));
    const SqlPart tables{zoomsql::GenericTableTables(), {}};
    replaceInExec(QStringLiteral("$FILTRO"), zoomsql::GenericTableFilter(table_, char2_, refDate_));
    replaceInExec(QStringLiteral("$TABELLA"), tables);
    replaceInRead(QStringLiteral("$TABELLA"), tables);
}

namespace {

bool pick(const QString& table, const QString& title, const QString& char2, const QDate& refDate, QString& code,
          QString& description, QWidget* parent) {
    GenericTableLookup f(parent);
    f.Init(table, title, char2, refDate);
    if (!f.ShowZoom()) return false;
    code = f.ZResult().text(QStringLiteral("dk_codAlf"));
    description = f.ZResult().text(QStringLiteral("dk_descrizione"));
    return true;
}

} // namespace

bool ZoomGenericTable(const QString& table, const QString& title, QString& code, QString& description,
                      QWidget* parent) {
    return pick(table, title, QString(), QDate(), code, description, parent);
}

bool ZoomGenericTableByChar2(const QString& table, const QString& title, const QString& char2, QString& code,
                             QString& description, QWidget* parent) {
    return pick(table, title, char2, QDate(), code, description, parent);
}

bool ZoomGenericTableAtDate(const QString& table, const QString& title, QString& code, const QDate& refDate,
                            QString& description, QWidget* parent) {
    return pick(table, title, QString(), refDate, code, description, parent);
}

} // namespace quarvo
