#include "app/framework/forms/grid/GridControlButton.h"

#include "app/framework/forms/grid/GridExportDialog.h"
#include "app/framework/forms/grid/DataGrid.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace quarvo {

GridControlButton::GridControlButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("TGridCtrlBtn"));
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
    connect(gcbEsporta1, &QAction::triggered, this, [this] { DoExportGrid(grid_); });
    connect(gcbEspandi1, &QAction::triggered, this, &GridControlButton::Expand);
    connect(gcbContrai1, &QAction::triggered, this, &GridControlButton::Collapse);
    connect(gcbRaggruppa1, &QAction::triggered, this, &GridControlButton::Group);
    connect(gcbCambiaordinamento, &QAction::triggered, this, &GridControlButton::ChangeOrder);
}

GridControlButton::~GridControlButton() = default;

QString GridControlButton::OrderShortCut() const { return gcbCambiaordinamento->shortcut().toString(); }

void GridControlButton::setOrderShortCut(const QString& key) { gcbCambiaordinamento->setShortcut(QKeySequence(key)); }

QAction* GridControlButton::item(const QString& name) const { return gcbPopup->findChild<QAction*>(name); }

void GridControlButton::DoExportGrid(DataGrid* grid) {
    if (!OnExportGrid) return;
    const bool filtered = grid && grid->filterActive();
    const QString saved = grid ? grid->caption() : QString();
    if (filtered) {
        const QString f = grid->filterCaption();
        grid->setCaption(saved.trimmed().isEmpty() ? QStringLiteral("Lista Filtrata x:") + f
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
        if (!(grid_->groupBoxVisible() && grid_->groupColumn() >= 0)) grid_->setGroupBoxVisible(!grid_->groupBoxVisible());
        gcbRaggruppa1->setChecked(grid_->groupBoxVisible());
    }
}

void GridControlButton::ChangeOrder() {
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
    if (focused != lastVisible) {
        for (int c = focused + 1; c <= lastVisible; ++c)
            if (!v->isColumnHidden(c)) {
                target = c;
                break;
            }
    }
    grid_->sortByColumn(target, Qt::AscendingOrder); // replaces any earlier sort
    grid_->setFocusedColumn(target);
    emit grid_->headerClicked(target);
}

void StandardGridExport(GridControlButton*, DataGrid* agrid) {
    if (!AcquireFGRID2EXL()) return;
    FGRID2EXL()->RunExport(agrid, true);
    ReleaseFGRID2EXL();
}

} // namespace quarvo
