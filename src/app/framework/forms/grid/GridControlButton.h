#pragma once

// The grid button "Griglia" beside a list's grid: its menu "gridMenu" exports, expands,
// collapses, groups and re-sorts the grid (F3 = "Cambia ordinamento").
//
//   auto* btn = new GridControlButton(this);
//   btn->setBGrid(grid);
//   btn->OnExportGrid = StandardGridExport;   // or a handler of the form

#include <QToolButton>

#include <functional>

class QAction;
class QMenu;

namespace quarvo {

class DataGrid;
class GridControlButton;

using GridExportHandler = std::function<void(GridControlButton* sender, DataGrid* agrid)>;

// The grid control button (TGridCtrlBtn).
class GridControlButton : public QToolButton {
    Q_OBJECT
public:
    explicit GridControlButton(QWidget* parent = nullptr);
    ~GridControlButton() override;

    QString OrderShortCut() const;
    void setOrderShortCut(const QString& key);

    void setBGrid(DataGrid* grid) { grid_ = grid; }
    DataGrid* BGrid() const { return grid_; }
    QMenu* popup() const { return gridMenu; }

    GridExportHandler OnExportGrid;

    // "Cambia ordinamento": the next visible column after the focused one (the first after the
    // last) is sorted ascending and focused.
    void ChangeOrder();
    // Fires OnExportGrid; a filtered list carries its filter in the heading meanwhile.
    void DoExportGrid(DataGrid* grid);
    void Expand();
    void Collapse();
    void Group();

private:
    QMenu* gridMenu;
    QAction* exportAction;
    QAction* expandAction;
    QAction* collapseAction;
    QAction* groupAction;
    QAction* changeOrderAction;
    DataGrid* grid_ = nullptr;
};

// The usual export handler of a list: acquires the shared export dialog, runs it on the grid
// (details may be expanded) and releases it.
void StandardGridExport(GridControlButton* sender, DataGrid* agrid);

// The "Griglia" button of a plain list form on `grid`, with the standard export, and F3 on the
// form to change the order.
GridControlButton* AddGridButton(QWidget* form, DataGrid* grid);

} // namespace quarvo
