#pragma once

class QAbstractItemView;

namespace quarvo {

// Rows a grid currently shows (after its filter), 0 without a view or model. The banded and
// plain variants of the old grids are the same thing here.
int GetTableViewRowCount(const QAbstractItemView* view);
int GetBandedViewRowCount(const QAbstractItemView* view);
bool IsTableViewEmpty(const QAbstractItemView* view);
bool IsBandedViewEmpty(const QAbstractItemView* view);

} // namespace quarvo
