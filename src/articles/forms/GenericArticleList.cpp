/*
 * Shows generic articles in an upper grid and the specifics of the selected one in a lower grid,
 * and lets the operator add, change or delete specifics. The constructor only builds widgets and
 * connections; the lists are read when the dialog is shown. From then on a cursor move in the
 * upper grid refills the lower one. Each insert, edit or delete ends in a reread of both lists, so
 * the cursor is put back by searching for keys and not by remembered row numbers.
 */
#include "articles/forms/GenericArticleList.h"

#include "app/data/BarcodeServices.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "articles/forms/GenericArticleCard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

// The "Griglia" button of one of the two grids, with its key to change the order.
GridControlButton* gridButton(QWidget* form, DataGrid* grid, const QString& name, const QString& caption,
                              Qt::Key orderKey) {
    // The shortcut sits on an action of the form with window scope, so the key works whichever
    // widget of the dialog has the focus. The two grids need different keys, because Qt triggers
    // neither action when two in one window share a shortcut.
    auto* button = new GridControlButton(form);
    button->setObjectName(name);
    button->setText(caption);
    button->setBGrid(grid);
    button->OnExportGrid = StandardGridExport;
    button->setOrderShortCut(QKeySequence(orderKey).toString());
    auto* order = new QAction(QStringLiteral("Cambia ordinamento"), form);
    order->setObjectName(name + QStringLiteral("Order"));
    order->setShortcut(QKeySequence(orderKey));
    order->setShortcutContext(Qt::WindowShortcut);
    form->addAction(order);
    QObject::connect(order, &QAction::triggered, button, &GridControlButton::ChangeOrder);
    return button;
}

} // namespace

