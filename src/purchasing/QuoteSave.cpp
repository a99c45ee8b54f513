#include "purchasing/QuoteSave.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/records/OrderRecords.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"
#include "purchasing/QuoteSession.h"

namespace quarvo {

using docvalue::is;
using docvalue::S;

bool PrintQuoteByType(const DocumentOutputHooks& hooks, const records::TFTIPDOCRecord& type,
                      const DocumentPrintRequest& request) {
    const QString mode = type.TIPOSTAMPA.trimmed();
    const QString report = type.REPORT.trimmed();
    if (mode == QLatin1String("G") || mode == QLatin1String("P") || mode == QLatin1String("M")) {
        // Only the quote layout prints a quote; another layout name prints nothing.
        if (report != QLatin1String("PREV") || !hooks.printLayout) return true;
        return hooks.printLayout(report, request);
    }
    if (mode == QLatin1String("R")) return !hooks.printQuoteReport || hooks.printQuoteReport(report, request);
    return true;
}

namespace {

class Save : docsteps::DocumentSave<QuoteSession, QuoteSaveOptions, QuoteSaveResult> {
public:
    using DocumentSave::DocumentSave;

    QuoteSaveResult run();

private:
    bool print();
    // The work since the provisional commit undone: the quote as it was stored, the editor open.
    QuoteSaveResult backToStored();
    // The work undone and the editor closed as cancelled, after `message`.
    QuoteSaveResult failedAfterConfirmation(const QString& message);
    QString numbersText() const {
        return S(" NumFalso:") + (isNew_ ? s_.startNumber() : docNumber_) + S(" e NumVero:") + docNumber_;
    }
};

QuoteSaveResult Save::run() {
    // 1. the head, with its lines required
    if (!headValid()) return r_;
    // 2. the head as entered, committed under the number the quote has
    if (!s_.PostAndReopenHead().isEmpty()) {
        tell(S("FATAL ERROR:Errore inserimento testata"));
        return r_;
    }
    if (!passed(docsteps::CommitAndBegin(dm_))) return restart();
    // 4. the definitive number of a new quote; a stored one keeps its own
    if (!docsteps::TakeDocumentNumber(dm_, type_, isNew_, s_.field(S("N_DOCUMENTO")), docNumber_, true,
                                      teller()))
        return backToStored();
    // 5. the CONAI lines of a new quote
    if (isNew_ && is(type_.RIGACONAI, "S") && !s_.AppendConaiLines()) {
        tell(S("Errore inserimento dettagli descrittivi !"));
        return backToStored();
    }
    // 7. the printout, read under the number the rows are stored with
    const bool printed = print();
    // 8. the schedule of a new quote
    if (isNew_ && !is(type_.MOVISCAD, "N")) {
        const DataSet& head = s_.head();
        scheduleWith(head.decimal(S("TOT_DOCUMENTO")) - head.decimal(S("TOT_IMPONIBILE")));
    }
    // 9. the confirmation
    if (!printed) {
        tell(S("Stampa interrotta"));
        return backToStored();
    }
    askConfirmation();
    if (!answer_.confirmed) {
        warn(S("ATTENZIONE Documento non archiviato !\rristampare e convalidare la stampa."));
        return backToStored();
    }
    // 10. the lines of a new quote under the definitive number
    if (isNew_ && !archiveLinesWithStock(S("FDPREVC"), s_.field(S("N_DOCUMENTO"))))
        return failedAfterConfirmation(S("ERRORE NEI DETTAGLI\r") + numbersText());
    // 11. the head under its number, then the commit
    const QString headFailure = S("ERRORE in TESTATA!") + numbersText();
    if (!passed(docsteps::NumberHead(s_, docNumber_))) return failedAfterConfirmation(headFailure);
    records::TFTPREVCRecord stored;
    records::ReadFTPREVCRecord(s_.head().row(), stored);
    if (!passed(docsteps::Commit(dm_))) return failedAfterConfirmation(headFailure);
    markSaved();
    // 12. the mail; its failure leaves the quote saved
    if (answer_.mailMode != 0 && h_.dispatchQuoteMail) {
        wait(true, S("Invio E-Mail..."));
        const QString err =
            h_.dispatchQuoteMail(type_.CF.trimmed(), stored, answer_.address, answer_.mailMode);
        wait(false, QString());
        if (!err.isEmpty()) tell(err);
    }
    // 13. the schedule, in a transaction of its own
    (void)addSchedule(S("Passaggio in scadenzario avvenuto con errori, controllare ! ! !"));
    return r_;
}

bool Save::print() {
    const QString mode = type_.TIPOSTAMPA.trimmed();
    if (mode == QLatin1String("T")) {
        if (o_.printRequested) inform(S("Stampa in testo non implementata !"));
        return true;
    }
    DocumentPrintRequest request;
    request.cf = type_.CF.trimmed();
    request.tipo = s_.field(S("TIPO"));
    request.cliFor = s_.field(S("C_CLIFOR"));
    request.documentata = s_.field(S("DOCUMENTATA"));
    request.date = s_.head().date(S("D_DOCUMENTO"));
    request.storedNumber = s_.field(S("N_DOCUMENTO"));
    request.displayNumber = docNumber_;
    request.toPrinter = mode == QLatin1String("P");
    const bool waits = mode == QLatin1String("G") || mode == QLatin1String("P") || mode == QLatin1String("M");
    if (waits) wait(true, S("STAMPA.."));
    const bool printed = PrintQuoteByType(h_, type_, request);
    if (waits) wait(false, QString());
    return printed;
}

QuoteSaveResult Save::backToStored() {
    s_.RestartTransaction(isNew_ ? s_.startNumber() : QString());
    return r_;
}

QuoteSaveResult Save::failedAfterConfirmation(const QString& message) {
    tell(message);
    s_.RestartTransaction(isNew_ ? s_.startNumber() : QString());
    r_.outcome = QuoteSaveResult::Outcome::Cancelled;
    return r_;
}

} // namespace

QuoteSaveResult SaveQuote(QuoteSession& session, const QuoteSaveOptions& options,
                          const DocumentOutputHooks& hooks) {
    return docsteps::GuardedSave<QuoteSaveResult>(
        session, [&] { return Save(session, options, hooks).run(); }, true);
}

} // namespace quarvo
