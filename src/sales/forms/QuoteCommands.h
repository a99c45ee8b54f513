#pragma once

// The menu commands of the quotes: "Documenti" > "Preventivi" > "Generazione preventivo"
// (newQuote) opens a new quote of the type "PRV", and a new one after each quote saved; "Lista "
// > "Tutti" | "Per cliente" > "Confermati" | "Non confermati" (quotesConfirmed, quotesUnconfirmed,
// customerQuotesConfirmed, customerQuotesUnconfirmed) the quote list, of every customer or of
// the customers picked one after another.

#include <functional>

class QWidget;

namespace quarvo {

class CommandTable;

// `requestClose` asks the main window to close (a missing quote type is fatal).
void RegisterQuoteCommands(CommandTable& commands, QWidget* parent, std::function<void()> requestClose);

} // namespace quarvo
