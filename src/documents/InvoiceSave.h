#pragma once

// The save (archiving) of an invoice or credit note (TFSCFATB.ArchiveDocument), without widgets:
// the head checked and stored, for a new document the provisional state committed, the
// definitive number, the print with the calculator's totals and its confirmation through
// DocumentOutputHooks, then all at once: the source delivery notes marked as invoiced (a note
// another workstation invoiced meanwhile refuses the save), the lines re-keyed under the
// definitive number with their stock movements, the head and the e-invoice extension renumbered,
// the commit; after it the payment schedule and the mail.

#include "documents/DocumentOutputHooks.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace quarvo {

class DataModule;
class InvoiceSession;

struct InvoiceSaveOptions {
    // The save shows nothing while it runs: what it has to tell comes back in its result's
    // notices, for the editor to show (a caller with no operator only reads them).
    static constexpr bool handsBackMessages = true;
    // "Aggiorna Senza Stampa (F5)": only a text-mode printout is left out.
    bool noPrint = false;
    // Shows (true, text) or hides (false) the editor's wait notice; may be empty.
    std::function<void(bool busy, const QString& text)> showWait;
    // The answer to "Sono previste delle spese di trasporto ..." given beforehand (a caller with
    // no operator); unset, the operator is asked before the document takes its number.
    std::optional<bool> transportCharge;
};

using InvoiceSaveResult = DocumentSaveResult;

// Saves the document of the session. Every message is shown here but a refused validation,
// handed back in the result for the editor to show.
InvoiceSaveResult SaveInvoice(InvoiceSession& session, const InvoiceSaveOptions& options,
                              const DocumentOutputHooks& hooks = DocumentOutput());

// Marks one delivery note (head and lines) as invoiced, in the open transaction. Only a note
// still open is marked: a note already invoiced (by another workstation too) gives false with
// the reason in `error`.
bool MarkNoteInvoiced(DataModule& dm, const QString& tipo, const QString& party, const QDate& date,
                      const QString& number, QString& error);

} // namespace quarvo
