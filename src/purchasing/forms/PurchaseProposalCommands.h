#pragma once

// The menu commands of the purchase proposals ("Documenti" > "Proposte d'acquisto"):
// "Generazione Proposta" (newPurchaseProposal) opens a new proposal of the type "PRA", and a new
// one after each proposal saved; "Lista" > "Per Fornitore" asks the supplier and lists its
// proposals, "Tutte" lists every supplier's, "Confermate" the closed ones, "Non Confermate" the
// open ones.

#include <functional>

class QWidget;

namespace quarvo {

class CommandTable;

// `requestClose` asks the main window to close (a missing proposal type is fatal).
void RegisterPurchaseProposalCommands(CommandTable& commands, QWidget* parent,
                                      std::function<void()> requestClose);

} // namespace quarvo
