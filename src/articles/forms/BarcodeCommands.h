#pragma once

class QWidget;

namespace quarvo {

class CommandTable;

// Adds the main-menu commands of the barcodes ("Barcodes" > "Interni" and "Internazionali EAN");
// each does nothing unless barcodes are enabled. Their forms open over `parent`.
void RegisterBarcodeCommands(CommandTable& commands, QWidget* parent);

} // namespace quarvo
