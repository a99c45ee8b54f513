/*
 * A dialog that lists the rows of one table and lets the operator add, change, delete or pick
 * them. The caller first calls configure(), then an entry such as pickRow() or browse(), which
 * sets the mode and runs the dialog; the first show reads main_ into the master grid. Actions go
 * to the handlers here, which pass grid edits to the edit cycle, and the cycle calls back for
 * defaults, checks and the re-read. A picked row is read into zoom_ before the dialog is accepted.
 */
#include "app/framework/forms/gridedit/GridEditForm.h"

#include "app/data/DataSetHelpers.h"
#include "app/framework/GridEditKeys.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/gridedit/EditableGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace quarvo {

namespace {

QWidget* makePanel(QWidget* parent, const QString& objectName) {
    auto* w = new QWidget(parent);
    w->setObjectName(objectName);
    return w;
}

} // namespace

GridEditForm::GridEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmGrEdit"));
    resize(900, 600);

    auto* v = new QVBoxLayout(this);
    QWidget* topPanel = makePanel(this, QStringLiteral("topPanel"));
    auto* top = new QHBoxLayout(topPanel);
    top->setContentsMargins(0, 0, 0, 0);
    // Browse and confirm buttons share one place in the bar; the page shown tells which set can be
    // clicked.
    editPages_ = new QStackedWidget(topPanel);
    editPages_->setObjectName(QStringLiteral("editPages"));
    browsePage_ = makePanel(editPages_, QStringLiteral("browsePage"));
    confirmPage_ = makePanel(editPages_, QStringLiteral("confirmPage"));
    editPages_->addWidget(browsePage_);
    editPages_->addWidget(confirmPage_);
    top->addWidget(editPages_);
    top->addStretch();
    gridButton_ = new GridControlButton(topPanel);
    gridButton_->setObjectName(QStringLiteral("gridButton"));
    auto* closeButton = makeBarButton(topPanel, QStringLiteral("closeButton"),
                                      QStringLiteral("&Chiudi (ALT-F4)"), QStringLiteral("annulla.bmp"));
    top->addWidget(gridButton_);
    top->addWidget(closeButton);
    v->addWidget(topPanel);

    QWidget* masterPanel = makePanel(this, QStringLiteral("masterPanel"));
    auto* pm = new QVBoxLayout(masterPanel);
    pm->setContentsMargins(0, 0, 0, 0);
    master_ = new EditableGrid(main_, masterPanel, QStringLiteral("master"));
    master_->addTo(pm);
    v->addWidget(masterPanel, 3);

    detailPanel_ = makePanel(this, QStringLiteral("detailPanel"));
    detailPanel_->hide();
    // With the detail panel shown, spare height is shared 3 to 2; while it is hidden the layout
    // gives all of it to the master grid.
    v->addWidget(detailPanel_, 2);

    cycle_ = new EditCycle(this, *this,
                           {QStringLiteral("Nuovo (INS/F8)"), QStringLiteral("Modifica (F9)"),
                            QStringLiteral("Conferma (F9)"), QStringLiteral("Annulla (Esc/F10)")},
                           QStringLiteral("Errore in registrazione:\r\n"));
    // workGrid() and deleteRow() use the cycle's grid without a null check, so it is set before
    // any action can run.
    cycle_->setGrid(master_);

    // The action table: caption with its key, shortcuts, handler.
    auto handle = [this](QAction* a, void (GridEditForm::*handler)()) {
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    selectAction_ = handle(makeFormAction(this, QStringLiteral("selectAction"),
                                          QStringLiteral("Seleziona (F5)"), {QKeySequence(Qt::Key_F5)}),
                           &GridEditForm::selectRow);
    // The cycle's actions go to the form's handlers and not to runStepsOnActions(), because new
    // and modify may have to open a card instead of the grid's row editor.
    handle(cycle_->insertAction(), &GridEditForm::newRow);
    handle(cycle_->modifyAction(), &GridEditForm::modifyRow);
    handle(cycle_->confirmAction(), &GridEditForm::confirmRow);
    handle(cycle_->cancelAction(), &GridEditForm::cancelRow);
    deleteAction_ = handle(makeFormAction(this, QStringLiteral("deleteAction"), QStringLiteral("Elimina"),
                                          {QKeySequence(Qt::SHIFT | Qt::Key_F12)}),
                           &GridEditForm::deleteRow);
    duplicateAction_ =
        handle(makeFormAction(this, QStringLiteral("duplicateAction"), QStringLiteral("Duplica (ctrl-Ins)"),
                              {QKeySequence(Qt::CTRL | Qt::Key_Insert)}),
               &GridEditForm::duplicateRow);
    QAction* exportAction =
        makeFormAction(this, QStringLiteral("gridExportAction"), QStringLiteral("Esporta"));
    QAction* expandAction =
        makeFormAction(this, QStringLiteral("gridExpandAction"), QStringLiteral("Espandi"));
    QAction* collapseAction =
        makeFormAction(this, QStringLiteral("gridCollapseAction"), QStringLiteral("Contrai"));
    QAction* groupAction =
        makeFormAction(this, QStringLiteral("gridGroupAction"), QStringLiteral("Raggruppa"));
    QAction* orderAction = makeFormAction(this, QStringLiteral("gridOrderAction"),
                                          QStringLiteral("Cambia ordinamento"), {QKeySequence(Qt::Key_F3)});
    QAction* switchGridAction = handle(makeFormAction(this, QStringLiteral("switchGridAction"),
                                                      QStringLiteral("Seleziona griglia (CTRL-A)"),
                                                      {QKeySequence(Qt::CTRL | Qt::Key_A)}),
                                       &GridEditForm::switchGrid);
    // The two card actions have no key; newRow() and modifyRow() trigger them when rows are not
    // edited in the grid.
    masterInsertDialogAction_ = handle(
        makeFormAction(this, QStringLiteral("masterInsertDialogAction"), QStringLiteral("MasterMapIns")),
        &GridEditForm::insertWithCard);
    masterEditDialogAction_ = handle(
        makeFormAction(this, QStringLiteral("masterEditDialogAction"), QStringLiteral("ActMasterMapEdit")),
        &GridEditForm::modifyWithCard);

    // The grid button works on the grid in use.
    gridButton_->setBGrid(master_->grid());
    gridButton_->OnExportGrid = [this](GridControlButton*, DataGrid* g) { exportGrid(g); };
    // Export names its grid at the moment of the command, so it follows the grid in use.
    connect(exportAction, &QAction::triggered, this, [this] { gridButton_->DoExportGrid(workGrid()); });
    // Plain calls: a member-function pointer carried into the slot was read wrongly in the
    // sanitizers' build.
    auto onWorkGrid = [this](QAction* a, std::function<void(GridControlButton&)> command) {
        connect(a, &QAction::triggered, this, [this, command = std::move(command)] {
            // The button is pointed at the grid in use before each command, since that may have
            // changed since the last one.
            gridButton_->setBGrid(workGrid());
            command(*gridButton_);
        });
    };
    onWorkGrid(expandAction, [](GridControlButton& b) { b.Expand(); });
    onWorkGrid(collapseAction, [](GridControlButton& b) { b.Collapse(); });
    onWorkGrid(groupAction, [](GridControlButton& b) { b.Group(); });
    onWorkGrid(orderAction, [](GridControlButton& b) { b.ChangeOrder(); });
    QAction* switchGridItem = gridButton_->popup()->addAction(QStringLiteral("Seleziona griglia "));
    switchGridItem->setObjectName(QStringLiteral("switchGridMenuItem"));
    // The menu item triggers the action, so key and menu run the same handler.
    connect(switchGridItem, &QAction::triggered, switchGridAction, &QAction::trigger);

    // Buttons take caption and key from their actions.
    auto* br = new QHBoxLayout(browsePage_);
    br->setContentsMargins(0, 0, 0, 0);
    selectButton_ = makeBarButton(browsePage_, QStringLiteral("selectButton"), selectAction_->text(),
                                  QStringLiteral("arrow1ur.bmp"));
    bindButton(selectButton_, selectAction_);
    QPushButton* newButton = cycle_->button(cycle_->insertAction(), browsePage_, QStringLiteral("newButton"));
    modifyButton_ = cycle_->button(cycle_->modifyAction(), browsePage_, QStringLiteral("modifyButton"));
    QPushButton* deleteButton = makeBarButton(browsePage_, QStringLiteral("deleteButton"),
                                              QStringLiteral("Elimina (Sh+F12)"), QStringLiteral("cut.bmp"));
    bindButton(deleteButton, deleteAction_);
    QPushButton* duplicateButton = makeBarButton(browsePage_, QStringLiteral("duplicateButton"),
                                                 duplicateAction_->text(), QStringLiteral("Copy.bmp"));
    bindButton(duplicateButton, duplicateAction_);
    for (QPushButton* b : {selectButton_, newButton, modifyButton_, deleteButton, duplicateButton})
        br->addWidget(b);
    auto* cr = new QHBoxLayout(confirmPage_);
    cr->setContentsMargins(0, 0, 0, 0);
    cr->addWidget(cycle_->button(cycle_->confirmAction(), confirmPage_, QStringLiteral("confirmButton")));
    cr->addWidget(cycle_->button(cycle_->cancelAction(), confirmPage_, QStringLiteral("cancelButton")));
    // Goes through reject(), so the button is refused like any other way of closing while a row is
    // open.
    connect(closeButton, &QPushButton::clicked, this, &GridEditForm::reject);

    connect(master_, &EditableGrid::rowChanged, this, [this] { mainRowChanged(); });
    connect(master_, &EditableGrid::activated, this, [this] { masterRowActivated(); });
    // Comes after the buttons are bound: they learn their enabled state only from the changes this
    // call makes to the actions.
    setBrowseState(true);
}

