#include "documents/InvoiceSave.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/Numbering.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/records/DocumentRecords.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentTotals.h"
#include "documents/DocumentValues.h"
#include "documents/InvoiceSession.h"
#include "warehouse/StockPosting.h"

namespace quarvo {

using docvalue::is;
using docvalue::S;

namespace {

class Save : docsteps::DocumentSave<InvoiceSession, InvoiceSaveOptions, InvoiceSaveResult> {
public:
    using DocumentSave::DocumentSave;

    InvoiceSaveResult run();

private:
    InvoiceSaveResult saveModified();
    // The operator's answer on the printout; false (messages shown) when it is not confirmed.
    bool confirmed();
    bool preparePdfMail() const;
    bool counterAccountsSet();
    bool addAutomaticLines();
    // A descriptive line; false when refused, its message told (and kept in `error`).
    bool addText(const QString& text, QString& error);
    bool addText(const QString& text) {
        QString error;
        return addText(text, error);
    }
    bool print();
    // Steps that must all succeed together (new document): the definitive number before the
    // print, the notes, the stock and the totals after the confirmation.
    bool renumberLines();
    bool renumberHeadAndExtension();
    bool markNotes();
    bool noteInInvoice(const NoteKey& note);
    bool moveStock();
    bool storeTotals();
    void afterCommit(bool mailPdf);

