/*
 * Gives the shared proposal editor what belongs to purchase proposals: captions, the two modal
 * entries and the save. Save() passes the session and a print callback to SaveProposal(), and
 * finishSave() then closes the editor or shows the document again.
 */
#include "purchasing/forms/PurchaseProposalEditor.h"

#include "app/data/DataModule.h"
#include "app/util/Literal.h"
#include "output/DocumentPrint.h"
#include "purchasing/PurchaseProposalSave.h"

namespace quarvo {

template class ProposalEditorBase<PurchaseProposalSession>;

PurchaseProposalEditor::PurchaseProposalEditor(DataModule& dm, QWidget* parent)
    : ProposalEditorBase(dm, parent,
                         {S("TFDOCPROPA"), S("Proposta d'acquisto "), proposalfield::ArticlesButton,
                          S("Sconto in %"), S("Data consegna"), S("Annulla operazione\r\n  (ALT-F4)"),
                          S("&Aggiorna \r\nSenza Stampa  (F4)"), true}) {
    // Virtual calls made while the base is under construction do not reach this class, so the
    // building waits for this body.
    build();
}

PurchaseProposalEditor::~PurchaseProposalEditor() = default;

bool PurchaseProposalEditor::NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent) {
    return OpenAndRunEditor<PurchaseProposalEditor>(
        [&](PurchaseProposalEditor& e) { return e.OpenNew(type); }, true, parent);
}

bool PurchaseProposalEditor::EditDocument(const ProposalKey& key, QWidget* parent) {
    return OpenAndRunEditor<PurchaseProposalEditor>(
        [&](PurchaseProposalEditor& e) { return e.OpenExisting(key); }, true, parent);
}

void PurchaseProposalEditor::Save(bool noPrint) {
    if (!session_.headLoaded()) return;
    // Must come before the save, so that a value still being typed in the focused box is part of
    // it.
    syncFocusedEdit();
    ProposalSaveOptions options;
    options.noPrint = noPrint;
    options.print = [this](const DocumentPrintRequest& r) {
        return PrintProposal(dm_, r.cf, r.tipo, r.cliFor, r.date, r.storedNumber, r.displayNumber);
    };
    const DocumentSaveResult r = SaveProposal(session_, options);
    // Ends a move still under way, so that the command bar is back if the editor stays open.
    if (moving_) showMovePanel(false);
    finishSave(r);
}

} // namespace quarvo
