#pragma once

// The conditions a code-table browse narrows its list with ("Visualizza &Solo le righe :"):
// each names a column of the browse's own list, one of the four comparisons of its menu, and
// the value of the cell it was taken from. The value is always bound, never written into the
// text, so any character in a cell (quotes included) compares as itself.

#include "app/db/SqlFragment.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace quarvo {

enum class BrowseComparison { Equal, NotEqual, Greater, Less };

// The comparison as the menu items begin: "= ", "<>", "> ", "< ".
QString ComparisonSymbol(BrowseComparison comparison);

struct BrowseCondition {
    QString column; // a column of the list
    BrowseComparison comparison = BrowseComparison::Equal;
    QVariant value; // invalid: NULL

    bool operator==(const BrowseCondition& other) const;
};

using BrowseFilter = std::vector<BrowseCondition>;

// " and COLUMN = ?" ... for each condition, in order, with the values bound. A NULL value
// compares as "is null" ("=") or "is not null" ("<>"); greater or less than NULL keeps no row.
// A column that is not a plain name throws std::invalid_argument: names come from the list's
// own columns only.
db::SqlFragment BrowseFilterSql(const BrowseFilter& filter);

} // namespace quarvo
