/*
 * Offers a grid's export, expand, collapse, group and re-sort commands from a drop-down button.
 * Menu actions lead to methods that work on the grid set with setBGrid, and those methods do
 * nothing while no grid is set, except that the export handler is still called. Export is
 * delegated to the OnExportGrid callback, with the grid's caption altered for the length of that
 * call. AddGridButton wires the usual combination for a form: button, standard export and a
 * window-wide F3.
 */
#include "app/framework/forms/grid/GridControlButton.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridExportDialog.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace quarvo {

GridControlButton::GridControlButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("TGridCtrlBtn"));
    gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("gridMenu"));
    auto add = [this](const char* name, const char* caption, int tag) {
        QAction* a = gridMenu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setData(tag);
        return a;
    };
    exportAction = add("exportAction", "Esporta", 1);
    expandAction = add("expandAction", "Espandi", 2);
    collapseAction = add("collapseAction", "Contrai", 3);
    gridMenu->addSeparator();
    groupAction = add("groupAction", "Raggruppa", 4);
    groupAction->setCheckable(true);
    changeOrderAction = add("changeOrderAction", "Cambia ordinamento", 5);
    changeOrderAction->setShortcut(QKeySequence(Qt::Key_F3));
    // The key is handled by the list forms (ChangeOrder); shown in the menu only.
    changeOrderAction->setShortcutContext(Qt::WidgetShortcut);
    setText(QStringLiteral("Griglia"));
    setGeometry(1, 1, 113, 33);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(gridMenu);
    // Reads grid_ at the moment of the click, so a grid assigned after construction, as
    // AddGridButton does, is the one exported.
    connect(exportAction, &QAction::triggered, this, [this] { DoExportGrid(grid_); });
    connect(expandAction, &QAction::triggered, this, &GridControlButton::Expand);
    connect(collapseAction, &QAction::triggered, this, &GridControlButton::Collapse);
    connect(groupAction, &QAction::triggered, this, &GridControlButton::Group);
    connect(changeOrderAction, &QAction::triggered, this, &GridControlButton::ChangeOrder);
}

GridControlButton::~GridControlButton() = default;

QString GridControlButton::OrderShortCut() const {
    return changeOrderAction->shortcut().toString();
}

void GridControlButton::setOrderShortCut(const QString& key) {
    changeOrderAction->setShortcut(QKeySequence(key));
}

void GridControlButton::DoExportGrid(DataGrid* grid) {
    if (!OnExportGrid) return;
    // Remembered before the handler runs, because it decides afterwards whether the caption has to
    // be restored.
    const bool filtered = grid && grid->filterActive();
    const QString saved = grid ? grid->caption() : QString();
    if (filtered) {
        const QString f = grid->filterCaption();
        // With the filter caption "X", the caption "Articoli" becomes "Articoli (Filtrata x:X)",
        // and a blank one becomes "Lista Filtrata x:X".
        grid->setCaption(saved.trimmed().isEmpty()
                             ? QStringLiteral("Lista Filtrata x:") + f
                             : saved + QStringLiteral(" (Filtrata x:") + f + QStringLiteral(")"));
    }
    OnExportGrid(this, grid);
    // The heading goes back even when the handler switched the filter off meanwhile.
    if (filtered) grid->setCaption(saved);
}

void GridControlButton::Expand() {
    if (grid_) grid_->expandAll();
}

void GridControlButton::Collapse() {
    if (grid_) grid_->collapseAll();
}

void GridControlButton::Group() {
    if (grid_) {
        // The box is toggled unless it is visible and a column is grouped; in that case it stays.
        // With groupColumn() at 2 a click changes nothing, with -1 it hides the box.
        if (!(grid_->groupBoxVisible() && grid_->groupColumn() >= 0))
            grid_->setGroupBoxVisible(!grid_->groupBoxVisible());
        // A click has already flipped the check mark of the checkable action, so it is set again
        // from the box's real state.
        groupAction->setChecked(grid_->groupBoxVisible());
    }
}

void GridControlButton::ChangeOrder() {
    if (!grid_) return;
    grid_->view()->setFocus();
    const int target = grid_->nextVisibleColumn();
    if (target < 0) return;
    grid_->sortByColumn(target, Qt::AscendingOrder); // replaces any earlier sort
    // Moving the focus to the sorted column is what lets the next call advance to the column after
    // it.
    grid_->setFocusedColumn(target);
    // Raised on the grid's behalf, so that whatever listens for header clicks also reacts to a
    // change of order made from here.
    emit grid_->headerClicked(target);
}

GridControlButton* AddGridButton(QWidget* form, DataGrid* grid) {
    auto* button = new GridControlButton(form);
    button->setObjectName(QStringLiteral("gridButton"));
    button->setBGrid(grid);
    button->OnExportGrid = StandardGridExport;
    auto* order = new QAction(QStringLiteral("Cambia ordinamento"), form);
    order->setObjectName(QStringLiteral("orderAction"));
    order->setShortcut(QKeySequence(Qt::Key_F3));
    // This action makes F3 work across the whole window, while the menu's own action keeps the
    // narrower widget context. Two window-wide actions on one key would be ambiguous to Qt and
    // neither would trigger.
    order->setShortcutContext(Qt::WindowShortcut);
    form->addAction(order);
    QObject::connect(order, &QAction::triggered, button, &GridControlButton::ChangeOrder);
    return button;
}

void StandardGridExport(GridControlButton*, DataGrid* agrid) {
    if (!AcquireFGRID2EXL()) return;
    // RunExport blocks until the dialog is closed, so the release below cannot come while it is
    // still in use. A failed acquire has counted nothing and therefore returns without a release.
    FGRID2EXL()->RunExport(agrid, true);
    ReleaseFGRID2EXL();
}

} // namespace quarvo
