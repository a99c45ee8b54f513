#pragma once

// A grid whose every column stays in sight: the columns take the width of their contents, and
// when together they are wider than the grid the widest ones give way (never below their
// heading), their long cells cut with "..." and read whole in their tooltip. Kept so as the grid
// is resized and refilled. For grids of a few columns of words (names, payments, banks) where a
// column to the right must not fall off the edge.

class QTableView;

namespace quarvo {

void KeepColumnsInSight(QTableView* view);
// Lays the columns out again at once (after filling the grid).
void FitColumnsInSight(QTableView* view);

} // namespace quarvo
