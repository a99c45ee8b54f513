#pragma once

// One grid of an editor: the rows of a live data set shown in a grid, and the row editor in
// which a new or changed row is typed. The grid's current row and the data set's follow each
// other; the row in edit stays current until it is confirmed or cancelled.

#include "app/db/SqlFragment.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QWidget;

namespace quarvo {

class DataGrid;
class DataSet;
class GridEditRow;

class EditableGrid : public QObject {
    Q_OBJECT
public:
    // Makes the grid and its row editor as children of `parent`, named `<name>Grid` and
    // `<name>EditRow`.
    EditableGrid(DataSet& data, QWidget* parent, const QString& name);
    // Puts the grid, with `stretch`, and the row editor under it into a layout.
    void addTo(QBoxLayout* layout, int stretch = 0);

    DataSet& data() const { return data_; }
    DataGrid* grid() const { return grid_; }
    GridEditRow* editRow() const { return editRow_; }

    // Key columns take input only in a new row, and find a written row again; fixed columns
    // (set by the form) and "JOIN_" columns (looked-up descriptions) never take input.
    void setKeyColumns(const QStringList& keys) { keys_ = keys; }
    const QStringList& keyColumns() const { return keys_; }
    void setFixedColumns(const QStringList& columns) { fixed_ = columns; }
    bool takesInput(const QString& column, bool inserting) const;

    // Closes the data set and reads the rows of `sql` into it (live and the table written are
    // the caller's settings). On an error shows `errorText` followed by the database message
    // and leaves the data set closed; false then. The grid is not refreshed: see showRows().
    bool open(const db::SqlFragment& sql, const QString& errorText);
    // True while the data set is in edit or insert.
    bool isEditing() const;
    // Shows the rows of the data set in the grid, on its current row.
    void showRows();
    // Makes current the row whose key columns equal those of `row` (after a re-read).
    void locate(const db::Row& row);
    // Opens the row editor on the data set's buffer, the cursor in the first column that takes
    // input.
    void beginEdit(bool inserting);

signals:
    // The operator moved to another row.
    void rowChanged();
    // Enter or double click on a row.
    void activated();

private:
    DataSet& data_;
    DataGrid* grid_;
    GridEditRow* editRow_;
    // The character lengths of the written table's text columns, read at the first edit.
    void readMaxLengths();

    QStringList keys_;
    QStringList fixed_;
    QString lengthsTable_;
    QHash<QString, int> lengths_;
    bool syncing_ = false;
};

} // namespace quarvo
