#include "partners/forms/PartnerExtensionLookup.h"

#include "app/util/Messages.h"
#include "app/framework/LookupSql.h"
#include "app/framework/forms/grid/DataGrid.h"

namespace quarvo {

PartnerExtensionLookup::PartnerExtensionLookup(QWidget* parent) : LookupForm(parent) {
    setObjectName(QStringLiteral("TFrmZoomCGctan"));
    sqlStr = {zoomsql::FctanList(), {}};
    sOrder = QStringLiteral(" ragsociale ");
    TabKeys = QStringLiteral("ctan_nclifor;");
    cxGrid1->setColumns({{QStringLiteral("CTAN_NCLIFOR"), QStringLiteral("Cod.NUM"), 70},
                         {QStringLiteral("CTAN_CCLIFOR"), QStringLiteral("Cod.ALF"), 90},
                         {QStringLiteral("CTAN_SINONIMO"), QStringLiteral("Sinonimo"), 100},
                         {QStringLiteral("RAGSOCIALE"), QStringLiteral("Ragione sociale/Cognome-nome"), 260},
                         {QStringLiteral("PARTITA_IVA"), QStringLiteral("Partita IVA"), 110},
                         {QStringLiteral("CODICE_FISCALE"), QStringLiteral("Codice FISCALE"), 130},
                         {QStringLiteral("CTAN_TP_CAUSALE"), QStringLiteral("Tipo"), 60},
                         {QStringLiteral("CTAN_TP_PERSONAL"), QStringLiteral("Tipo AN"), 60},
                         {QStringLiteral("CDGM_CMAT"), QStringLiteral("Conto"), 110}});
}

void PartnerExtensionLookup::Init(const QString& causal, const QString& personalType, const QString& title,
                          const QDate& date1, const QDate& date2, const QString& mode) {
    causal_ = causal;
    personalType_ = personalType;
    title_ = title;
    date1_ = date1;
    date2_ = date2;
    mode_ = mode;
}

void PartnerExtensionLookup::BuildSqlExec() {
    LookupForm::BuildSqlExec();
    setWindowTitle(zoomsql::FctanCaption(title_));
    replaceInExec(QStringLiteral("$FILTRO"),
                  zoomsql::FctanFilter(causal_, personalType_, date1_, date2_, mode_));
}

bool PartnerExtensionLookup::BuildSqlReadExec() {
    const db::Row* row = currentRow();
    if (!row) return true; // an empty list: nothing to choose
    const QString clifor = row->text(QStringLiteral("CTAN_CLIFOR")).trimmed();
    const QString read = zoomsql::FctanRead(clifor);
    if (read.isEmpty()) {
        Messages::error(zoomsql::FctanReadErrorText(clifor));
        return false;
    }
    SqlRead = {read, {}};
    SqlReadExec = SqlRead;
    return true;
}

namespace {

bool pick(const QString& causal, const QString& personalType, const QString& title, const QDate& date1,
          const QDate& date2, const QString& mode, int& number, QString* name, QWidget* parent) {
    PartnerExtensionLookup f(parent);
    f.Init(causal, personalType, title, date1, date2, mode);
    if (!f.ShowZoom()) return false;
    number = static_cast<int>(f.ZResult().integer(QStringLiteral("ctan_nClifor")));
    if (name) *name = f.ZResult().text(QStringLiteral("ragionesociale"));
    return true;
}

} // namespace

bool ZoomFctanExtension(const QString& causal, const QString& personalType, const QString& title,
                        const QDate& date1, const QDate& date2, const QString& mode, int& number, QString& name,
                        QWidget* parent) {
    return pick(causal, personalType, title, date1, date2, mode, number, &name, parent);
}

bool ZoomFctanExtensionNumber(const QString& causal, const QString& personalType, const QString& title,
                              const QDate& date1, const QDate& date2, const QString& mode, int& number,
                              QWidget* parent) {
    return pick(causal, personalType, title, date1, date2, mode, number, nullptr, parent);
}

} // namespace quarvo