GridEditForm::~GridEditForm() {
    // The child widgets are deleted by the base class after this destructor has run, and signals
    // they send by then must not reach the form. The links are cut before the data sets close.
    DisconnectFromChildren(this);
    main_.close();
    zoom_.close();
}

// Must run before the dialog is shown, since opening reads the SQL, the table and the read-only
// flag from config_. Nothing is read from the database here.
void GridEditForm::configure(const GridEditConfig& config) {
    config_ = config;
    master_->grid()->setColumns(config_.columns);
    master_->grid()->setCaption(config_.caption);
    master_->setKeyColumns(config_.keyColumns);
    // setBrowseState() does not touch the duplicate action, so its state is decided here.
    duplicateAction_->setEnabled(config_.duplicate);
}

// ---- entries ----

bool GridEditForm::pickRowAt(const QString& field, const QString& value) {
    // Mode and search value are set before exec(), because showing the dialog already opens the
    // data and sets the buttons by them. The search value stays for the whole pick, so each
    // reopening looks for it first; rowWritten() then moves on to the written row.
    mode_ = EditorMode::Select;
    locateField_ = field;
    locateValue_ = value;
    return exec() == QDialog::Accepted;
}

bool GridEditForm::pickRow() {
    // An empty field name makes openMain() skip the search.
    return pickRowAt(QString(), QString());
}

