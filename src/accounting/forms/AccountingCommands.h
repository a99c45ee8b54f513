#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the menu commands of the accounting forms: the sub-accounts table and a new movement
// of the cash and of the bank first note.
void RegisterAccountingCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
