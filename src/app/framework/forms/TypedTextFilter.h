#pragma once

// What the operator types or pastes into any text box of the program goes through one filter,
// installed on the application at start: control characters are dropped (a multi-line box
// keeps line breaks and tabs). Grid-cell editors are line edits and are filtered alike. How
// many characters a box takes is its column's size (SqlServices.h: ColumnTextLimit).

class QApplication;

namespace quarvo {

void InstallTypedTextFilter(QApplication& app);

} // namespace quarvo
