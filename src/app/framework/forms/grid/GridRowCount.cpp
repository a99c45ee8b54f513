/*
 * Counts the rows directly under a view's root index; the banded variant and both emptiness tests
 * share that count, so a missing view or model reads as empty.
 */
#include "app/framework/forms/grid/GridRowCount.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

namespace quarvo {

int GetTableViewRowCount(const QAbstractItemView* view) {
    return view && view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
}

int GetBandedViewRowCount(const QAbstractItemView* view) {
    return GetTableViewRowCount(view);
}

bool IsTableViewEmpty(const QAbstractItemView* view) {
    return GetTableViewRowCount(view) == 0;
}

bool IsBandedViewEmpty(const QAbstractItemView* view) {
    return GetTableViewRowCount(view) == 0;
}

} // namespace quarvo
