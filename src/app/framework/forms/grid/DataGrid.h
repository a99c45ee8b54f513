#pragma once

// The grid of the program: a QTableView on the generic table model (QueryTableModel) with
// header sort, the filter builder ("Generazione filtro"), optional grouping by a column, an
// optional caption above it (the heading of exports) and a footer with the row count.
//
//   auto* g = new DataGrid(this);
//   g->setColumns({{"CODICE", "Codice", 80}, {"IMPORTO", "Importo", 90, ColFormat::Decimal, 2}});
//   QString err = g->open("select CODICE, IMPORTO from ...", params);   // on DM1's DB1
//   connect(g, &DataGrid::activated, this, [&](int row) { ... g->model()->row(row) ... });
//
// Rows are addressed by their position in the model ("source row"); the grid maps them through
// its sort, filter and grouping. Large query results are read in chunks while scrolling; sorting
// such a list re-runs the query ordered on the server, and filtering or grouping reads it whole.
// A later chunk that cannot be read is reported in a message box, and the footer says the list
// is incomplete.

#include "app/framework/FilterProxyModel.h"
#include "app/framework/GridFilter.h"
#include "app/framework/GroupModel.h"
#include "app/framework/QueryTableModel.h"

#include <QPoint>
#include <QWidget>

#include <functional>

class QTableView;
class QLabel;
class QComboBox;
class QFrame;
class QPushButton;
class QKeyEvent;

namespace quarvo {

class DataModule;

// The program grid (TQGrid).
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    QueryTableModel* model() const { return model_; }
    FilterProxyModel* proxy() const { return proxy_; }
    GroupModel* groupModel() const { return group_; }
    QTableView* view() const { return view_; }

    // Column table; widths and hidden columns are applied to the view. A column without a
    // caption is not shown (a list shows headings in words, never a column's name).
    void setColumns(GridColumns cols);
    // Runs the list's query; answers the error text (empty on success) without showing it.
    QString open(db::Database& dbase, const QString& sql, const db::Params& params = {});
    // The same on the data module's connection, inside its transaction when one is open
    // (see QueryTableModel::openDM). This is what list forms use.
    QString open(const QString& sql, const db::Params& params = {});
    QString open(DataModule& dm, const QString& sql, const db::Params& params = {});
    void setRows(std::vector<db::Row> rows);
    // Runs the query again and tries to keep the current row (by the value of keyColumn).
    QString refresh(const QString& keyColumn = QString());
    // Moves to the first row, in the model's order, that `match` takes, reading the list on chunk
    // by chunk only as far as that row; false, the current row staying, when none does.
    bool locateWhere(const std::function<bool(const db::Row&)>& match);
    void close();
    bool isOpen() const { return model_->isOpen(); }

    // ---- current row ----
    int currentRow() const; // source row or -1
    bool setCurrentRow(int sourceRow);
    const db::Row* currentRecord() const;
    QVariant currentValue(const QString& resultColumn) const;
    // Rows as shown (sorted, filtered; with grouping, groups in order); the source rows.
    int visibleRowCount() const { return proxy_->rowCount(); }
    int sourceRowAt(int proxyRow) const;
    void first();