void GridEditForm::browse() {
    mode_ = EditorMode::Browse;
    // Clears what an earlier pick on the same form may have left, so the list does not open on
    // that row.
    locateField_.clear();
    locateValue_.clear();
    exec();
}

// ---- grids ----

DataGrid* GridEditForm::workGrid() const {
    return cycle_->grid()->grid();
}

DataGrid* GridEditForm::masterGrid() const {
    return master_->grid();
}

GridEditRow* GridEditForm::masterEditRow() const {
    return master_->editRow();
}

bool GridEditForm::masterInUse() const {
    return cycle_->grid() == master_;
}

bool GridEditForm::isEditing() const {
    // Both are asked, because the cycle may be set to another grid while the master's own row is
    // open.
    return master_->isEditing() || cycle_->isEditing();
}

// ---- opening ----

void GridEditForm::openMain() {
    // The hook runs only while the old rows can still be read, so not at the first opening.
    if (main_.isOpen()) beforeMainClosed();
    CloseAndClearSql(main_);
    // Conditions are added to a copy; added to the configured SQL they would pile up with each
    // reopening.
    db::SqlFragment sql = config_.baseSql;
    addMainConditions(sql);
    // Whether the rows can be written, and to which table, is set before the open;
    // EditableGrid::open() leaves both to its caller.
    main_.setRequestLive(!config_.readOnly);
    main_.setUpdateTable(config_.table);
    if (!master_->open(sql, QStringLiteral("Errore in Apertura Archivio :"))) {
        // The failed open left the data set closed, so this empties the grid. afterMainOpened() is
        // not called then.
        master_->showRows();
        return;
    }
    if (!locateField_.trimmed().isEmpty()) {
        const auto& rows = main_.rows();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const db::Row& r = rows[static_cast<size_t>(i)];
            // Texts are compared, so the value 7 does not find a row whose text is 007. The first
            // match wins; without one the data set stays where the open left it.
            if (r.has(locateField_) && r.text(locateField_) == locateValue_) {
                main_.moveTo(i);
                break;
            }
        }
    }
    // The data set is already on the wanted row, so the grid goes straight to it and rowChanged is
    // not emitted.
    master_->showRows();
    afterMainOpened();
}

