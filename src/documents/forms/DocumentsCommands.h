#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the main-menu commands of the document core's forms (the numbering series); their forms
// open over `parent`.
void RegisterDocumentsCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