    Decimal taxable_;
};

InvoiceSaveResult Save::run() {
    if (!headValid()) return r_;
    if (s_.counterAccountRequired() && !counterAccountsSet()) return r_;

    if (isNew_ && is(type_.TIPOSHORT, "FAT")) taxable_ = linesAmount();

    const QString err = s_.StoreHead();
    if (!err.isEmpty()) {
        tell(isNew_ ? S("FATAL ERROR:Errore inserimento testata:") + err : S("Errore interno open:") + err);
        return r_;
    }
    // Asked before the number is taken: no series stays held while the operator answers.
    if (isNew_ && is(type_.TIPOSHORT, "FAT")) proposeTransportCharge(taxable_, true);
    // A new document is committed under its provisional number: a later failure returns here.
    if (!commitProvisionalAndNumber()) return restart();
    if (isNew_ && !addAutomaticLines()) return restart();
    if (!partyChecked()) return restart();
    if (!isNew_) return saveModified();

    // A new document is printed under its definitive number, so that the printout, its PDF and
    // its print copies carry the number it keeps.
    if (!openArchive(S("INVOICE_ARCHIVE"), [this] { return renumberLines() && renumberHeadAndExtension(); }))
        return rekeyFailed();
    const bool mailPdf = preparePdfMail();
    if (!print() || !confirmed()) return backToProvisional();
    if (!(markNotes() && moveStock() && storeTotals() && commitArchive())) return archiveFailed();
    if (!commitStored()) return rekeyFailed();
    markSaved();
    afterCommit(mailPdf);
    return r_;
}

InvoiceSaveResult Save::saveModified() {
    const bool mailPdf = preparePdfMail();
    if (!print()) return restart();
    if (!confirmed()) return r_;
    if (!s_.StoreHead().isEmpty()) {
        tell(S("Errore in chiusura modifiche, operazione annullata !"));
        return restart();
    }
    if (!commitStored()) return restart();
    markSaved();
    afterCommit(mailPdf);
    return r_;
}

bool Save::confirmed() {
    askConfirmation();
    if (answer_.confirmed) return true;
    warn(S("01- ATTENZIONE Documento non archiviato !\rristampare e convalidare la stampa."));
    if (!isNew_)
        warn(S("03- ATTENZIONE modifiche non archiviate !\rristampare e convalidare la stampa."));
    else
        warn(S("02- ATTENZIONE documento non archiviato !\rristampare e convalidare la stampa."));
    return false;
}

// An invoice printed as a PDF (not the pro-forma) whose party wants it by mail.
bool Save::preparePdfMail() const {
    if (!h_.preparePdfMail || !is(type_.TIPOSTAMPA, "P") || !is(type_.REPORT, "FAT") ||
        is(type_.CODICE, "FPF"))
        return false;
    records::TFTESSRecord head;
    ReadFTESSRecord(s_.head().row(), head);
    return h_.preparePdfMail(type_, head);
}

bool Save::counterAccountsSet() {
    for (const db::Row& row : s_.lines().rows()) {
        if (!row.decimal(S("LIST_NETTO")).isZero() && row.integer(S("CONTROPARTITA")) == 0)
            return refused(docsteps::StepFailed(S("Attenzione !!! Contropartita per l'articolo :") +
                                                    row.text(S("CODART")).trimmed() + S(": non settata !!"),
                                                S("lines")));
    }
    return true;
}

bool Save::addText(const QString& text, QString& error) {
    DocumentLine line;
    line.IsArticolo = false;
    line.DescArt = text;
    line.DescrEstesa = text;
    return s_.AppendLine(line, tellingInto(error));
}

bool Save::addAutomaticLines() {
    const bool invoice = is(type_.TIPOSHORT, "FAT");
    const bool text = is(type_.TIPOSTAMPA, "T");
    if (invoice) {
        const QString error = addTransportLine(false);
        if (!error.isEmpty()) {
            tell(error);
            return false;
        }
    }
    if (invoice && text && is(type_.RIGACONAI, "S")) {
        if (!addConaiLines([this](const DocumentLine& line) { return addText(line.DescrEstesa); }, true))
            return false;
    }
    if (!addExemptionNotes([this](const QString& t, QString& error) { return addText(t, error); }))
        return false;
    if (!is(type_.NOTA, "N") && text && !addText(S("-Trattasi di ") + type_.DESCRIZIONE.trimmed() + S("-"))) {
        tell(S("Errore inserimento Riga Descrittiva per NOTE !"));
        return false;
    }
    return true;
}

bool Save::print() {
    // The totals are the calculator's whatever the layout, so that the head and the schedule
    // never keep the running totals of the import; a text printout gives its own.
    Printout p(dm_);
    preparePrint(p);
    if (is(type_.TIPOSTAMPA, "T") && !o_.noPrint) {
        if (!docsteps::SetTextTitle(p.request, type_)) {
            // Neither a delivery note nor an invoice: a note's type names itself.
            const bool note = is(type_.NOTA, "S");
            p.request.documentTitle = note ? type_.DESCRIZIONE.trimmed().left(30) : S(" ");
            if (note) p.request.documentKind = QLatin1Char('F');
        }
        printText(p, S("FA"));
    } else if (is(type_.REPORT, "FAT") && h_.printLayout) {
        p.request.totals = &p.calc;
        wait(true, S("STAMPA.."));
        p.failed = !h_.printLayout(is(type_.CODICE, "FPF") ? S("FPF") : S("FATTURA"), p.request);
        wait(false, QString());
    }
    // A failed printout is never taken for a good one.
    return docsteps::PrintWentOut(
        endPrint(p, isNew_ && !is(type_.MOVISCAD, "N") && !s_.field(S("CO_PAGAMENTO")).trimmed().isEmpty()),
        teller());
}

bool Save::markNotes() {
    for (const NoteKey& note : s_.sourceNotes()) {
        // A note none of whose lines reached the invoice stays open, to be invoiced later.
        if (!noteInInvoice(note)) continue;
        QString error;
        if (!MarkNoteInvoiced(dm_, note.tipo, s_.field(S("C_CLIFOR")), note.date, note.number, error)) {
            tell(S("Errore in documentazione:") + type_.DOCUMENTA.trimmed() + S(" ") + error);
            return false;
        }
    }
    return true;
}

// A line of the invoice came from the note (reference and other text lines of the import do not
// count), or the note has no open line left.
bool Save::noteInInvoice(const NoteKey& note) {
    db::Params params = key(docNumber_);
    params.insert(params.end(), {note.tipo.trimmed(), note.number.trimmed(), note.date, note.tipo.trimmed(),
                                 s_.field(S("C_CLIFOR")), note.date, note.number.trimmed()});
    try {
        const auto row = dm_.ReadOne(
            S("select (select count(*) from FDETS where ") + docsteps::DocumentKeySql() +
                S(" and TIPORD = ? and NU_DOCUMENTO = ? and DA_DOCUMENTO = ? and (RIGORD > 0 or "
                  "trim(CODART) <> '' or IMPORTO <> 0 or LIST_NETTO <> 0 or QTA <> 0)) as TAKEN, "
                  "(select count(*) from FDETS where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and "
                  "N_DOCUMENTO = ? and DOCUMENTATA = 'N') as OPEN_LINES from RDB$DATABASE"),
            params);
        return row && (row->integer(S("TAKEN")) > 0 || row->integer(S("OPEN_LINES")) == 0);
    } catch (const db::DbError& e) {
        tell(e.message());
        return false;
    }
}

bool Save::renumberLines() {
    return passed(docsteps::RenumberLines(dm_, S("N_DOCUMENTO = ?"), {docNumber_}, key(s_.startNumber())));
}

bool Save::moveStock() {
    if (!is(type_.MOVIMAG, "S")) return true;
    const int transNum = GetNextTransNum(dm_);
    if (transNum == -1) {
        tell(S("ERRORE GENERAZIONE MOVIMENTI:") + LastXtrError());
        return false;
    }
    std::vector<db::Row> lines;
    if (!passed(docsteps::ReadLines(dm_, S("PROGRESSIVO, CODART, QTA, CAUSALE"), key(docNumber_), lines)))
        return false;
    int rowCounter = 0;
    const QString headCausal = s_.field(S("CAUSALE")).trimmed().isEmpty() ? type_.CAUSALE.trimmed()
                                                                          : s_.field(S("CAUSALE")).trimmed();
    for (const db::Row& line : lines) {
        const QString article = line.text(S("CODART")).trimmed();
        const Decimal qty = line.decimal(S("QTA"));
        if (article.isEmpty() || qty.isZero()) continue;
        const QString causal = line.text(S("CAUSALE")).trimmed();
        ++rowCounter;
        if (!PostStockMovement(dm_, transNum, rowCounter, s_.field(S("TIPO")), docNumber_,
                               s_.head().date(S("D_DOCUMENTO")),
                               static_cast<int>(line.integer(S("PROGRESSIVO"))), s_.field(S("C_CLIFOR")),
                               article, causal.isEmpty() ? headCausal : causal, qty))
            return false;
    }
    return true;
}

bool Save::storeTotals() {
    const QString err = s_.StoreHead();
    if (err.isEmpty()) return true;
    tell(err);
    return false;
}

bool Save::renumberHeadAndExtension() {
    const QString start = s_.startNumber();
    const QString err = dm_.ExecSql(
        S("Errore in aggiornamento Info e-fatture!"),
        S("update FTESS_DEXT set N_DOCUMENTO = ? where N_DOCUMENTO = ? and "
          "C_CLIFOR = ? and TIPO = ? and D_DOCUMENTO = ?"),
        {docNumber_, start, s_.field(S("C_CLIFOR")), s_.field(S("TIPO")), s_.head().date(S("D_DOCUMENTO"))});
    if (!err.isEmpty()) {
        tell(S("Errore in aggiornamento Info e-fatture!"));
        return false;
    }
    s_.setField(S("N_DOCUMENTO"), docNumber_);
    const QString headErr = s_.StoreHead();
    if (!headErr.isEmpty()) {
        tell(headErr);
        return false;
    }
    return true;
}

void Save::afterCommit(bool mailPdf) {
    // The PDF of the printout mailed at once, once the invoice is committed under its number.
    if (mailPdf && h_.mailPdf) {
        const QString err = h_.mailPdf(type_, head_);
        if (!err.isEmpty()) warn(S("Invio E-Mail non riuscito: ") + err);
    }
    const bool scheduleOk = addSchedule(S("Passaggio in scadenzario avvenuto con errori, controllare !!!"));
    // A failed schedule leaves the invoice saved and not mailed.
    if (scheduleOk) docsteps::MailDocument(h_, o_.showWait, type_, head_, answer_, teller());
}

} // namespace

bool MarkNoteInvoiced(DataModule& dm, const QString& tipo, const QString& party, const QDate& date,
                      const QString& number, QString& error) {
    error.clear();
    db::Transaction* tx = dm.transaction();
    if (!tx) {
        error = S("nessuna transazione aperta");
        return false;
    }
    const db::Params key{tipo, party, date, number};
    try {
        // Conditional: the note must still be open in this transaction's view; a note another
        // workstation invoiced meanwhile matches no row (or conflicts) and refuses the save.
        const qint64 heads =
            dm.DB1().execute(*tx,
                             S("update FTESS set DOCUMENTATA = 'S' where TIPO = ? and C_CLIFOR = ? "
                               "and D_DOCUMENTO = ? and N_DOCUMENTO = ? and DOCUMENTATA = 'N'"),
                             key);
        if (heads != 1) {
            error = S("bolla ") + number.trimmed() + QStringLiteral(" già documentata");
            return false;
        }
        dm.DB1().execute(*tx,
                         S("update FDETS set DOCUMENTATA = 'S' where TIPO = ? and C_CLIFOR = ? and "
                           "D_DOCUMENTO = ? and N_DOCUMENTO = ? and DOCUMENTATA = 'N'"),
                         key);
    } catch (const db::DbError& e) {
        error = e.message();
        return false;
    }
    return true;
}

InvoiceSaveResult SaveInvoice(InvoiceSession& session, const InvoiceSaveOptions& options,
                              const DocumentOutputHooks& hooks) {
    return docsteps::GuardedSave<InvoiceSaveResult>(
        session, [&] { return Save(session, options, hooks).run(); }, true);
}

} // namespace quarvo
