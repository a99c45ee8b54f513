#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the menu commands of the e-invoice forms: the batch that converts the issued invoices
// and the register of the files.
void RegisterEInvoiceCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
