/*
 * Adds a second live query and grid under the master grid and keeps its rows tied to the current
 * master row. Opening the main query or moving to another master row reopens the detail through
 * openDetail. Both grids share one edit cycle, which works on one of them at a time; keyboard
 * focus decides which, by way of eventFilter, enterMaster and enterDetail. The overridden hooks
 * therefore ask which grid is meant and pass the master's cases to the base form. A grid with a
 * row in edit cannot be left for the other until that row is confirmed or cancelled.
 */
#include "app/framework/forms/gridedit/MasterDetailEditForm.h"

#include "app/data/DataSetHelpers.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/gridedit/EditableGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvo {

MasterDetailEditForm::MasterDetailEditForm(QWidget* parent) : GridEditForm(parent) {
    setObjectName(QStringLiteral("TfrmGrEditMD"));
    QWidget* panel = detailPanel();
    panel->show();
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(panel);
    top->setObjectName(QStringLiteral("detailTopPanel"));
    detailRows_ = new EditableGrid(detail_, panel, QStringLiteral("detail"));
    statusBar_ = new QStatusBar(panel);
    statusBar_->setObjectName(QStringLiteral("detailStatusBar"));
    statusBar_->setSizeGripEnabled(false);
    v->addWidget(top);
    detailRows_->addTo(v, 1);
    v->addWidget(statusBar_);

    detailInsertDialogAction_ =
        makeFormAction(this, QStringLiteral("detailInsertDialogAction"), QStringLiteral("ActDetailMapIns"));
    detailEditDialogAction_ =
        makeFormAction(this, QStringLiteral("detailEditDialogAction"), QStringLiteral("ActDetailMapEdit"));
    connect(detailInsertDialogAction_, &QAction::triggered, this, [this] { insertDetailWithCard(); });
    connect(detailEditDialogAction_, &QAction::triggered, this, [this] { modifyDetailWithCard(); });

    connect(detailRows_, &EditableGrid::activated, this, [this] { detailRowActivated(); });
    // The filters watch the two views for focus. They go in at the end because eventFilter reads
    // detailRows_, which must exist by then.
    masterGrid()->view()->installEventFilter(this);
    detailRows_->grid()->view()->installEventFilter(this);
}

MasterDetailEditForm::~MasterDetailEditForm() {
    // The child widgets are deleted by the base destructor, after this class's members are gone.
    // Their connections are cut first, so closing the detail query cannot call back into a form
    // being torn down.
    DisconnectFromChildren(this);
    detail_.close();
}

// Has to run before the main query opens, since openDetail builds its statement from the stored
// configuration.
void MasterDetailEditForm::configureDetail(const DetailGridConfig& config) {
    detailConfig_ = config;
    detail_.setRequestLive(true);
    detail_.setUpdateTable(config.table);
    detailRows_->grid()->setColumns(config.columns);
    detailRows_->setKeyColumns(config.keyColumns);
}

DataGrid* MasterDetailEditForm::detailGrid() const {
    return detailRows_->grid();
}

GridEditRow* MasterDetailEditForm::detailEditRow() const {
    return detailRows_->editRow();
}

// The two grids may differ: a master edited in a dialog can have detail rows typed in the grid, so
// the answer follows the grid in use.
bool MasterDetailEditForm::editsInGrid() const {
    return masterInUse() ? GridEditForm::editsInGrid() : detailConfig_.inGridEdit;
}

void MasterDetailEditForm::openDetail() {
    // Closing comes first and unconditionally, so with no master row, or with an unusable link,
    // the old master's rows do not stay on screen.
    CloseAndClearSql(detail_);
    const DetailGridConfig& d = detailConfig_;
    const DataSet& master = mainQuery();
    // Table and column names cannot be bound as parameters and are joined into the statement, so
    // they must be plain identifiers; otherwise the detail stays closed.
    const bool linkOk = db::IsPlainIdentifier(d.table) && db::IsPlainIdentifier(d.linkColumn);
    if (linkOk && master.isOpen() && !IsDataSetEmpty(master) && master.hasField(d.masterColumn)) {
        db::SqlFragment sql;
        // The master's value is bound, not written into the text. With table RIGHE, link column
        // DOC, keys DOC and RIGA and a master value of 7, the statement selects from RIGHE where
        // DOC = ?, ordered by DOC,RIGA, with 7 as its parameter.
        sql.add(QStringLiteral("select * from ") + d.table + QStringLiteral(" where ") + d.linkColumn +
                    QStringLiteral(" = ? "),
                {master.value(d.masterColumn)});
        QStringList order;
        // A key that is not a plain identifier is merely left out of the ordering; the rows are
        // still read.
        for (const QString& k : d.keyColumns)
            if (db::IsPlainIdentifier(k)) order << k;
        if (!order.isEmpty()) sql.add(QStringLiteral(" order by ") + order.join(QLatin1Char(',')));
        detailRows_->open(sql, QStringLiteral("Errore in Apertura Archivio :"));
    }
    // Runs whether or not a query was opened, as does the hook after it, so an override of
    // afterDetailOpened must cope with a closed detail.
    detailRows_->showRows();
    afterDetailOpened();
}

void MasterDetailEditForm::onShown() {
    GridEditForm::onShown();
    if (detailConfig_.keyColumns.isEmpty())
        Messages::warning(QStringLiteral("Attenzione ! Keyfield detail non settato !"));
    if (detailConfig_.table.trimmed().isEmpty())
        Messages::warning(QStringLiteral("Tabella di dettaglio non settata !"));
    if (detailConfig_.keyColumns.isEmpty())
        Messages::warning(QStringLiteral("Chiave della Tabella di dettaglio non settata !"));
    statusBar_->showMessage(QStringLiteral(" CTRL-A per passare da Testata->Dettagli e viceversa"));
}

