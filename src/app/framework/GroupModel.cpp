/*
 * Presents a flat source model as groups, one header row per distinct shown text with the group's
 * rows beneath it. rebuild() reads the source into groups_, and layout() flattens groups_ into
 * entries_, the list that maps each visible row to a group and a source row. Source changes run
 * both steps, while expanding or collapsing runs only layout(). With a group column of -1 both
 * lists stay empty and calls pass straight to the source.
 */
#include "app/framework/GroupModel.h"

#include "app/framework/FilterProxyModel.h"
#include "app/framework/QueryTableModel.h"

#include <algorithm>
#include <map>

namespace quarvo {

GroupModel::GroupModel(QObject* parent) : QAbstractTableModel(parent) {}

// The pointer is kept but not owned, so the source must be replaced here before it is destroyed.
// The old source is disconnected first, or its signals would go on rebuilding this model.
void GroupModel::setSource(QAbstractItemModel* src) {
    if (src_) disconnect(src_, nullptr, this, nullptr);
    src_ = src;
    if (src_) {
        // Any change of rows, order or data can move a row to another group, so each one leads to
        // a full rebuild.
        auto again = [this] { rebuild(); };
        connect(src_, &QAbstractItemModel::modelReset, this, again);
        connect(src_, &QAbstractItemModel::layoutChanged, this, again);
        connect(src_, &QAbstractItemModel::rowsInserted, this, again);
        connect(src_, &QAbstractItemModel::rowsRemoved, this, again);
        connect(src_, &QAbstractItemModel::rowsMoved, this, again);
        connect(src_, &QAbstractItemModel::dataChanged, this, again);
        connect(src_, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    }
    rebuild();
}

// A column beyond the source's last one gives no groups and so no rows, unlike -1, which shows the
// source ungrouped.
void GroupModel::setGroupColumn(int column) {
    groupColumn_ = column;
    rebuild();
}

// Groups are formed by shown text but sorted by raw value. For texts ROSSI, BIANCHI, ROSSI the row
// lists are {0,2} and {1}; if BIANCHI sorts first, the visible rows map to header, 1, header, 0,
// 2.
void GroupModel::rebuild() {
    beginResetModel();
    // Keep the expanded state of groups that are still there.
    std::map<QString, bool> was;
    for (const auto& g : groups_)
        was[g.text] = g.expanded;
    groups_.clear();
    if (src_ && groupColumn_ >= 0 && groupColumn_ < src_->columnCount()) {
        const int n = src_->rowCount();
        std::vector<Group> gs;
        // Holds positions in gs and not pointers, because push_back may move the groups. The
        // positions are no longer valid once gs is sorted.
        std::map<QString, size_t> byText;
        for (int r = 0; r < n; ++r) {
            QModelIndex ix = src_->index(r, groupColumn_);
            const QString t = src_->data(ix, Qt::DisplayRole).toString();
            auto it = byText.find(t);
            if (it == byText.end()) {
                Group g;
                // The first row met supplies the sort key for the whole group.
                g.key = src_->data(ix, QueryTableModel::RawRole);
                g.text = t;
                auto w = was.find(t);
                // A text not seen before starts expanded.
                g.expanded = w == was.end() ? true : w->second;
                it = byText.emplace(t, gs.size()).first;
                gs.push_back(std::move(g));
            }
            gs[it->second].rows.push_back(r);
        }
        // Stable, so groups whose keys compare equal stay in the order in which they first
        // appeared.
        std::stable_sort(gs.begin(), gs.end(), [](const Group& a, const Group& b) {
            return FilterProxyModel::compareValues(a.key, b.key) < 0;
        });
        groups_ = std::move(gs);
    }
    layout();
    endResetModel();
}

// Must run between beginResetModel and endResetModel, since it changes the row count. A collapsed
// group adds its header only.
void GroupModel::layout() {
    entries_.clear();
    if (groupColumn_ < 0 || !src_) {
        return;
    }
    for (size_t g = 0; g < groups_.size(); ++g) {
        entries_.push_back({static_cast<int>(g), -1});
        if (groups_[g].expanded)
            for (int r : groups_[g].rows)
                entries_.push_back({static_cast<int>(g), r});
    }
}

void GroupModel::expandAll() {
    beginResetModel();
    for (auto& g : groups_)
        g.expanded = true;
    layout();
    endResetModel();
}

void GroupModel::collapseAll() {
    beginResetModel();
    for (auto& g : groups_)
        g.expanded = false;
    layout();
    endResetModel();
}

// The row may be a header or a row inside the group, as both entries carry the group's position.
// Visible row numbers below it shift afterwards. Without grouping entries_ is empty and the call
// does nothing.
void GroupModel::setExpanded(int row, bool expanded) {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    beginResetModel();
    groups_[static_cast<size_t>(entries_[static_cast<size_t>(row)].group)].expanded = expanded;
    layout();
    endResetModel();
}

void GroupModel::toggle(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    setExpanded(row, !groups_[static_cast<size_t>(entries_[static_cast<size_t>(row)].group)].expanded);
}

bool GroupModel::isGroupHeader(int row) const {
    if (groupColumn_ < 0) return false;
    return row >= 0 && row < static_cast<int>(entries_.size()) &&
           entries_[static_cast<size_t>(row)].source < 0;
}

// Without grouping the number is returned unchecked.
int GroupModel::sourceRow(int row) const {
    if (groupColumn_ < 0 || !src_) return row;
    if (row < 0 || row >= static_cast<int>(entries_.size())) return -1;
    return entries_[static_cast<size_t>(row)].source;
}

// A linear search; a row inside a collapsed group has no entry and gives -1.
int GroupModel::rowOfSource(int sourceRow) const {
    if (groupColumn_ < 0 || !src_) return sourceRow;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].source == sourceRow) return static_cast<int>(i);
    return -1;
}

int GroupModel::rowCount(const QModelIndex& parent) const {
    // A valid parent has no children, as the model is a table and not a tree.
    if (parent.isValid() || !src_) return 0;
    return groupColumn_ < 0 ? src_->rowCount() : static_cast<int>(entries_.size());
}

int GroupModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !src_ ? 0 : src_->columnCount();
}

QVariant GroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !src_) return QVariant();
    if (groupColumn_ < 0) return src_->data(src_->index(index.row(), index.column()), role);
    if (index.row() >= static_cast<int>(entries_.size())) return QVariant();
    const Entry& e = entries_[static_cast<size_t>(index.row())];
    if (e.source >= 0) return src_->data(src_->index(e.source, index.column()), role);
    const Group& g = groups_[static_cast<size_t>(e.group)];
    // Answered for every column of a header row, so a view can recognise it from any cell; the
    // caption is in column 0 only.
    if (role == GroupHeaderRole) return true;
    if (index.column() != 0) return QVariant();
    if (role == Qt::DisplayRole) {
        const QString cap = src_->headerData(groupColumn_, Qt::Horizontal).toString();
        // An expanded group of three reads "- Cliente: ROSSI (3)", a collapsed one starts with
        // "+".
        return QStringLiteral("%1 %2: %3 (%4)")
            .arg(g.expanded ? QStringLiteral("-") : QStringLiteral("+"), cap, g.text)
            .arg(g.rows.size());
    }
    return QVariant();
}

QVariant GroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!src_) return QVariant();
    // Numbers the visible rows from 1, headers included.
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    return src_->headerData(section, orientation, role);
}

} // namespace quarvo