    // ---- sorting ----
    // Off: a click on a title sorts nothing and only emits headerClicked (for a list that
    // orders itself, so that a click never reads it again in another order first). On at start.
    void setHeaderSorting(bool on) { headerSorting_ = on; }
    void sortByColumn(int column, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSort();
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    // The column (model position) with the focus; -1 none.
    int focusedColumn() const;
    // The next visible column after the focused one, wrapping to the first; -1 when no column
    // is focused or none is visible.
    int nextVisibleColumn() const;
    // Shows or hides the grid's own row count (a lookup shows its own).
    void setRowCountVisible(bool on);
    void setFocusedColumn(int column);

    // ---- incremental search ----
    enum class Located {
        Found,
        NotFound,
        NotSearchable, // a column the program computes, on a list not read whole
        Failed,        // the database failed; the operator was told
    };
    // Moves to the first row (as shown) whose text in `column`, as the list shows it, begins with
    // `text` (a number's "," between thousands may be left out); otherwise the row stays. A list
    // not read whole is searched by the database, in any kind of column: sorted by that column
    // (ascending) on the server and read again from the first such row, so that the rows before
    // it are never read. A column the program computes cannot be searched there: the operator is
    // told so and how to search it (ordering by it reads the list whole).
    Located locate(int column, const QString& text);
    // Moves to the row whose `keyColumn` holds `key`. A list not read whole and sorted on the
    // server is read again from that row's value in the sort column (one keyed read) rather
    // than up to the row. False when the row is not in the list.
    bool locateKey(const QString& keyColumn, const QVariant& key);
    // Typing on the grid searches the focused column (in capitals when asked); a text no row
    // begins with is refused, the row staying and the search line saying so. Backspace shortens
    // the text, Esc ends the search and, on a list read from a key, shows it from its first row
    // again, as Ctrl+Home does.
    void setIncrementalSearch(bool on, bool capitals = false);
    QString searchText() const { return searchText_; }
    // Whether the list was read from a key (its first rows are not shown).
    bool readFromKey() const;
    // Reads a list read from a key again from its first row.
    void showFromStart();

    // ---- filter ----
    void setFilter(const GridFilter& f);
    void clearFilter();
    bool filterActive() const { return proxy_->filterActive(); }
    QString filterCaption() const { return proxy_->filterCaption(); }
    // Opens "Generazione filtro" (preset on a column when given); true when applied.
    bool showFilterBuilder(int column = -1);
    // The header menu's quick filter of one column ("(Tutti)", "(Vuoti)", a value ...): replaces
    // that column's conditions and keeps the others.
    void setColumnFilter(int column, FilterOp op, const QString& value = QString());
    void clearColumnFilter(int column);
    // Distinct non-blank texts of a column in value order (at most `max`), for that menu.
    QStringList columnFilterValues(int column, int max = 40) const;

    // ---- grouping ----
    void setGroupColumn(int column); // -1 = none
    int groupColumn() const { return group_->groupColumn(); }
    void expandAll();
    void collapseAll();
    void setGroupBoxVisible(bool on);
    bool groupBoxVisible() const;

    // ---- caption (heading of the list and of its exports) ----
    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    QString footerText() const;

    // A text shown over the rows while the list has none (what fills it, why it is empty);
    // empty: nothing shown.
    void setEmptyText(const QString& text);
    QString emptyText() const { return emptyText_; }

signals:
    void currentRowChanged(int sourceRow);
    // Enter or double click on a row.
    void activated(int sourceRow);
    // A header was clicked (after sorting).
    void headerClicked(int column);
    void filterChanged();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QString openWith(const std::function<QString()>& run);
    void applyColumnLayout();
    void updateFooter();
    void onHeaderClicked(int section);
    void onCurrentChanged();
    void useGroupModel(bool on);
    int viewRowOfSource(int sourceRow) const;
    int sourceOfViewRow(int viewRow) const;
    void showHeaderMenu(const QPoint& pos);
    // Incremental search keys on the view; true when the key was used.
    bool searchKey(QKeyEvent* ke);
    void setSearchText(const QString& text);
    // The search line tells that no row begins with `typed` in `column`.
    void tellNotFound(int column, const QString& typed);

    QueryTableModel* model_;
    FilterProxyModel* proxy_;
    GroupModel* group_;
    QTableView* view_;
    QFrame* groupBox_;
    QComboBox* groupCombo_;
    QLabel* captionLabel_;
    QLabel* filterLabel_;
    QPushButton* filterButton_;
    QPushButton* clearFilterButton_;
    QLabel* countLabel_;
    QLabel* searchLabel_;
    QLabel* emptyLabel_;
    QString emptyText_;
    QString searchText_;
    bool incremental_ = false;
    bool headerSorting_ = true;
    bool capitals_ = false;
    bool locating_ = false;
    QString caption_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool grouped_ = false;
    int lastCurrent_ = -2;
    int dragSection_ = -1;
    QPoint dragStart_;
};

} // namespace quarvo
