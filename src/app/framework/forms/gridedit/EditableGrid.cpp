/*
 * Keeps a data set, the grid that shows its rows and the editor for one row in step. A move in the
 * grid moves the data set and is announced by rowChanged; showRows() goes the other way and
 * announces nothing. The flag syncing_ tells the two directions apart. After open() or locate()
 * the caller must call showRows(), since those two change only the data set.
 */
#include "app/framework/forms/gridedit/EditableGrid.h"

#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/data/DataSetHelpers.h"
#include "app/data/SqlServices.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"

#include <QBoxLayout>

#include <algorithm>

namespace quarvo {

namespace {

bool listed(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

EditableGrid::EditableGrid(DataSet& data, QWidget* parent, const QString& name)
    : QObject(parent), data_(data), grid_(new DataGrid(parent)), editRow_(new GridEditRow(parent)) {
    grid_->setObjectName(name + QStringLiteral("Grid"));
    editRow_->setObjectName(name + QStringLiteral("EditRow"));
    connect(grid_, &DataGrid::currentRowChanged, this, [this](int row) {
        if (syncing_ || !data_.isOpen()) return;
        // With row 3 in edit and a click on row 5, the grid is set back to 3; the data set does
        // not move and rowChanged is not emitted.
        if (isEditing()) {
            syncing_ = true;
            grid_->setCurrentRow(data_.recNo());
            syncing_ = false;
            return;
        }
        // A row below 0 means no current row, and the data set then keeps its place.
        if (row >= 0 && row != data_.recNo()) {
            data_.moveTo(row);
            emit rowChanged();
        }
    });
    connect(grid_, &DataGrid::activated, this, [this](int) { emit activated(); });
}

void EditableGrid::addTo(QBoxLayout* layout, int stretch) {
    layout->addWidget(grid_, stretch);
    layout->addWidget(editRow_);
}

// With the key CODE, a new row takes input in CODE and a changed row does not; join_name takes
// none in either. Case is ignored throughout.
bool EditableGrid::takesInput(const QString& column, bool inserting) const {
    if (column.startsWith(QLatin1String("JOIN_"), Qt::CaseInsensitive) || listed(fixed_, column))
        return false;
    return inserting || !listed(keys_, column);
}

bool EditableGrid::open(const db::SqlFragment& sql, const QString& errorText) {
    CloseAndClearSql(data_);
    data_.setSql(sql.sql, sql.params);
    try {
        data_.open();
        return true;
    } catch (const db::DbError& e) {
        Messages::error(errorText + e.message());
        CloseAndClearSql(data_);
        return false;
    }
}

bool EditableGrid::isEditing() const {
    return data_.state() == DataSet::State::Edit || data_.state() == DataSet::State::Insert;
}

void EditableGrid::showRows() {
    // Filling the grid changes its current row; without the flag that would move the data set to
    // whatever row the grid passes through.
    syncing_ = true;
    if (data_.isOpen()) {
        grid_->setRows(data_.rows());
        if (data_.recNo() >= 0) grid_->setCurrentRow(data_.recNo());
    } else {
        grid_->setRows({});
    }
    syncing_ = false;
}

void EditableGrid::locate(const db::Row& row) {
    // Without keys the comparison below would hold for the first row and move there, so nothing is
    // done. If no row matches, the current row stays.
    if (keys_.isEmpty() || !data_.isOpen()) return;
    const auto& rows = data_.rows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const db::Row& r = rows[static_cast<size_t>(i)];
        const bool same = std::all_of(keys_.begin(), keys_.end(), [&](const QString& k) {
            return r.has(k) && row.has(k) && r.value(k) == row.value(k);
        });
        if (same) {
            data_.moveTo(i);
            return;
        }
    }
}

void EditableGrid::readMaxLengths() {
    const QString table = data_.updateTable().trimmed().toUpper();
    // The lengths are read once per table name, trimmed and in upper case, and read again only
    // when the data set writes to another table.
    if (table.isEmpty() || table == lengthsTable_) return;
    lengthsTable_ = table;
    lengths_ = TextColumnLengths(DM1(), table);
    editRow_->setMaxLengths(lengths_);
}

void EditableGrid::beginEdit(bool inserting) {
    readMaxLengths();
    // The row editor asks the rule per column, with the kind of edit fixed at its start.
    editRow_->begin(grid_->model()->columns(), data_,
                    [this, inserting](const QString& column) { return takesInput(column, inserting); });
}

} // namespace quarvo
