#pragma once

// Grouping of a flat list by one column: a header row per distinct value ("Cliente: ROSSI (3)")
// followed, when the group is expanded, by its rows in the order of the source. Sits on the
// sorted and filtered proxy of a grid.

#include <QAbstractTableModel>

#include <vector>

namespace quarvo {

// The grid grouping model (TQGroupModel).
class GroupModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { GroupHeaderRole = Qt::UserRole + 50 };

    explicit GroupModel(QObject* parent = nullptr);

    void setSource(QAbstractItemModel* src);
    QAbstractItemModel* source() const { return src_; }
    // -1 = no grouping (every source row shown as is, no headers).
    void setGroupColumn(int column);
    int groupColumn() const { return groupColumn_; }

    void expandAll();
    void collapseAll();
    void setExpanded(int row, bool expanded);
    void toggle(int row);

    bool isGroupHeader(int row) const;
    int groupCount() const { return static_cast<int>(groups_.size()); }
    // The source row shown at a row, -1 for a header; and back.
    int sourceRow(int row) const;
    int rowOfSource(int sourceRow) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Group {
        QVariant key;
        QString text;
        std::vector<int> rows;
        bool expanded = true;
    };
    struct Entry {
        int group;
        int source; // -1 = header
    };
    void rebuild();
    void layout();

    QAbstractItemModel* src_ = nullptr;
    int groupColumn_ = -1;
    std::vector<Group> groups_;
    std::vector<Entry> entries_;
};

} // namespace quarvo
