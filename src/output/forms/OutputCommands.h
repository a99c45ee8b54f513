#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the main-menu commands of document output's forms (the mail servers and the compose
// form); their forms open over `parent`.
void RegisterOutputCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
