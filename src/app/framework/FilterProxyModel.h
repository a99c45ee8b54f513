#pragma once

// Sorting and filtering of a QueryTableModel for a view: sorts by the raw values (Decimal, dates,
// numbers, text without case), applies the operator's GridFilter and, apart from it, the
// prefix restriction of a search edit.

#include "app/framework/GridFilter.h"
#include "app/framework/QueryTableModel.h"

#include <QSortFilterProxyModel>

namespace quarvo {

// The grid filter proxy (TQFilterProxy).
class FilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FilterProxyModel(QObject* parent = nullptr);

    void setTableModel(QueryTableModel* m);
    QueryTableModel* tableModel() const { return model_; }

    void setGridFilter(const GridFilter& f);
    void clearGridFilter();
    const GridFilter& gridFilter() const { return filter_; }
    bool filterActive() const { return !filter_.isEmpty(); }
    // Readable text of the filter: "Codice comincia con AB AND Importo e' maggiore di 10".
    QString filterCaption() const;

    // Keeps only rows whose column begins with the prefix (case-sensitive); empty = no restriction.
    void setSearchPrefix(int column, const QString& prefix);
    void clearSearchPrefix() { setSearchPrefix(-1, QString()); }
    QString searchPrefix() const { return prefix_; }

    // -1, 0, 1; NULL first. Texts without case.
    static int compareValues(const QVariant& a, const QVariant& b);
    // The typed value of a filter as a value of the column's format; invalid when unreadable.
    static QVariant parseValue(const QString& text, ColFormat f);
    bool matches(int sourceRow, const FilterCondition& c) const;

signals:
    void gridFilterChanged();

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QueryTableModel* model_ = nullptr;
    GridFilter filter_;
    int prefixColumn_ = -1;
    QString prefix_;
};

} // namespace quarvo
