#include "purchasing/QuoteSave.h"

#include "app/util/Messages.h"
#include "documents/DocumentSessionSteps.h"
#include "purchasing/QuoteSession.h"

namespace quarvo {

QuoteStoreResult StoreQuote(QuoteSession& session) {
    QuoteStoreResult out;
    DocumentSaveResult& r = out.save;
    HeadCheck v = session.CheckHeadTexts();
    if (v.ok) v = session.ValidateHead(true, true);
    if (!v.ok) {
        r.validationFailed = true;
        r.message = v.message;
        r.focus = v.focus;
        return out;
    }
    if (!session.PostAndReopenHead().isEmpty()) {
        Messages::error(QStringLiteral("FATAL ERROR:Errore inserimento testata"));
        return out;
    }
    // From here on the head and its lines are stored under the quote's current number.
    out.stored = docsteps::Shown(docsteps::CommitAndBegin(session.dataModule()));
    if (!out.stored) session.RestartTransaction();
    return out;
}

} // namespace quarvo
