#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the main-menu commands of the production calendars (the lines' and the plant's) and opens
// the work cycle of an article from the article list; their forms open over `parent`.
void RegisterCalendarCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
