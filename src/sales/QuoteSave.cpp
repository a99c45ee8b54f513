#include "sales/QuoteSave.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/records/OrderRecords.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"
#include "sales/QuoteSession.h"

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

class Save : public docsteps::NumberedSave<QuoteSession, QuoteSaveOptions, QuoteSaveResult> {
public:
    using NumberedSave::NumberedSave;

private:
    bool appendDescriptive(const DocumentLine& line) override { return s_.AppendDescriptiveLine(line); }
    bool print() override;
    QuoteSaveResult archiveConfirmed() override;
    // The work undone and the editor closed as cancelled, after `message`.
    QuoteSaveResult failedAfterConfirmation(const QString& message) {
        return cancelledAfterConfirmation(message, isNew_ ? s_.startNumber() : QString());
    }
    QString numbersText() const {
        return S(" NumFalso:") + (isNew_ ? s_.startNumber() : docNumber_) + S(" e NumVero:") + docNumber_;
    }
};

QuoteSaveResult Save::archiveConfirmed() {
    // the lines of a new quote under the definitive number
    if (isNew_ && !archiveLinesWithStock(S("FDPREVC"), s_.field(S("N_DOCUMENTO"))))
        return failedAfterConfirmation(S("ERRORE NEI DETTAGLI\r") + numbersText());
    // the head under its number, then the commit
    const QString headFailure = S("ERRORE in TESTATA!") + numbersText();
    if (!passed(docsteps::NumberHead(s_, docNumber_))) return failedAfterConfirmation(headFailure);
    records::TFTPREVCRecord stored;
    records::ReadFTPREVCRecord(s_.head().row(), stored);
    if (!passed(docsteps::Commit(dm_))) return failedAfterConfirmation(headFailure);
    markSaved();
    // the mail, whose failure leaves the quote saved; the schedule, in a transaction of its own
    mailStored(h_.dispatchQuoteMail, stored);
    (void)addSchedule(S("Passaggio in scadenzario avvenuto con errori, controllare ! ! !"));
    return r_;
}

bool Save::print() {
    const QString mode = type_.TIPOSTAMPA.trimmed();
    if (mode == QLatin1String("T")) {
        if (o_.printRequested) inform(S("Stampa in testo non implementata !"));
        return true;
    }
    // Read under the number the rows are stored with.
    const DocumentPrintRequest request = storedPrintRequest();
    const bool waits = mode == QLatin1String("G") || mode == QLatin1String("P") || mode == QLatin1String("M");
    if (waits) wait(true, S("STAMPA.."));
    const bool printed = PrintQuoteByType(h_, type_, request);
    if (waits) wait(false, QString());
    return printed;
}

} // namespace

QuoteSaveResult SaveQuote(QuoteSession& session, const QuoteSaveOptions& options,
                          const DocumentOutputHooks& hooks) {
    return docsteps::GuardedSave<QuoteSaveResult>(
        session, [&] { return Save(session, options, hooks).run(); }, true);
}

} // namespace quarvo
