#include "articles/forms/ProductClassSubclassList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "articles/ProductClasses.h"
#include "articles/forms/ProductClassSubclassCard.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quarvo {

namespace {

const QString Categoria = QStringLiteral("CATEGORIA");
const QString Codice = QStringLiteral("CODICE");

CodeTableBrowseConfig subclassConfig() {
    CodeTableBrowseConfig c;
    c.objectName = QStringLiteral("TFTBSottoClassi");
    c.caption = QStringLiteral("Gestione SottoClassi");
    c.table = QStringLiteral("SOTTOCLASSI");
    c.listSql = QStringLiteral("select * from SottoClassi where 1=1 ");
    c.columns = {{Codice, QStringLiteral("SOTTOCLASSE"), 90},
                 {Categoria, QStringLiteral("CLASSE"), 70},
                 {QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), 300}};
    c.keyColumns = {Categoria, Codice};
    c.movesSortedColumn = false;
    c.sortableColumns = {Codice, Categoria, QStringLiteral("DESCRIZIONE")};
    return c;
}

// Commits the transaction the browse started around the card (a joined one is its owner's);
// a failure is shown and answered.
QString commitOwn(TransactionScope& scope) {
    const QString error = scope.commit();
    if (!error.isEmpty()) Messages::error(error);
    return error;
}

} // namespace

BrowseState& ProductSubclassBrowseState() {
    static BrowseState state;
    return state;
}

ProductClassSubclassList::ProductClassSubclassList(BrowseState* kept, QWidget* parent)
    : CodeTableBrowse(subclassConfig(), kept, parent) {
    auto* side = new QVBoxLayout(sidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(new QLabel(QStringLiteral("NOTES"), sidePanel()));
    notesView = new QPlainTextEdit(sidePanel());
    notesView->setObjectName(QStringLiteral("notesView"));
    notesView->setReadOnly(true);
    notesView->setMinimumWidth(220);
    side->addWidget(notesView, 1);
    sidePanel()->setVisible(true);
    connect(grid(), &DataGrid::currentRowChanged, this, [this] { showNotes(); });
}

void ProductClassSubclassList::showNotes() {
    const db::Row* row = grid()->currentRecord();
    notesView->setPlainText(row && row->has(QStringLiteral("NOTES")) ? row->text(QStringLiteral("NOTES"))
                                                                     : QString());
}

void ProductClassSubclassList::limitToClass(const QString& classCode) {
    selectedClass_ = classCode;
    setFilter({{Categoria, BrowseComparison::Equal, classCode}});
}

void ProductClassSubclassList::insertRow() {
    DataModule& dm = *DataModule::instance();
    db::Params key;
    {
        TransactionScope scope(dm);
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        ProductClassSubclassCard card(this);
        bool saved = false;
        if (mode() == BrowseMode::Select) {
            saved = card.InsertSottoClasseDi(selectedClass_).has_value();
        } else {
            saved = card.InsertSottoClasse();
        }
        if (!saved || !commitOwn(scope).isEmpty()) return;
        key = {card.savedClass(), card.savedCode()};
    }
    reloadAt(key);
}

void ProductClassSubclassList::modifyRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    DataModule& dm = *DataModule::instance();
    {
        TransactionScope scope(dm);
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        ProductClassSubclassCard card(this);
        if (card.ShowSottoClasse(key.at(0).toString(), key.at(1).toString())) (void)commitOwn(scope);
    }
    reloadAt(key);
}

void ProductClassSubclassList::deleteRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    if (!Messages::confirm(QStringLiteral("Conferma cancellazione riga ?"))) return;
    const QString error =
        DeleteSottoClasse(*DataModule::instance(), key.at(0).toString(), key.at(1).toString());
    if (!error.isEmpty()) {
        Messages::error(QStringLiteral("Errore in cancellazione:") + error);
        reloadAt(key);
        return;
    }
    loadList();
}

std::optional<records::TSOTTOCLASSIRecord> SelectSottoClasse(const QString& classCode, QWidget* parent) {
    ProductClassSubclassList list(&ProductSubclassBrowseState(), parent);
    list.limitToClass(classCode);
    list.setMode(BrowseMode::Select);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    records::TSOTTOCLASSIRecord rec;
    records::readRecord(list.picked(), rec);
    return rec;
}

} // namespace quarvo
