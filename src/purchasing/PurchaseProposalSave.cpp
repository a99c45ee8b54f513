#include "purchasing/PurchaseProposalSave.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"
#include "documents/PurchasedArticles.h"
#include "purchasing/PurchaseProposalSession.h"
#include "warehouse/StockPosting.h"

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
    // The lines and head under the definitive number, with their movements and register updates.
    bool archiveLines();
    // Back to the proposal as committed before the number: the editor stays open.
    DocumentSaveResult backToStored() {
        s_.RestartTransaction(isNew_ ? s_.startNumber() : QString());
        return r_;
    }
    db::Params linesKey(const QString& number) const {
        return {s_.field(S("TIPO")), s_.field(S("C_CLIFOR")), s_.head().date(S("D_DOCUMENTO")), number};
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
        if (!s_.AppendDescriptiveLine(last + 1, S("-- CONTRIBUTO CONAI ASSOLTO --")).isEmpty() ||
            !s_.AppendDescriptiveLine(last + 2, S("-- OVE DOVUTO --")).isEmpty()) {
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
    if (isNew_ && !archiveLines()) {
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

bool Save::archiveLines() {
    const bool moves = is(type_.MOVIMAG, "S");
    int transNum = 0;
    if (moves) {
        transNum = GetNextTransNum(dm_);
        if (transNum == -1) {
            tell(S("ERRORE GENERAZIONE MOVIMENTI:") + LastXtrError());
            return false;
        }
    }
    const db::Params provisional = linesKey(s_.startNumber());
    db::Params params{docNumber_, QVariant::fromValue(Decimal(transNum))};
    params.insert(params.end(), provisional.begin(), provisional.end());
    const QString err = dm_.ExecSql(S("Rinumerazione righe"),
                                    S("update FDPROPA set N_DOCUMENTO = ?, MOVITRANS = ? where TIPO = ? and "
                                      "C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                                    params);
    if (!err.isEmpty()) {
        tell(err);
        return false;
    }
    // A type that moves no stock updates no register either.
    if (!moves) return true;
    std::vector<db::Row> lines;
    try {
        lines =
            dm_.ReadRows(S("select PROGRESSIVO, CODART, DESCART, QTA, IMPORTO, CAUSALE from FDPROPA where "
                           "TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? "
                           "order by PROGRESSIVO"),
                         linesKey(docNumber_));
    } catch (const db::DbError& e) {
        tell(e.message());
        return false;
    }
    const bool register_ = is(type_.AGGIORNAVENDUTO, "S");
    const QString party = s_.field(S("C_CLIFOR"));
    const QDate date = s_.head().date(S("D_DOCUMENTO"));
    int counter = 0;
    for (const db::Row& line : lines) {
        const QString article = line.text(S("CODART")).trimmed();
        const Decimal qty = line.decimal(S("QTA"));
        if (article.isEmpty() || qty.isZero()) continue;
        ++counter;
        if (!PostStockMovement(dm_, transNum, counter, s_.field(S("TIPO")), docNumber_, date,
                               static_cast<int>(line.integer(S("PROGRESSIVO"))), party, article,
                               line.text(S("CAUSALE")).trimmed(), qty))
            return false;
        // The register is a statistic: its failure is shown and the save goes on.
        if (register_)
            (void)UpdateVenduto(dm_, party, article, line.text(S("DESCART")).trimmed(),
                                Decimal::divide(line.decimal(S("IMPORTO")), qty, 6), qty, date);
    }
    return true;
}

} // namespace

DocumentSaveResult SaveProposal(PurchaseProposalSession& session, const ProposalSaveOptions& options,
                                const DocumentOutputHooks& hooks) {
    return docsteps::GuardedSave<DocumentSaveResult>(session,
                                                     [&] { return Save(session, options, hooks).run(); });
}

} // namespace quarvo
