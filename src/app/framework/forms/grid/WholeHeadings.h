#pragma once

// Every grid and list of the program shows its headings whole: a column is never narrower than
// its heading, up to half the screen's width. One filter, installed on the application at start,
// looks after each horizontal heading as it is first shown: whatever width a form gives a column,
// or a later heading text needs, the column is widened to its heading. Columns sized by the view
// itself (stretched, sized to their contents) are left to it.

class QApplication;
class QHeaderView;

namespace quarvo {

void InstallWholeHeadings(QApplication& app);

// The same for one heading, at once (the filter does it for every heading shown).
void KeepHeadingsWhole(QHeaderView* header);

} // namespace quarvo