void MasterDetailEditForm::afterMainOpened() {
    GridEditForm::afterMainOpened();
    openDetail();
}

void MasterDetailEditForm::beforeMainClosed() {
    GridEditForm::beforeMainClosed();
    // The detail depends on the master row, so it is closed while the main query is still open.
    CloseAndClearSql(detail_);
}

void MasterDetailEditForm::mainRowChanged() {
    GridEditForm::mainRowChanged();
    // The detail is queried again on every change of master row; nothing is kept from rows visited
    // before.
    openDetail();
}

void MasterDetailEditForm::rowInserted(EditableGrid& g) {
    if (&g != detailRows_) {
        GridEditForm::rowInserted(g);
        return;
    }
    // The link is filled in before the descendant's defaults, so initNewDetailRow can already read
    // it. Without it the new row would belong to no master and would not come back in openDetail's
    // query.
    if (mainQuery().hasField(detailConfig_.masterColumn) && detail_.hasField(detailConfig_.linkColumn))
        detail_.setValue(detailConfig_.linkColumn, mainQuery().value(detailConfig_.masterColumn));
    initNewDetailRow(detail_);
}

bool MasterDetailEditForm::rowAccepted(EditableGrid& g) {
    return &g == detailRows_ ? validateDetailRow(detail_) : GridEditForm::rowAccepted(g);
}

void MasterDetailEditForm::rowWritten(EditableGrid& g, const db::Row& written) {
    if (&g != detailRows_) {
        GridEditForm::rowWritten(g, written);
        return;
    }
    try {
        // Reading the rows again can place the written one elsewhere in the key order, so it is
        // then located by its values. A failed refresh is reported, and the steps below still run.
        detail_.refresh();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in Apertura Archivio :") + e.message());
    }
    detailRows_->locate(written);
    detailRows_->showRows();
}

void MasterDetailEditForm::editStateChanged() {
    // The detail's rows may change whatever the master allows.
    if (!masterInUse() && !cycle().isEditing())
        setBrowseState(true);
    else
        GridEditForm::editStateChanged();
}

void MasterDetailEditForm::newRow() {
    if (!masterInUse() && !detailConfig_.inGridEdit) {
        // The dialog action is triggered from code, so the state of the cycle's insert action is
        // checked here; otherwise a new row could be started while inserting is switched off.
        if (cycle().insertAction()->isEnabled()) detailInsertDialogAction_->trigger();
        return;
    }
    GridEditForm::newRow();
}

void MasterDetailEditForm::modifyRow() {
    if (!masterInUse() && !detailConfig_.inGridEdit) {
        // The same gate as in newRow, with the modify action deciding.
        if (cycle().modifyAction()->isEnabled()) detailEditDialogAction_->trigger();
        return;
    }
    GridEditForm::modifyRow();
}

void MasterDetailEditForm::switchGrid() {
    // The direction is read before the focus moves, because the focus event can change
    // masterInUse() at once and the test further down would then see the new grid.
    const bool toDetail = masterInUse();
    (toDetail ? detailRows_->grid() : masterGrid())->view()->setFocus(Qt::ShortcutFocusReason);
    // Without an active window no focus event arrives: apply the entry rules at once.
    if (!isActiveWindow()) {
        // If the focus event did arrive after all, the second call does no harm: both entry
        // methods return when their grid is already in use.
        if (toDetail)
            enterDetail();
        else
            enterMaster();
    }
}

void MasterDetailEditForm::detailRowActivated() {
    // Without a master or detail row there is nothing to act on, and a row being typed must not be
    // interrupted.
    if (IsDataSetEmpty(mainQuery()) || IsDataSetEmpty(detail_) || detailRows_->isEditing()) return;
    // Choosing a row goes before modifying it: when both actions are enabled, activation selects.
    if (selectAction()->isEnabled()) {
        selectButton()->setFocus();
        selectAction()->trigger();
    } else if (cycle().modifyAction()->isEnabled()) {
        modifyButton()->setFocus();
        cycle().modifyAction()->trigger();
    }
}

void MasterDetailEditForm::enterMaster() {
    if (masterInUse()) return;
    if (detailRows_->isEditing()) {
        // The switch is refused by leaving the cycle's grid as it is and sending the focus back to
        // the typed row. That row is a widget of its own, not one of the watched views, so this
        // does not start another switch.
        detailRows_->editRow()->setFocus();
        Messages::warning(QStringLiteral("Confermare o annullare le modifiche nella griglia inferiore !"));
        return;
    }
    // Cycle and grid button change together, so that the actions and the grid menu work on the
    // same grid.
    cycle().setGrid(&master());
    gridButton()->setBGrid(masterGrid());
}

void MasterDetailEditForm::enterDetail() {
    if (!masterInUse()) return;
    // The mirror of enterMaster: an unfinished master row holds the focus in the upper grid. This
    // also keeps detail rows from being added under a master row that is not yet written.
    if (master().isEditing()) {
        masterEditRow()->setFocus();
        Messages::warning(QStringLiteral("Confermare o annullare le modifiche nella griglia superiore !"));
        return;
    }
    cycle().setGrid(detailRows_);
    gridButton()->setBGrid(detailRows_->grid());
}

bool MasterDetailEditForm::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusIn) {
        if (obj == masterGrid()->view())
            enterMaster();
        else if (obj == detailRows_->grid()->view())
            enterDetail();
    }
    // The event is observed, not consumed, so the view still handles its own focus change.
    return GridEditForm::eventFilter(obj, ev);
}

} // namespace quarvo
