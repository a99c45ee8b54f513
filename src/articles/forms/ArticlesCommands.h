#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the main-menu commands of the articles' forms (the general code tables, the maintainable
// generic tables); their forms open over `parent`.
void RegisterArticlesCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
