#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the menu commands of the shell's own forms (operators, guard passwords, support string, direct
// database commands); their forms open over `parent`.
void RegisterShellCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
