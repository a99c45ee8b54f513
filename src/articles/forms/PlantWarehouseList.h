#pragma once

// The list form shared by the plants and the warehouses: the table's rows in a grid, sorted by a
// click on a title (the column moves to the front, where the search box works on it), narrowed
// by the grid's popup menu, searched by value, and the buttons that add, change, delete and pick
// a row through the table's card. Adding and changing run in a transaction started here when
// none is open: committed when the card saves, rolled back otherwise. Deleting is the card's
// own statement.

#include "app/db/SqlFragment.h"
#include "app/framework/QueryTableModel.h"

#include <QDialog>

#include <functional>
#include <optional>

class QMenu;
class QPushButton;
class QHBoxLayout;

namespace quarvo {

class DataGrid;
class SearchEdit;

class PlantWarehouseList : public QDialog {
    Q_OBJECT
public:
    // Pick a row, or keep the table.
    enum class ListMode { Select = 5, Browse = 7 };
    // What a list keeps from one call to the next: its sort and its filters. Only the browse
    // entry starts it afresh; a pick reuses what the last use left.
    struct ListState {
        QString sortColumn; // result column; empty: the table's default
        Qt::SortOrder order = Qt::AscendingOrder;
        db::SqlFragment baseFilter;
        db::SqlFragment filter;
    };

    ListMode mode() const { return mode_; }
    const ListState& state() const { return state_; }
    DataGrid* grid() const { return listGrid; }
    // The current row of the list; null when it is empty.
    const db::Row* currentRecord() const;

    // The popup menu's narrowing on the current cell: "=", "<>", ">" or "<".
    void limitToCurrentValue(const QString& op);
    // "&Visualizza tutto".
    void showAll();
    // Moves to the first row whose current column equals `value` (texts without regard to case,
    // numbers as whole numbers, dates as dd/mm/yyyy); false when none.
    bool findValue(const QString& value);

protected:
    PlantWarehouseList(const QString& objectName, const QString& table, const QString& defaultSort,
                       GridColumns columns, ListState& state, ListMode mode, QWidget* parent);

    // The table's own conditions of the list query.
    virtual db::SqlFragment fixedConditions() const { return {}; }
    // The key columns that find a row again.
    virtual QStringList keyColumns() const = 0;
    // The card's entries; the key of the saved row, or nullopt when the card was left.
    virtual std::optional<QStringList> insertWithCard() = 0;
    virtual bool changeWithCard(const db::Row& row) = 0;
    virtual bool deleteWithCard(const db::Row& row) = 0;
    // Takes the picked row.
    virtual void takePick(const db::Row& row) = 0;
    // Enter or a double click on a row while browsing.
    virtual void activateInBrowse() {}

    // Reads the list again and places the cursor on the row of that key when given.
    void reload(const QStringList& key = {});
    // Runs a step of a button or key: what escapes it is shown as an internal error.
    void guarded(const std::function<void()>& step);
    // The add button (its caption is the table's) and the bar the table adds buttons to.
    QPushButton* addButton() const { return addButton_; }
    QHBoxLayout* buttonBar() const { return bar_; }
    // Whether Insert adds as F8 does.
    void setInsertAdds(bool on) { insertAdds_ = on; }

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QStringList keyOf(const db::Row& row) const;
    bool locateKey(const QStringList& key);
    void add();
    void change();
    void remove();
    void pick();
    void onHeaderClicked(int column);
    void bindSearch();
    void updateFilteredButton();
    void popup(const QPoint& pos);
    void askFindValue();

    QString table_;
    QString defaultSort_;
    ListState& state_;
    ListMode mode_;
    bool insertAdds_ = false;
    // The column moved to the front by the last title click, and the place it came from.
    int movedColumn_ = -1;
    int movedFrom_ = 0;

    DataGrid* listGrid;
    SearchEdit* searchEdit;
    QPushButton* filteredButton;
    QPushButton* closeButton;
    QPushButton* selectButton;
    QPushButton* addButton_;
    QPushButton* modifyButton;
    QPushButton* deleteButton;
    QHBoxLayout* bar_;
    QMenu* gridMenu;
};

} // namespace quarvo
