#pragma once

// The save of a quote (TFDOCPREV.ArchiveDocument), without widgets: the head checked with its
// lines required, stored and committed under the number it has (a new quote under its
// provisional "FSV" number, out of every list, so that what was entered is kept); then, in a new
// transaction, the definitive number of a new quote, its two CONAI lines when the type asks for
// them, the printout by the type's print mode and the operator's confirmation; once confirmed,
// the lines of a new quote renumbered with their stock movements and sold-article register, the
// head under its number and the commit; after it the mail and the payment schedule. A refused
// or interrupted print rolls the second transaction back: the quote stays as it was stored, the
// editor open.

#include "documents/DocumentOutputHooks.h"

#include <QString>

#include <functional>

namespace quarvo {

class QuoteSession;

struct QuoteSaveOptions {
    // What the save has to tell comes back in its result's notices, for the editor to show.
    static constexpr bool handsBackMessages = true;
    // "Stampa  (F7)" asks for the print; "&Aggiorna Senza Stampa  (F4)" does not. The report
    // modes print either way; only a text-mode type tells that it is not printed.
    bool printRequested = true;
    // Shows (true, text) or hides (false) the editor's wait notice; may be empty.
    std::function<void(bool busy, const QString& text)> showWait;
};

using QuoteSaveResult = DocumentSaveResult;

// The printout of a quote type (TIPOSTAMPA and REPORT) for the save and for the reprint of the
// list: "G", "P", "M" print the quote layout when REPORT is "PREV", "R" the quote report named
// by REPORT; nothing otherwise. True when printed or when there was nothing to print; false
// when the print was interrupted.
bool PrintQuoteByType(const DocumentOutputHooks& hooks, const records::TFTIPDOCRecord& type,
                      const DocumentPrintRequest& request);

// Saves the quote of the session.
QuoteSaveResult SaveQuote(QuoteSession& session, const QuoteSaveOptions& options,
                          const DocumentOutputHooks& hooks = DocumentOutput());

} // namespace quarvo