// Runs no query. The generic code given here matters only in mode One, where reload() restricts
// the upper list to it; in the other mode reload() passes an empty code and the stored one is
// ignored.
GenericArticleList::GenericArticleList(GenericListMode mode, const QString& generic, QWidget* parent)
    : QDialog(parent), mode_(mode), generic_(generic) {
    setObjectName(QStringLiteral("TFFGENERICI"));
    setWindowTitle(QStringLiteral("Tabella Specifici per Generico"));
    setWindowState(Qt::WindowMaximized);

    selectButton = NewBarButton(this, QStringLiteral("selectButton"), QStringLiteral("&Seleziona"));
    selectButton->setVisible(false);
    newButton = NewBarButton(this, QStringLiteral("newButton"), QStringLiteral("&Nuovo"));
    modifyButton = NewBarButton(this, QStringLiteral("modifyButton"), QStringLiteral("&Modifica"));
    deleteButton = NewBarButton(this, QStringLiteral("deleteButton"), QStringLiteral("&Elimina"));
    closeButton = NewBarButton(this, QStringLiteral("closeButton"), QStringLiteral("&Esci (ALT-F4)"));

    genericsGrid = new DataGrid(this);
    genericsGrid->setObjectName(QStringLiteral("genericsGrid"));
    genericsGrid->setColumns({{QStringLiteral("CODART"), QStringLiteral("Codice"), 200},
                              {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 450}});
    genericsGrid->setCaption(QStringLiteral("ARTICOLI GENERICI"));
    genericsGrid->setIncrementalSearch(true, true);
    specificsGrid = new DataGrid(this);
    specificsGrid->setObjectName(QStringLiteral("specificsGrid"));
    // GS_GENERICO has no caption and no width, yet it belongs to the row: currentSpecific() needs
    // it to build the full key.
    specificsGrid->setColumns(
        {{QStringLiteral("GS_PRIORITA"), QStringLiteral("PRIO"), 50},
         {QStringLiteral("GS_SPECIFICO"), QStringLiteral("Specifico"), 200},
         {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 400},
         {QStringLiteral("GS_DATA_INI_VAL"), QStringLiteral("Data Ini.Val"), 90},
         {QStringLiteral("GS_DATA_FIN_VAL"), QStringLiteral("Data Fine Val."), 90},
         {QStringLiteral("GS_RIFE"), QStringLiteral("Rif."), 120},
         {QStringLiteral("GS_GENERICO"), QString(), 0, ColFormat::Auto, -1, true, false}});

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {selectButton, newButton, modifyButton, deleteButton, closeButton})
        bar->addWidget(b);
    bar->addWidget(gridButton(this, genericsGrid, QStringLiteral("genericsGridButton"),
                              QStringLiteral("Griglia Generici"), Qt::Key_F3));
    bar->addWidget(gridButton(this, specificsGrid, QStringLiteral("specificsGridButton"),
                              QStringLiteral("Griglia Specifici"), Qt::Key_F5));
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(genericsGrid, 1);
    layout->addWidget(specificsGrid, 1);

    connect(newButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { newSpecifics(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { modifySpecific(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { deleteSpecific(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Moving to another generic must refill the lower grid at once, since modify and delete take
    // their key from the lower grid's current row.
    connect(genericsGrid, &DataGrid::currentRowChanged, this,
            [this] { RunGuarded([this] { loadSpecifics(); }); });
}

// Reading here and not in the constructor means a failing query is met by RunGuarded with the
// dialog already built. A repeated show event reads the lists again.
void GenericArticleList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    RunGuarded([this] { reload(); });
}

// The steps depend on each other: the generic must be current before its specifics are read, and
// these must be loaded before moveToSpecific() can search them. If the generics cannot be read,
// the message is shown and the remaining steps are skipped.
void GenericArticleList::reload(const QString& generic, const std::optional<GenericSpecificKey>& specific) {
    // Both lists come back in their first order: generics by code, specifics by priority.
    const db::SqlFragment generics =
        GenericArticlesQuery(mode_ == GenericListMode::One ? generic_ : QString());
    const QString error = genericsGrid->open(generics.sql, generics.params);
    if (!error.isEmpty()) {
        Messages::error(error);
        return;
    }
    genericsGrid->setFocusedColumn(0);
    // A generic that is not found raises no message; the specifics are then read for whichever row
    // is current.
    if (!generic.isEmpty()) moveToGeneric(generic);
    loadSpecifics();
    if (specific) moveToSpecific(*specific, true);
    closeButton->setFocus();
}

// Without a current generic the lower grid is emptied, so that it does not go on showing the
// specifics of the previous one.
void GenericArticleList::loadSpecifics() {
    const QString generic = currentGeneric();
    specificsGrid->setCaption(QStringLiteral(" ARTICOLI SPECIFICI PER ") + generic);
    if (generic.isEmpty()) {
        specificsGrid->setRows({});
        return;
    }
    const db::SqlFragment specifics = SpecificArticlesQuery(generic);
    const QString error = specificsGrid->open(specifics.sql, specifics.params);
    if (!error.isEmpty()) Messages::error(error);
    specificsGrid->setFocusedColumn(0);
}

// Walks the rows from the top and fetches more when it runs past those loaded. With 100 rows
// loaded and the code in row 150, r = 100 triggers a fetch and the search goes on from there. The
// second row count check ends the loop when a fetch adds nothing. Both codes lose trailing blanks
// first, so "ABC  " matches "ABC".
bool GenericArticleList::moveToGeneric(const QString& generic) {
    QueryTableModel* m = genericsGrid->model();
    for (int r = 0;; ++r) {
        if (r >= m->rowCount()) {
            if (!m->canFetchMore(QModelIndex())) return false;
            m->fetchMore(QModelIndex());
            if (r >= m->rowCount()) return false;
        }
        if (rtrim(m->raw(r, QStringLiteral("CODART")).toString()) == rtrim(generic))
            return genericsGrid->setCurrentRow(r);
    }
}

// Compares specific, end of validity and, when byPriority is set, priority; key.generic is not
// compared, because the lower grid is loaded for a single generic. If one specific appears with
// priorities 1 and 2 and the same end date, leaving the priority out would stop at whichever row
// comes first.
bool GenericArticleList::moveToSpecific(const GenericSpecificKey& key, bool byPriority) {
    QueryTableModel* m = specificsGrid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const bool same =
            rtrim(m->raw(r, QStringLiteral("GS_SPECIFICO")).toString()) == rtrim(key.specific) &&
            m->raw(r, QStringLiteral("GS_DATA_FIN_VAL")).toDate() == key.validTo &&
            (!byPriority || m->raw(r, QStringLiteral("GS_PRIORITA")).toInt() == key.priority);
        if (same) return specificsGrid->setCurrentRow(r);
    }
    return false;
}

QString GenericArticleList::currentGeneric() const {
    return rtrim(genericsGrid->currentValue(QStringLiteral("CODART")).toString());
}

QString GenericArticleList::currentGenericDescription() const {
    return rtrim(genericsGrid->currentValue(QStringLiteral("DESCART")).toString());
}

// Gives nullopt when the lower grid has no current record, which modify and delete take as nothing
// to do. The key holds the values as last read, so it identifies the row before any edit.
std::optional<GenericSpecificKey> GenericArticleList::currentSpecific() const {
    const db::Row* row = specificsGrid->currentRecord();
    if (!row) return std::nullopt;
    return GenericSpecificKey{rtrim(row->text(QStringLiteral("GS_GENERICO"))),
                              rtrim(row->text(QStringLiteral("GS_SPECIFICO"))),
                              static_cast<int>(row->integer(QStringLiteral("GS_PRIORITA"))),
                              row->date(QStringLiteral("GS_DATA_FIN_VAL"))};
}

// The same card is opened again after each confirmed specific, until it is left without a key,
// which makes the lambda return false and ends the loop. Two confirmed specifics followed by a
// cancel thus mean three calls of InsertSpecifico and three reloads, the last one without a
// specific to look for.
void GenericArticleList::newSpecifics() {
    const QString generic = currentGeneric();
    if (generic.isEmpty()) return;
    const QString description = currentGenericDescription();
    GenericArticleCard card(this);
    // One transaction per specific, or the caller's one: joined, never rolled back from here.
    for (;;) {
        std::optional<GenericSpecificKey> added;
        if (!RunCardTransaction([&] {
                added = card.InsertSpecifico(generic, description);
                return added.has_value();
            }))
            break;
        reload(generic, added);
    }
    reload(generic);
}

// EditSpecifico receives the key's priority and end date by reference and updates them on
// confirmation, so the key must not be const. If the priority goes from 10 to 20, the reload
// searches for 20 and finds the changed row. The reload also follows a cancelled card, as the
// result is not tested.
void GenericArticleList::modifySpecific() {
    std::optional<GenericSpecificKey> key = currentSpecific();
    if (!key) return;
    GenericArticleCard card(this);
    card.EditSpecifico(key->generic, currentGenericDescription(), key->specific, key->priority, key->validTo);
    reload(key->generic, key);
}

// Whether the row may be deleted is checked before the operator is asked, so no confirmation is
// requested for a delete that would be refused. The key is copied out first because the reload
// replaces the rows it came from.
void GenericArticleList::deleteSpecific() {
    const std::optional<GenericSpecificKey> key = currentSpecific();
    if (!key) return;
    DataModule& dm = *DataModule::instance();
    if (!CanDeleteSpecific(dm, *key)) {
        Messages::warning(QStringLiteral("Generico presente in DB, cancellazione\r\nnon consentita !"));
        return;
    }
    if (!Messages::confirm(QStringLiteral(" Confermare la Cancellazione dell'articolo selezionato "))) return;
    const QString failure = DeleteSpecific(dm, *key);
    // The lists are read again whether or not the delete succeeded. After a failure the row is
    // expected to be there still, so the cursor goes back to it, and a second message appears if
    // it cannot be found.
    reload(key->generic);
    if (failure.isEmpty()) return;
    Messages::error(failure);
    if (!moveToSpecific(*key, true)) Messages::error(QStringLiteral("Errore in Riposizionamento 0001"));
}

void BrowseGenerici(QWidget* parent) {
    GenericArticleList list(GenericListMode::All, QString(), parent);
    list.exec();
}

void ShowSpecificiGenerico(const QString& generic, QWidget* parent) {
    GenericArticleList list(GenericListMode::One, generic, parent);
    list.exec();
}

// Child widgets are destroyed by the base class destructor, after this class's part of the object
// has ended. A grid signal at that point would run loadSpecifics() on a half-destroyed dialog, so
// the links are cut first.
GenericArticleList::~GenericArticleList() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
