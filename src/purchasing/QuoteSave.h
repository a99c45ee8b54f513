#pragma once

// The first part of a quote's save (TFDOCPREV.ArchiveDocument), without widgets: the head
// checked with its lines required, stored and read back, and the edit committed under the
// number the quote has, so that what was entered is kept even if the operator then leaves the
// editor. A new quote stays under its provisional "FSV" number, out of every list. The
// definitive number, the printout and its confirmation are not done here: the editor stays open.

#include "documents/DocumentOutputHooks.h"

namespace quarvo {

class QuoteSession;

struct QuoteStoreResult {
    DocumentSaveResult save; // a refused validation, for the editor to show
    bool stored = false;     // committed under the quote's current number
};

// Every message is shown here but a refused validation, handed back for the editor to show.
QuoteStoreResult StoreQuote(QuoteSession& session);

} // namespace quarvo
