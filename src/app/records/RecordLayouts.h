#pragma once

// The index of the table record layouts, for checks over all of them.

#include "app/records/RecordCore.h"

#include <vector>

namespace quarvo::records {

// Every record type with its table and columns, in the order of the index of layouts.
std::vector<LayoutInfo> allLayouts();

} // namespace quarvo::records
