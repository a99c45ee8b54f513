#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// The "Web" menu's import and mail-recipient commands.
void RegisterWebImportCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
