/*
 * Describes the FTIPDOC browse as a RecordListConfig and opens it as a modal list. Adding,
 * changing and deleting each create a DocumentTypeCard for that one operation and turn its result
 * into what the list expects. A change is announced to the rest of the program through
 * DocumentTypeEvents.
 */
#include "documents/forms/DocumentTypeList.h"

#include "app/data/DocumentTypeEvents.h"
#include "app/records/FirmRecords.h"
#include "app/records/RecordFields.h"
#include "documents/DocumentTypeRows.h"
#include "documents/forms/DocumentTypeCard.h"

namespace quarvo {

namespace {

const QString Codice = QStringLiteral("CODICE");

RecordListConfig typeConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBFTIPDOC");
    c.caption = QStringLiteral("Tipi documento");
    c.table = QStringLiteral("FTIPDOC");
    c.sql = {QStringLiteral("select * from FTIPDOC where 1=1 "), {}};
    c.columns = {{Codice, TipoDocCaption(Codice), 60},
                 {QStringLiteral("DESCRIZIONE"), TipoDocCaption(QStringLiteral("DESCRIZIONE")), 260}};
    // The code and description already lead the list with their own widths, so they are skipped
    // here. Names are upper-cased first, so the comparison holds whatever case the layout uses.
    for (const QString& column : records::layoutColumns<records::TFTIPDOCRecord>()) {
        const QString name = column.toUpper();
        if (name != Codice && name != QLatin1String("DESCRIZIONE"))
            c.columns.push_back({name, TipoDocCaption(name), 110});
    }
    c.keyColumns = {Codice};
    c.underlinedColumns = {Codice};
    // The card asks and shows why a type stays.
    c.texts.deleteQuestion.clear();
    // An empty optional means nothing was saved. Otherwise the single value returned matches the
    // single entry in keyColumns.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        DocumentTypeCard card(&list);
        if (!card.InsertTipoDoc()) return std::nullopt;
        return db::Params{card.savedCode()};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        DocumentTypeCard card(&list);
        return card.ShowTipoDoc(row.text(Codice));
    };
    c.deleteRow = [](RecordListForm& list, const db::Row& row) {
        DocumentTypeCard card(&list);
        return RowDeletion::fromCard(card.DeleteTipoDoc(row.text(Codice)));
    };
    c.changed = [](RecordListForm&) { DocumentTypeEvents::instance().notifyChanged(); };
    return c;
}

} // namespace

DocumentTypeList::DocumentTypeList(QWidget* parent) : RecordListForm(typeConfig(), nullptr, parent) {}

void BrowseTipiDocumento(QWidget* parent) {
    DocumentTypeList list(parent);
    // The order is set before exec, which returns only once the list is closed.
    list.setSort(Codice, Qt::AscendingOrder);
    list.exec();
}

} // namespace quarvo
