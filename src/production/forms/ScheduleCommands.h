#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the main-menu commands of the line schedule: its lines, the request destinations and
// the schedule by line; their forms open over `parent`.
void RegisterScheduleCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
