#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// "Produzione" > "Piani di produzione": the plan of an assembly line, of a work centre or of a
// machine, each picked from its list again and again until the pick is left.
void RegisterPlanCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
