#include "purchasing/PurchaseProposalSave.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"
#include "purchasing/PurchaseProposalSession.h"

namespace quarvo {

using docvalue::is;
using docvalue::S;

bool AskProposalPrinted() {
    return Messages::confirm(S("Stampa effettuata correttamente ?"));
}

namespace {

class Save : public docsteps::NumberedSave<PurchaseProposalSession, ProposalSaveOptions, DocumentSaveResult> {
public:
    using NumberedSave::NumberedSave;

private:
    // The CONAI lines take the numbers after the highest one handed out in the edit.
    bool appendDescriptive(const DocumentLine& line) override {
        return s_.AppendDescriptiveLine(s_.highestLineNumber() + ++descriptive_, line.DescrEstesa).isEmpty();
    }
    // The printout of the proposal as stored; false when it failed.
    bool print() override;
    DocumentSaveResult archiveConfirmed() override;
    QString numbersText() const { return S(" NumFalso:") + s_.startNumber() + S(" e NumVero:") + docNumber_; }

    int descriptive_ = 0;
};

DocumentSaveResult Save::archiveConfirmed() {
    // a new proposal's lines under the definitive number
    if (isNew_ && !archiveLinesWithStock(S("FDPROPA"), s_.startNumber()))
        return cancelledAfterConfirmation(S("ERRORE NEI DETTAGLI\r") + numbersText(), s_.startNumber());
    // the head under its number, then the commit
    if (!passed(docsteps::NumberHead(s_, docNumber_)) || !passed(docsteps::Commit(dm_)))
        return cancelledAfterConfirmation(S("ERRORE in TESTATA!") + numbersText(), s_.startNumber());
    markSaved();
    // the schedule, in its own transaction; its failure only warns
    (void)addSchedule(S("Passaggio in scadenzario avvenuto con errori, controllare ! ! !"));
    return r_;
}

bool Save::print() {
    if (is(type_.TIPOSTAMPA, "T") && !o_.noPrint) {
        inform(S("Stampa in testo non implementata !"));
        return true;
    }
    if (type_.REPORT.trimmed() != QLatin1String("PREV") || !o_.print) return true;
    // The proposal is still stored under the number it had; it shows the definitive one.
    const DocumentPrintRequest request = storedPrintRequest();
    wait(true, S("Attendere stampa in corso...."));
    const bool printed = o_.print(request);
    wait(false, QString());
    return printed;
}

} // namespace

DocumentSaveResult SaveProposal(PurchaseProposalSession& session, const ProposalSaveOptions& options,
                                const DocumentOutputHooks& hooks) {
    return docsteps::GuardedSave<DocumentSaveResult>(session,
                                                     [&] { return Save(session, options, hooks).run(); });
}

} // namespace quarvo