void GridEditForm::reopenAt(const QString& field, const QString& value) {
    locateField_ = field;
    locateValue_ = value;
    openMain();
    // Cleared so that a later reopening does not jump back to this row.
    locateField_.clear();
    locateValue_.clear();
}

std::optional<db::SqlFragment> GridEditForm::selectionSql(const DataSet& q) const {
    // The key condition is built from the current row of q and put in place of the marker in the
    // select SQL. A row whose key cannot be matched gives no SQL, and selectRow() reports that.
    const KeyMatch key = MatchByKey(config_.keyColumns, q.row());
    if (!key.error.isEmpty()) return std::nullopt;
    return ReplaceKeyMarker(config_.selectSql, key.condition);
}

// ---- showing ----

void GridEditForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimizing, and
    // must not read the data again or move the window.
    if (!e->spontaneous()) {
        // On a screen area of 1920 by 1080 starting at 0,0 a dialog of 900 by 600 goes to (959 -
        // 449, 539 - 299) = (510, 240).
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
        onShown();
    }
}

void GridEditForm::onShown() {
    // Only a warning: the list still opens, but without keys locate() cannot find a written row
    // again.
    if (config_.keyColumns.isEmpty())
        Messages::warning(QStringLiteral("Attenzione ! Keyfield non settato !"));
    cycle_->setGrid(master_);
    openMain();
    // A read-only list opens with new, modify and delete disabled.
    setBrowseState(!config_.readOnly);
    master_->grid()->view()->setFocus();
}

// ---- states ----

void GridEditForm::setBrowseState(bool enableEditActions) {
    editPages_->setCurrentWidget(browsePage_);
    cycle_->showBrowsing(enableEditActions);
    deleteAction_->setEnabled(enableEditActions);
    gridButton_->setEnabled(true);
    // Picking depends on the mode alone, so a read-only list can still hand back a row.
    const bool selecting = mode_ == EditorMode::Select;
    selectAction_->setEnabled(selecting);
    selectButton_->setVisible(selecting);
    selectButton_->setEnabled(selecting);
}

void GridEditForm::setEditState() {
    editPages_->setCurrentWidget(confirmPage_);
    // The select action is left as it is; selectRow() itself refuses while a row is open.
    cycle_->showEditing();
    deleteAction_->setEnabled(false);
    gridButton_->setEnabled(false);
}

void GridEditForm::editStateChanged() {
    if (cycle_->isEditing())
        setEditState();
    else
        setBrowseState(!config_.readOnly);
}

// ---- the edit cycle's calls ----

void GridEditForm::rowInserted(EditableGrid& g) {
    // Defaults and checks concern the master's rows only; a row of another grid gets no defaults
    // here and is accepted by rowAccepted() as typed.
    if (&g == master_) initNewRow(main_);
}

bool GridEditForm::rowAccepted(EditableGrid& g) {
    return &g == master_ ? validateRow(main_) : true;
}

