#pragma once

// The save of a purchase proposal (TFDOCPROPA.ArchiveDocument), without widgets: the head
// checked with its lines required, posted and committed under the number the proposal has (what
// was entered is kept from here on), then in a second transaction the definitive number of a new
// proposal, its CONAI lines, the printout and the operator's confirmation "Stampa effettuata
// correttamente ?"; only then a new proposal's lines and head take the definitive number, post
// their stock movements and register updates (by its type), and the work is committed; the
// payment schedule follows in its own transaction. A print that fails or is not confirmed rolls
// the second transaction back: a new proposal stays under its provisional "FSV" number with its
// lines, out of every list, and the editor stays open. A stored proposal keeps its number and
// lines: nothing is renumbered, moved or scheduled.

#include "documents/DocumentOutputHooks.h"

#include <QString>

#include <functional>

namespace quarvo {

class PurchaseProposalSession;

// "Stampa effettuata correttamente ?" asked of the operator; true on yes.
bool AskProposalPrinted();

struct ProposalSaveOptions {
    // "&Aggiorna Senza Stampa  (F4)": a type printed in text mode is printed through its layout
    // all the same; from "Stampa  (F7)" it is not printed at all.
    bool noPrint = false;
    // Prints the proposal (TQrPROPA.PrintProposal) stored under request.storedNumber, showing
    // request.displayNumber. True when printed. Unset: nothing is printed, and that is no failure.
    std::function<bool(const DocumentPrintRequest& request)> print;
    // The operator's answer to "Stampa effettuata correttamente ?" once the print went out; false
    // undoes the numbering. Unset: confirmed.
    std::function<bool()> confirmPrint = AskProposalPrinted;
    // Shows (true, text) or hides (false) the editor's wait notice; may be empty.
    std::function<void(bool busy, const QString& text)> showWait;
};

// Saves the proposal of the session; every message is shown here but a refused validation,
// handed back in the result for the editor to show.
DocumentSaveResult SaveProposal(PurchaseProposalSession& session, const ProposalSaveOptions& options,
                                const DocumentOutputHooks& hooks = DocumentOutput());

} // namespace quarvo
