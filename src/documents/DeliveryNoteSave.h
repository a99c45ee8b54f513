#pragma once

// The save of a delivery-note document (TFDOCBOL.ArchiveDocument), without widgets: validation,
// the head stored, for a new document the provisional state committed, the definitive number
// and the automatic lines (transport, CONAI, exemption notes), the print and its confirmation
// through DocumentOutputHooks, the job orders, the monthly plan, the lines re-keyed under the
// definitive number with their stock movements under the editor's transaction number, the
// commit, then the mail, the payment schedule and the FIFO of goods on account.

#include "documents/DocumentOutputHooks.h"

#include <QString>

#include <functional>
#include <optional>

namespace quarvo {

class DeliveryNoteSession;

struct DeliveryNoteSaveOptions {
    // The save shows nothing while it runs: what it has to tell comes back in its result's
    // notices, for the editor to show (a caller with no operator only reads them).
    static constexpr bool handsBackMessages = true;
    // "Aggiorna Senza Stampa (F5)": only a text-mode printout is left out.
    bool noPrint = false;
    // The price choice of the editor ("Si" selected): prices appear in a text printout.
    bool printPrices = true;
    // Shows (true, text) or hides (false) the editor's wait notice; may be empty.
    std::function<void(bool busy, const QString& text)> showWait;
    // The answer to "Sono previste delle spese di trasporto ..." given beforehand (a caller with
    // no operator); unset, the operator is asked before the document takes its number.
    std::optional<bool> transportCharge;
};

using DeliveryNoteSaveResult = DocumentSaveResult;

// Saves the document of the session. Every message is shown here but a refused validation,
// handed back in the result for the editor to show; the hooks default to the
// program-wide ones.
DeliveryNoteSaveResult SaveDeliveryNote(DeliveryNoteSession& session, const DeliveryNoteSaveOptions& options,
                                        const DocumentOutputHooks& hooks = DocumentOutput());

} // namespace quarvo