void GridEditForm::rowWritten(EditableGrid& g, const db::Row& written) {
    if (&g != master_) return;
    // The rows are read again first, because the written row may now stand elsewhere in the order
    // or show other looked-up values.
    openMain();
    // Stay on the row just written.
    master_->locate(written);
    // openMain() has already shown the rows on its own current row; this second call takes the
    // grid to the row locate() found.
    master_->showRows();
    // Called directly, since moves made by showRows() do not emit rowChanged.
    mainRowChanged();
}

// ---- actions ----

void GridEditForm::newRow() {
    if (!cycle_->insertAction()->isEnabled()) return;
    // Typing in the grid goes to the cycle. Otherwise the card action is triggered, and only while
    // the master is the grid in use.
    if (editsInGrid())
        cycle_->insertRow();
    else if (masterInUse())
        masterInsertDialogAction_->trigger();
}

void GridEditForm::modifyRow() {
    if (!cycle_->modifyAction()->isEnabled()) return;
    if (editsInGrid())
        cycle_->modifyRow();
    else if (masterInUse())
        masterEditDialogAction_->trigger();
}

void GridEditForm::confirmRow() {
    // Without editing in the grid there is no open row for the cycle to confirm, and the call does
    // nothing.
    if (editsInGrid()) cycle_->confirmRow();
}

void GridEditForm::cancelRow() {
    if (editsInGrid()) cycle_->cancelRow();
}

void GridEditForm::deleteRow() {
    if (!deleteAction_->isEnabled()) return;
    // Deletes from the grid in use, which need not be the master.
    EditableGrid& g = *cycle_->grid();
    if (IsDataSetEmpty(g.data())) return;
    // The form's own rule is asked before the operator, so no one confirms a deletion that would
    // then be refused.
    if (!mayDeleteRow()) return;
    if (!Messages::confirm(QStringLiteral("Conferma cancellazione riga ?"))) return;
    try {
        g.data().deleteRow();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in cancellazione:\r\n") + e.message());
    }
    // Done after a failed deletion too, so the grid shows what the data set holds. The master's
    // row change is then reported by hand, as showRows() emits nothing.
    g.showRows();
    if (&g == master_) mainRowChanged();
}

void GridEditForm::selectRow() {
    // The open row is checked here because the select action stays enabled during an edit.
    if (mode_ != EditorMode::Select || !selectAction_->isEnabled() || IsDataSetEmpty(main_) || isEditing())
        return;
    const std::optional<db::SqlFragment> sql = selectionSql(main_);
    if (!sql) {
        Messages::error(KeyMarkerMissingText());
        return;
    }
    // What an earlier pick left in zoom_ is dropped before the new SQL is set.
    CloseAndClearSql(zoom_);
    zoom_.setSql(sql->sql, sql->params);
    try {
        zoom_.open();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in Apertura Archivio :") + e.message());
        // The dialog stays open after a failure, so the operator can choose another row.
        return;
    }
    // Reached only with zoom_ open, so a caller that gets an accepted result can read the chosen
    // record there.
    accept();
}

void GridEditForm::switchGrid() {
    // Moves only the keyboard focus; the grid the cycle works on stays the same.
    master_->grid()->view()->setFocus();
}

void GridEditForm::masterRowActivated() {
    // A double click or Enter picks in Select mode and modifies in Edit mode; in the Plain and
    // Browse modes it does nothing.
    if (IsDataSetEmpty(main_) || master_->isEditing()) return;
    if (mode_ == EditorMode::Select && selectAction_->isEnabled()) {
        selectButton_->setFocus();
        selectAction_->trigger();
    } else if (mode_ == EditorMode::Edit && cycle_->modifyAction()->isEnabled()) {
        // The focus moves only when the action is enabled, so a read-only list keeps it in the
        // grid.
        modifyButton_->setFocus();
        cycle_->modifyAction()->trigger();
    }
}

void GridEditForm::exportGrid(DataGrid* grid) {
    StandardGridExport(gridButton_, grid);
}

// ---- closing ----

void GridEditForm::reject() {
    // QDialog also sends Esc and the window's close button through here. While a row is open Esc
    // does not get this far, as the cycle's filter has used it to cancel the row.
    if (!cycle_->refuseWhileEditing()) QDialog::reject();
}

} // namespace quarvo
