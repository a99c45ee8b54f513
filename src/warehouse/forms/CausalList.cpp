#include "warehouse/forms/CausalList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/util/Messages.h"
#include "warehouse/forms/CausalCard.h"
#include "warehouse/forms/CausalRows.h"

namespace quarvo {

namespace {

CodeTableBrowseConfig causalConfig() {
    CodeTableBrowseConfig c;
    c.objectName = QStringLiteral("TFTBtecau");
    c.caption = QStringLiteral("Causali di magazzino");
    c.table = QStringLiteral("TECAU");
    c.listSql = QStringLiteral("select *  from tecau where 1=1 ");
    c.columns = {{QStringLiteral("TE_CODICE_CAUSALE"), QStringLiteral("te_codice_causa"), 90},
                 {QStringLiteral("TE_DESCRI_CAUSALE"), QStringLiteral("te_descri_causa"), 240}};
    for (const char* name :
         {"TE_TIPO_CAUSALE", "TE_FORM", "TE_STABILIMENTO", "TE_FLAG1", "TE_FLAG2", "TE_FLAG3", "TE_FLAG4",
          "TE_DITTA", "TE_DATA_INS", "TE_DATA_VAR", "TE_OPERATORE"})
        c.columns.push_back({QLatin1String(name), QLatin1String(name), 90});
    c.keyColumns = {QStringLiteral("TE_CODICE_CAUSALE")};
    c.underlinedColumns = {QStringLiteral("TE_CODICE_CAUSALE")};
    // Nothing is picked from this browse.
    c.doubleClickPicks = false;
    return c;
}

} // namespace

BrowseState& CausalBrowseState() {
    static BrowseState state;
    return state;
}

CausalList::CausalList(BrowseState* kept, QWidget* parent) : CodeTableBrowse(causalConfig(), kept, parent) {}

void CausalList::insertRow() {
    QString code;
    {
        TransactionScope scope(*DataModule::instance());
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        CausalCard card(this);
        if (card.InsertCausale()) {
            const QString error = scope.commit();
            if (error.isEmpty())
                code = card.savedCode();
            else
                Messages::error(error);
        }
    }
    if (code.isEmpty())
        loadList();
    else
        reloadAt({code});
}

void CausalList::modifyRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    {
        TransactionScope scope(*DataModule::instance());
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        CausalCard card(this);
        if (card.ShowCausale(key.front().toString())) {
            const QString error = scope.commit();
            if (!error.isEmpty()) Messages::error(error);
        }
    }
    reloadAt(key);
}

void CausalList::deleteRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    // A declined deletion leaves no transaction behind.
    if (!Messages::confirm(QStringLiteral("Conferma eliminazione riga ?"))) return;
    QString error;
    {
        TransactionScope scope(*DataModule::instance());
        error =
            scope.ok() ? DeleteCausaleRow(*DataModule::instance(), key.front().toString()) : scope.error();
        if (error.isEmpty()) error = scope.commit();
    }
    if (!error.isEmpty()) {
        Messages::error(QStringLiteral("Errore in cancellazione:") + error);
        reloadAt(key);
        return;
    }
    loadList();
}

void BrowseCausali(QWidget* parent) {
    CausalList list(&CausalBrowseState(), parent);
    list.exec();
}

} // namespace quarvo
