#include "documents/forms/DocumentTypeList.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypeEvents.h"
#include "app/data/TransactionScope.h"
#include "app/records/FirmRecords.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "documents/DocumentTypeRows.h"
#include "documents/forms/DocumentTypeCard.h"

namespace quarvo {

namespace {

const QString Codice = QStringLiteral("CODICE");

CodeTableBrowseConfig typeConfig() {
    CodeTableBrowseConfig c;
    c.objectName = QStringLiteral("TFTBFTIPDOC");
    c.caption = QStringLiteral("Tipi documento");
    c.table = QStringLiteral("FTIPDOC");
    c.listSql = QStringLiteral("select * from FTIPDOC where 1=1 ");
    c.columns = {{Codice, TipoDocCaption(Codice), 60},
                 {QStringLiteral("DESCRIZIONE"), TipoDocCaption(QStringLiteral("DESCRIZIONE")), 260}};
    for (const QString& column : records::layoutColumns<records::TFTIPDOCRecord>()) {
        const QString name = column.toUpper();
        if (name != Codice && name != QLatin1String("DESCRIZIONE"))
            c.columns.push_back({name, TipoDocCaption(name), 110});
    }
    c.keyColumns = {Codice};
    c.underlinedColumns = {Codice};
    return c;
}

// The transaction a button starts when none is open: committed on OK, rolled back otherwise.
bool commitOnOk(TransactionScope& scope, bool ok) {
    if (!ok) return false;
    const QString error = scope.commit();
    if (error.isEmpty()) return true;
    Messages::error(error);
    return false;
}

} // namespace

DocumentTypeList::DocumentTypeList(QWidget* parent) : CodeTableBrowse(typeConfig(), nullptr, parent) {}

void DocumentTypeList::insertRow() {
    const db::Params previous = currentKey();
    db::Params key;
    {
        TransactionScope scope(*DataModule::instance());
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        DocumentTypeCard card(this);
        if (commitOnOk(scope, card.InsertTipoDoc())) key = {card.savedCode()};
    }
    if (!key.empty()) {
        DocumentTypeEvents::instance().notifyChanged();
        reloadAt(key);
        return;
    }
    if (!previous.empty()) locate(previous);
}

void DocumentTypeList::modifyRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    bool saved = false;
    {
        TransactionScope scope(*DataModule::instance());
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        DocumentTypeCard card(this);
        saved = commitOnOk(scope, card.ShowTipoDoc(key.front().toString()));
    }
    if (saved) {
        DocumentTypeEvents::instance().notifyChanged();
        reloadAt(key);
    } else {
        locate(key);
    }
}

void DocumentTypeList::deleteRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    DocumentTypeCard card(this);
    if (card.DeleteTipoDoc(key.front().toString())) {
        DocumentTypeEvents::instance().notifyChanged();
        loadList();
    } else {
        locate(key);
    }
}

void BrowseTipiDocumento(QWidget* parent) {
    DocumentTypeList list(parent);
    list.setSort(Codice, Qt::AscendingOrder);
    list.exec();
}

} // namespace quarvo
