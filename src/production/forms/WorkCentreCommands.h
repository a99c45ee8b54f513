#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the main-menu commands of the work centres and the machines; their forms open over
// `parent`.
void RegisterWorkCentreCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
