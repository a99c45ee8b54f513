#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the main-menu commands of the warehouse forms (the causal browse); their forms open over
// `parent`.
void RegisterWarehouseCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
