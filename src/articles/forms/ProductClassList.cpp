#include "articles/forms/ProductClassList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "articles/forms/ProductClassCard.h"

namespace quarvo {

namespace {

CodeTableBrowseConfig classConfig() {
    CodeTableBrowseConfig c;
    c.objectName = QStringLiteral("TFTBClassiProd");
    c.caption = QStringLiteral("Classi Prodotto");
    c.table = QStringLiteral("CLASSIPROD");
    c.listSql = QStringLiteral("select *  from ClassiProd where 1=1 ");
    auto hidden = [](const char* name) {
        GridColumn col{QLatin1String(name), QLatin1String(name), 80};
        col.visible = false;
        return col;
    };
    c.columns = {{QStringLiteral("CODICE"), QStringLiteral("Codice"), 70},
                 {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 300},
                 {QStringLiteral("NOTES"), QStringLiteral("Note (S/N)"), 70},
                 {QStringLiteral("MOVIMENTA"), QStringLiteral("Movimenta (S/N)"), 100},
                 {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 50},
                 hidden("FRIGO"),
                 hidden("CODSOT"),
                 hidden("DATAREG"),
                 hidden("UTENTE")};
    c.keyColumns = {QStringLiteral("CODICE")};
    c.underlinedColumns = {QStringLiteral("CODICE")};
    return c;
}

} // namespace

BrowseState& ProductClassBrowseState() {
    static BrowseState state;
    return state;
}

ProductClassList::ProductClassList(BrowseState* kept, QWidget* parent)
    : CodeTableBrowse(classConfig(), kept, parent) {}

void ProductClassList::insertRow() {
    ProductClassCard card(this);
    if (!card.InsertClasse()) return;
    reloadAt({card.savedCode()});
}

void ProductClassList::modifyRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    const QString code = key.front().toString();
    DataModule& dm = *DataModule::instance();
    bool saved = false;
    {
        TransactionScope scope(dm);
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        ProductClassCard card(this);
        saved = card.ShowClasse(code);
        if (saved) {
            const QString error = scope.commit();
            if (!error.isEmpty()) {
                Messages::error(error);
                saved = false;
            }
        }
    }
    if (!saved) return;
    if (!reloadAt(key)) Messages::error(QStringLiteral("Errore di riposizionamento "));
}

void ProductClassList::deleteRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    if (!Messages::confirm(QStringLiteral("Conferma eliminazione riga ?"))) return;
    const QString error = DeleteClasse(*DataModule::instance(), key.front().toString());
    if (error.isEmpty()) {
        loadList();
        return;
    }
    Messages::error(QStringLiteral("Errore Cancellazione Record ") + error);
    if (!reloadAt(key)) Messages::error(QStringLiteral("Errore Riposizionamento "));
}

std::optional<TClassiProdRecord> SelectClasse(QWidget* parent) {
    ProductClassList list(&ProductClassBrowseState(), parent);
    list.setMode(BrowseMode::Select);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    TClassiProdRecord rec;
    records::readRecord(list.picked(), rec);
    return rec;
}

} // namespace quarvo
