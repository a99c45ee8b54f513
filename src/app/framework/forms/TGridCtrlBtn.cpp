/*
 * Runs the menu of a list's grid button. The constructor builds the entries and wires them to
 * handlers that work on the grid last given to setBGrid; with no grid set, expanding, collapsing,
 * grouping and re-sorting do nothing. Export goes another way: the grid is handed to the
 * OnExportGrid callback, with any active filter written into its caption for the length of that
 * call. StandardGridExport is a ready-made callback that runs the shared export dialog.
 */
#include "app/framework/forms/TGridCtrlBtn.h"

#include "app/framework/forms/TFGRID2EXL.h"
#include "app/framework/forms/TQGrid.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace quarvo {

TGridCtrlBtn::TGridCtrlBtn(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("GridCtrlBtn"));
    gcbPopup = new QMenu(this);
    gcbPopup->setObjectName(QStringLiteral("gcbPopup"));
    auto add = [this](const char* name, const char* caption, int tag) {
        QAction* a = gcbPopup->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setData(tag);
        return a;
    };
    gcbEsporta1 = add("gcbEsporta1", "Esporta", 1);
    gcbEspandi1 = add("gcbEspandi1", "Espandi", 2);
    gcbContrai1 = add("gcbContrai1", "Contrai", 3);
    QAction* sep = gcbPopup->addSeparator();
    sep->setObjectName(QStringLiteral("gcbN1"));
    gcbRaggruppa1 = add("gcbRaggruppa1", "Raggruppa", 4);
    gcbRaggruppa1->setCheckable(true);
    gcbCambiaordinamento = add("gcbCambiaordinamento", "Cambia ordinamento", 5);
    gcbCambiaordinamento->setShortcut(QKeySequence(Qt::Key_F3));
    // The key is handled by the list forms (ChangeOrder); shown in the menu only.
    gcbCambiaordinamento->setShortcutContext(Qt::WidgetShortcut);
    setText(QStringLiteral("Griglia"));
    setGeometry(1, 1, 113, 33);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(gcbPopup);
    // grid_ is read when the entry is chosen, not when it is connected, so a grid set later is the
    // one exported.
    connect(gcbEsporta1, &QAction::triggered, this, [this] { DoExportGrid(grid_); });
    connect(gcbEspandi1, &QAction::triggered, this, &TGridCtrlBtn::Expand);
    connect(gcbContrai1, &QAction::triggered, this, &TGridCtrlBtn::Collapse);
    connect(gcbRaggruppa1, &QAction::triggered, this, &TGridCtrlBtn::Group);
    connect(gcbCambiaordinamento, &QAction::triggered, this, &TGridCtrlBtn::ChangeOrder);
}

TGridCtrlBtn::~TGridCtrlBtn() = default;

QString TGridCtrlBtn::OrderShortCut() const { return gcbCambiaordinamento->shortcut().toString(); }

void TGridCtrlBtn::setOrderShortCut(const QString& key) { gcbCambiaordinamento->setShortcut(QKeySequence(key)); }

QAction* TGridCtrlBtn::item(const QString& name) const { return gcbPopup->findChild<QAction*>(name); }

void TGridCtrlBtn::DoExportGrid(TQGrid* grid) {
    if (!OnExportGrid) return;
    const bool filtered = grid && grid->filterActive();
    const QString saved = grid ? grid->caption() : QString();
    if (filtered) {
        const QString f = grid->filterCaption();
        // With the filter text "Roma", the caption "Clienti" becomes "Clienti (Filtrata x:Roma)"
        // and a blank one becomes "Lista Filtrata x:Roma".
        grid->setCaption(saved.trimmed().isEmpty() ? QStringLiteral("Lista Filtrata x:") + f
                                                   : saved + QStringLiteral(" (Filtrata x:") + f + QStringLiteral(")"));
    }
    OnExportGrid(this, grid);
    // The heading goes back even when the handler switched the filter off meanwhile.
    if (filtered) grid->setCaption(saved);
}

void TGridCtrlBtn::Expand() {
    if (grid_) grid_->expandAll();
}

void TGridCtrlBtn::Collapse() {
    if (grid_) grid_->collapseAll();
}

void TGridCtrlBtn::Group() {
    if (grid_) {
        // The group box cannot be hidden while a column is grouped. The checkable entry has
        // already flipped itself by now, so its mark is set again from the grid: with column 2
        // grouped, a click unchecks the entry and the next line checks it back.
        if (!(grid_->groupBoxVisible() && grid_->groupColumn() >= 0)) grid_->setGroupBoxVisible(!grid_->groupBoxVisible());
        gcbRaggruppa1->setChecked(grid_->groupBoxVisible());
    }
}

void TGridCtrlBtn::ChangeOrder() {
    if (!grid_) return;
    grid_->view()->setFocus();
    const int focused = grid_->focusedColumn();
    if (focused < 0) return;
    QTableView* v = grid_->view();
    const int n = grid_->model()->columnCount();
    int firstVisible = -1, lastVisible = -1;
    for (int c = 0; c < n; ++c) {
        if (v->isColumnHidden(c)) continue;
        if (firstVisible < 0) firstVisible = c;
        lastVisible = c;
    }
    if (firstVisible < 0) return;
    int target = firstVisible;
    // With columns 0 to 4 and 1 and 4 hidden, focus on 0 moves to 2, and focus on 3, the last
    // visible one, wraps to 0.
    if (focused != lastVisible) {
        for (int c = focused + 1; c <= lastVisible; ++c)
            if (!v->isColumnHidden(c)) {
                target = c;
                break;
            }
    }
    grid_->sortByColumn(target, Qt::AscendingOrder); // replaces any earlier sort
    grid_->setFocusedColumn(target);
    // Emitted last, so that a directly connected slot finds the new sort and focus in place.
    emit grid_->headerClicked(target);
}

void StandardGridExport(TGridCtrlBtn*, TQGrid* agrid) {
    // A failed acquire returns before the release, which keeps the two calls paired.
    if (!AcquireFGRID2EXL()) return;
    FGRID2EXL()->RunExport(agrid, true);
    ReleaseFGRID2EXL();
}

} // namespace quarvo
