#pragma once

// The grid button "Griglia" beside a list's grid: its menu "gcbPopup" exports, expands,
// collapses, groups and re-sorts the grid (F3 = "Cambia ordinamento").
//
//   auto* btn = new TGridCtrlBtn(this);
//   btn->setBGrid(grid);
//   btn->OnExportGrid = StandardGridExport;   // or a handler of the form

#include <QToolButton>

#include <functional>

class QAction;
class QMenu;

namespace quarvo {

class TQGrid;
class TGridCtrlBtn;

using TGridEvent = std::function<void(TGridCtrlBtn* sender, TQGrid* agrid)>;

class TGridCtrlBtn : public QToolButton {
    Q_OBJECT
public:
    explicit TGridCtrlBtn(QWidget* parent = nullptr);
    ~TGridCtrlBtn() override;

    QString OrderShortCut() const;
    void setOrderShortCut(const QString& key);

    void setBGrid(TQGrid* grid) { grid_ = grid; }
    TQGrid* BGrid() const { return grid_; }
    QMenu* popup() const { return gcbPopup; }
    QAction* item(const QString& name) const;

    TGridEvent OnExportGrid;

    // "Cambia ordinamento": the next visible column after the focused one (the first after the
    // last) is sorted ascending and focused.
    void ChangeOrder();
    // Fires OnExportGrid; a filtered list carries its filter in the heading meanwhile.
    void DoExportGrid(TQGrid* grid);
    void Expand();
    void Collapse();
    void Group();

private:
    QMenu* gcbPopup;
    QAction* gcbEsporta1;
    QAction* gcbEspandi1;
    QAction* gcbContrai1;
    QAction* gcbRaggruppa1;
    QAction* gcbCambiaordinamento;
    TQGrid* grid_ = nullptr;
};

// The usual export handler of a list: acquires the shared export dialog, runs it on the grid
// (details may be expanded) and releases it.
void StandardGridExport(TGridCtrlBtn* sender, TQGrid* agrid);

} // namespace quarvo
