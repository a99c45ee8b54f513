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

namespace {

class Save : docsteps::DocumentSave<PurchaseProposalSession, ProposalSaveOptions, DocumentSaveResult> {
public:
    using DocumentSave::DocumentSave;

    DocumentSaveResult run();

private:
    // The printout of the proposal as stored; false when it failed.
    bool print();
    // Back to the proposal as committed before the number: the editor stays open.
    DocumentSaveResult backToStored() {
        s_.RestartTransaction(isNew_ ? s_.startNumber() : QString());
        return r_;
    }
};

DocumentSaveResult Save::run() {
    // 1. validation
    if (!headValid()) return r_;
    // 2. the head as entered
    if (!s_.PostAndReopenHead().isEmpty()) {
        tell(S("FATAL ERROR:Errore inserimento testata"));
        return r_;
    }
    // 3. what was entered is kept; the rest runs in a new transaction
    if (!passed(docsteps::CommitAndBegin(dm_))) return restart();
    // 5. the number
    if (!docsteps::TakeDocumentNumber(dm_, type_, isNew_, s_.field(S("N_DOCUMENTO")), docNumber_, true))
        return backToStored();
    // 6. CONAI lines of a new proposal
    if (isNew_ && is(type_.RIGACONAI, "S")) {
        const int last = s_.highestLineNumber();
        if (!s_.AppendDescriptiveLine(last + 1, S(ConaiNoteLines[0])).isEmpty() ||
            !s_.AppendDescriptiveLine(last + 2, S(ConaiNoteLines[1])).isEmpty()) {
            tell(S("Errore inserimento dettagli descrittivi !"));
            return backToStored();
        }
    }
    // 8-10. print and confirmation
    const bool printed = print();
    if (isNew_ && !is(type_.MOVISCAD, "N")) {
        const DataSet& head = s_.head();
        scheduleWith(head.decimal(S("TOT_DOCUMENTO")) - head.decimal(S("TOT_IMPONIBILE")));
    }
    if (!printed) {
        tell(S("Stampa interrotta"));
        return backToStored();
    }
    if (!Messages::confirm(S("Stampa effettuata correttamente ?"))) {
        warn(S("ATTENZIONE Documento non archiviato !\rristampare e convalidare la stampa."));
        return backToStored();
    }
    // 11-12. a new proposal's lines under the definitive number
    if (isNew_ && !archiveLinesWithStock(S("FDPROPA"), s_.startNumber())) {
        tell(S("ERRORE NEI DETTAGLI\r NumFalso:") + s_.startNumber() + S(" e NumVero:") + docNumber_);
        s_.RestartTransaction(s_.startNumber());
        r_.outcome = DocumentSaveResult::Outcome::Cancelled;
        return r_;
    }
    // 13-14. the head under its number, then the commit
    if (!passed(docsteps::NumberHead(s_, docNumber_)) || !passed(docsteps::Commit(dm_))) {
        tell(S("ERRORE in TESTATA! NumFalso:") + s_.startNumber() + S(" e NumVero:") + docNumber_);
        s_.RestartTransaction(s_.startNumber());
        r_.outcome = DocumentSaveResult::Outcome::Cancelled;
        return r_;
    }
    markSaved();
    // 15. the schedule, in its own transaction; its failure only warns
    (void)addSchedule(S("Passaggio in scadenzario avvenuto con errori, controllare ! ! !"));
    return r_;
}

bool Save::print() {
    if (is(type_.TIPOSTAMPA, "T") && !o_.noPrint) {
        inform(S("Stampa in testo non implementata !"));
        return true;
    }
    if (type_.REPORT.trimmed() != QLatin1String("PREV") || !o_.print) return true;
    DocumentPrintRequest request;
    request.cf = type_.CF.trimmed();
    request.tipo = s_.field(S("TIPO"));
    request.cliFor = s_.field(S("C_CLIFOR"));
    request.documentata = s_.field(S("DOCUMENTATA"));
    request.date = s_.head().date(S("D_DOCUMENTO"));
    // The proposal is still stored under the number it had; it shows the definitive one.
    request.storedNumber = s_.field(S("N_DOCUMENTO"));
    request.displayNumber = docNumber_;
    request.toPrinter = is(type_.TIPOSTAMPA, "P");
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
