#pragma once

// The browse of a small code table (the TFTB forms): the table in a DataGrid, sorted by a title
// click on the server (" ASC", then " DESC" on the same title; the sorted column moves to the
// front, its title red ascending and green descending), narrowed by the accumulating
// conditions of its popup ("Visualizza &Solo le righe :", "Filtrata !" while they go beyond the
// base filter), searched by the box over the sorted column and by "&Cerca un valore in questa
// colonna", with F8 / F9 / Shift+F12 on the add, modify and delete buttons and, in select
// mode, the pick of a row. A member table gives its columns and texts through the config and
// its insertion, modification and deletion (through its card) by overriding three handlers.
//
//   class CausalList : public CodeTableBrowse {
//       CausalList(QWidget* p) : CodeTableBrowse(causalConfig(), &causalState(), p) {}
//       void insertRow() override { ... card ...; reloadAt({code}); }
//   };

#include "app/db/Row.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/browse/BrowseFilter.h"

#include <QColor>
#include <QDialog>

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace quarvo {

class DataGrid;
class SearchEdit;

// What a browse keeps from one opening to the next for the whole run: its filter and its sort.
struct BrowseState {
    BrowseFilter filter;
    QString sortColumn; // empty until the first title click
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};

// Browsing with add, modify and delete, or picking a row for the caller.
enum class BrowseMode { Browse, Select };

struct CodeTableBrowseConfig {
    QString objectName; // the member's identifier (TFTBClassiProd ...)
    QString caption;
    QString table;   // the table listed: the search box takes its column sizes
    QString listSql; // "select * from TABLE where 1=1 ": the filter and the order follow it
    GridColumns columns;
    QStringList keyColumns;        // a row's key, for finding it again
    QStringList underlinedColumns; // titles shown underlined (the key)
    BrowseFilter baseFilter;       // the filter "&Visualizza tutto" goes back to
    bool closeButtonCloses = true; // "&Chiudi" closes the browse
    bool doubleClickPicks = true;  // a double click picks while "&Seleziona" is enabled
    bool movesSortedColumn = true; // the sorted column moves to the front of the grid
    QStringList sortableColumns;   // the titles that sort; empty: every column
};

// The code-table browse (TFTB family).
class CodeTableBrowse : public QDialog {
    Q_OBJECT
public:
    // `kept`, when given, holds the filter and sort between openings: the browse starts from it
    // and writes every change back.
    CodeTableBrowse(CodeTableBrowseConfig config, BrowseState* kept = nullptr, QWidget* parent = nullptr);
    ~CodeTableBrowse() override;

    const CodeTableBrowseConfig& config() const { return config_; }
    void setMode(BrowseMode mode);
    BrowseMode mode() const { return mode_; }

    // ---- the list ----
    // Reads the list again with the current filter and sort; a failure is shown. False then.
    bool loadList();
    bool hasRows() const;
    DataGrid* grid() const { return grid_; }
    // The key of the current row (config keyColumns order); empty when there is no row.
    db::Params currentKey() const;
    // Moves to the row with this key; false, the row staying, when it is not listed.
    bool locate(const db::Params& key);
    // Reads the list again and moves to the row with this key.
    bool reloadAt(const db::Params& key);

    // ---- filter ----
    const BrowseFilter& filter() const { return state_.filter; }
    // Replaces the current filter (the list is not read again).
    void setFilter(BrowseFilter filter);
    // Whether the current filter goes beyond the base filter ("Filtrata !").
    bool isFiltered() const;
    // "&Visualizza tutto": back to the base filter.
    void showAll();
    // "Visualizza &Solo le righe :": keeps the rows whose value in the current cell's column
    // compares so with the cell's value.
    void keepOnlyRows(BrowseComparison comparison);

    // ---- sort ----
    // A click on the title of `column` (model position): " ASC" on a new column, the other
    // direction on the sorted one; only when the list has rows and the column sorts.
    void sortByTitle(int column);
    // Sets the sort (the list is not read again).
    void setSort(const QString& column, Qt::SortOrder order);
    const QString& sortColumn() const { return state_.sortColumn; }
    Qt::SortOrder sortOrder() const { return state_.sortOrder; }
    // The colour a title is painted in, and whether it is underlined.
    QColor titleColor(int column) const;
    bool titleUnderlined(int column) const;
    // The column (model position) shown first.
    int firstShownColumn() const;

    // ---- search ----
    // "&Cerca un valore in questa colonna": asks the value and moves to the first row of the
    // current cell's column that holds it.
    void searchInColumn();
    SearchEdit* searchEdit() const { return searchEdit_; }

    // ---- pick ----
    // "&Seleziona": copies the current row and closes with OK (select mode, list with rows).
    void pick();
    // The row picked last.
    const db::Row& picked() const { return picked_; }

protected:
    // The member's handlers of F8, F9 and Shift+F12 (run only while their button is enabled).
    virtual void insertRow() {}
    virtual void modifyRow() {}
    virtual void deleteRow() {}
    QPushButton* insertButton() const { return insertButton_; }
    QPushButton* modifyButton() const { return modifyButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* closeButton() const { return closeButton_; }
    QPushButton* selectButton() const { return selectButton_; }
    // Room beside the grid for a member's own widgets.
    QWidget* sidePanel() const { return sidePanel_; }

    void showEvent(QShowEvent* e) override;
    // F8, F9 and Shift+F12 that reach the form while its window is not the active one.
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepState();
    void showFilterIndicator();
    void showContextMenu(const QPoint& pos);
    int columnOf(const QString& name) const;
    bool sortable(int column) const;
    // The sorted column moves to the front, the one moved before back to its place.
    void moveSortedColumn();
    void laySearchBox();
    void runGuarded(void (CodeTableBrowse::*handler)());
    // The handler of a key when its button is enabled; the key is taken either way.
    void runKey(QPushButton* button, void (CodeTableBrowse::*handler)());

    CodeTableBrowseConfig config_;
    BrowseState* kept_;
    BrowseState state_;
    BrowseMode mode_ = BrowseMode::Browse;
    db::Row picked_;
    int movedColumn_ = -1;
    int movedFrom_ = -1;
    bool shown_ = false;

    DataGrid* grid_;
    QWidget* searchStrip_;
    SearchEdit* searchEdit_;
    QWidget* sidePanel_;
    QPushButton* filteredButton_;
    QPushButton* closeButton_;
    QPushButton* selectButton_;
    QPushButton* insertButton_;
    QPushButton* deleteButton_;
    QPushButton* modifyButton_;
    QMenu* popup_;
};

} // namespace quarvo
