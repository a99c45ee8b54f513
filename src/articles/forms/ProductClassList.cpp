/*
 * Describes the class browse as data and callbacks, and leaves listing, sorting and filtering to
 * RecordListForm. Inserting and changing open a ProductClassCard as a child of the list, and
 * deleting goes straight to DeleteClasse. SelectClasse runs the same list in select mode and turns
 * the picked row into a record.
 */
#include "articles/forms/ProductClassList.h"

#include "app/data/DataModule.h"
#include "app/records/RecordFields.h"
#include "articles/forms/ProductClassCard.h"

namespace quarvo {

namespace {

RecordListConfig classConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBClassiProd");
    c.caption = QStringLiteral("Classi Prodotto");
    c.table = QStringLiteral("CLASSIPROD");
    c.sql = {QStringLiteral("select *  from ClassiProd where 1=1 "), {}};
    // Makes a column that belongs to the list's configuration but is not displayed, with the field
    // name as its title.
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
    c.texts.deleteFailed = QStringLiteral("Errore Cancellazione Record ");
    c.texts.relocateAfterModifyFailed = QStringLiteral("Errore di riposizionamento ");
    c.texts.relocateAfterDeleteFailed = QStringLiteral("Errore Riposizionamento ");
    // The returned parameters are the key of the new row, in the order of keyColumns; here that is
    // just the class code. nullopt means that nothing was saved.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        ProductClassCard card(&list);
        if (!card.InsertClasse()) return std::nullopt;
        return db::Params{card.savedCode()};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        ProductClassCard card(&list);
        return card.ShowClasse(row.text(QStringLiteral("CODICE")));
    };
    // The text returned by DeleteClasse is turned into the deletion result, so the list can report
    // a refusal.
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(
            DeleteClasse(*DataModule::instance(), row.text(QStringLiteral("CODICE"))));
    };
    return c;
}

} // namespace

BrowseState& ProductClassBrowseState() {
    // Created at the first call and then shared by the callers, so it outlives the lists that are
    // given its address.
    static BrowseState state;
    return state;
}

ProductClassList::ProductClassList(BrowseState* kept, QWidget* parent)
    : RecordListForm(classConfig(), kept, parent) {}

std::optional<TClassiProdRecord> SelectClasse(QWidget* parent) {
    ProductClassList list(&ProductClassBrowseState(), parent);
    list.setMode(BrowseMode::Select);
    // The picked row is read only after an accepted dialog.
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    TClassiProdRecord rec;
    records::readRecord(list.picked(), rec);
    return rec;
}

} // namespace quarvo
