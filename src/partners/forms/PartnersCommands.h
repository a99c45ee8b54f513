#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the main-menu commands of the partners' forms (banks and branches, payment terms); their forms open
// over `parent`.
void RegisterPartnersCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
