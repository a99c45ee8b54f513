/*
 * Lists the subclasses with a read-only notes panel beside the grid, and opens the subclass card
 * to insert or change a row. RecordListForm does the browsing from the configuration built here.
 * When a subclass is picked for a class, limitToClass both filters the list and remembers the
 * class, so that an insert made during the pick goes into that same class. The panel follows the
 * grid's current row through a signal.
 */
#include "articles/forms/ProductClassSubclassList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/records/RecordFields.h"
#include "articles/ProductClasses.h"
#include "articles/forms/ProductClassSubclassCard.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quarvo {

namespace {

const QString Categoria = QStringLiteral("CATEGORIA");
const QString Codice = QStringLiteral("CODICE");

RecordListConfig subclassConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBSottoClassi");
    c.caption = QStringLiteral("Gestione SottoClassi");
    c.table = QStringLiteral("SOTTOCLASSI");
    c.sql = {QStringLiteral("select * from SottoClassi where 1=1 "), {}};
    c.columns = {{Codice, QStringLiteral("Sottoclasse"), 90},
                 {Categoria, QStringLiteral("Classe"), 70},
                 {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 300}};
    // Class and code together identify a row; values passed as a key must come in this order.
    c.keyColumns = {Categoria, Codice};
    c.movesSortedColumn = false;
    c.sortableColumns = {Codice, Categoria, QStringLiteral("DESCRIZIONE")};
    c.texts.deleteQuestion = QStringLiteral("Conferma cancellazione riga ?");
    // In select mode the class is fixed by the pick, otherwise the operator enters it on the card.
    // The downcast holds because this configuration is given only to ProductClassSubclassList.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        ProductClassSubclassCard card(&list);
        // A pick inserts into the class it lists.
        const bool saved =
            list.mode() == BrowseMode::Select
                ? card.InsertSottoClasseDi(static_cast<ProductClassSubclassList&>(list).selectedClass())
                      .has_value()
                : card.InsertSottoClasse();
        if (!saved) return std::nullopt;
        // The order is that of keyColumns: subclass "03" saved in class "A1" gives {"A1", "03"}.
        // The class is read back from the card because outside a pick the operator chose it there.
        return db::Params{card.savedClass(), card.savedCode()};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        ProductClassSubclassCard card(&list);
        // Both key parts are passed, as the code alone would not tell which class is meant.
        return card.ShowSottoClasse(row.text(Categoria), row.text(Codice));
    };
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(
            DeleteSottoClasse(*DataModule::instance(), row.text(Categoria), row.text(Codice)));
    };
    return c;
}

} // namespace

BrowseState& ProductSubclassBrowseState() {
    // One state for the whole run, separate from that of the class browse and alive longer than
    // the lists that point to it.
    static BrowseState state;
    return state;
}

ProductClassSubclassList::ProductClassSubclassList(BrowseState* kept, QWidget* parent)
    : RecordListForm(subclassConfig(), kept, parent) {
    // The panel belongs to the base form and is filled here, then made visible; the stretch of 1
    // gives the notes the height left under the label.
    auto* side = new QVBoxLayout(sidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(new QLabel(QStringLiteral("NOTES"), sidePanel()));
    notesView = new QPlainTextEdit(sidePanel());
    notesView->setObjectName(QStringLiteral("notesView"));
    notesView->setReadOnly(true);
    notesView->setMinimumWidth(220);
    side->addWidget(notesView, 1);
    sidePanel()->setVisible(true);
    // Connected with this as context, so the link ends when the list is destroyed.
    connect(grid(), &DataGrid::currentRowChanged, this, [this] { showNotes(); });
}

void ProductClassSubclassList::showNotes() {
    // There is no current record when the list is empty, and the row may lack the NOTES column; in
    // both cases the panel is cleared so that the notes of an earlier row do not stay on view.
    const db::Row* row = grid()->currentRecord();
    notesView->setPlainText(row && row->has(QStringLiteral("NOTES")) ? row->text(QStringLiteral("NOTES"))
                                                                     : QString());
}

void ProductClassSubclassList::limitToClass(const QString& classCode) {
    // Kept beside the filter because the insert callback needs the class itself, even when the
    // list has no row to take it from.
    selectedClass_ = classCode;
    setFilter({{Categoria, BrowseComparison::Equal, classCode}});
}

std::optional<records::TSOTTOCLASSIRecord> SelectSottoClasse(const QString& classCode, QWidget* parent) {
    ProductClassSubclassList list(&ProductSubclassBrowseState(), parent);
    // The class is set before the dialog runs, so the rows and an insert made during the pick
    // agree on it from the start.
    list.limitToClass(classCode);
    list.setMode(BrowseMode::Select);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    records::TSOTTOCLASSIRecord rec;
    records::readRecord(list.picked(), rec);
    return rec;
}

} // namespace quarvo
