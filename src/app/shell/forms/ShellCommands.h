#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the menu commands of the shell's own forms (operators, guard passwords, support string,
// direct database commands, base settings) and of the bulk maintenance runs; their forms open
// over `parent`. The menu asks the items' passwords and questions.
void RegisterShellCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
