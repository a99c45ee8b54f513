/*
 * Holds one invoice or credit or debit note while it is edited: its head, its lines, its e-invoice
 * extension and the delivery notes taken into it. StartNew or StartExisting resets the
 * per-document state and opens the head; later calls work on that head and on the lines dataset.
 * Storing the head reloads it through loadExistingHead, which rebuilds the caption, the
 * delivery-note gate and the line counter. The flags for a sent document, a finished e-invoice
 * dialog and a valid party decide which entries are open. Database errors are mostly shown or
 * returned as text here instead of being thrown to the caller.
 */
#include "documents/InvoiceSession.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DataSetHelpers.h"
#include "app/data/DocumentTypes.h"
#include "app/data/Numbering.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"
#include "documents/EInvoiceData.h"
#include "documents/NewLineDefaults.h"
#include "partners/PartnerLookups.h"
#include "partners/PartnerSave.h"

namespace quarvo {

using docvalue::dec;
using docvalue::is;
using docvalue::S;

namespace {

// One line of the document.
const QString LineKeySql = docsteps::DocumentKeySql() + S(" and PROGRESSIVO = ?");

// The texts are matched to the checks by position, so a text added, removed or moved here shifts
// the messages after it.
const ExpenseCheckTexts InvoiceExpenseTexts{
    S("Tipo Spesa esente richiesto"),
    S("Codice esenzione richiesto"),
    S("Codice esenzione errato"),
    S("Tipo spese soggette richiesto"),
    S("Valorizzare l'aliquota per le spese soggette"),
    S("Errore conversione aliquota per spese soggette"),
    S("Aliquota per spese soggette = 0 "),
    S("Codice spese soggette richiesto"),
    S("Codice spese soggette errato"),
};

} // namespace

// The session appends, changes and deletes its lines through the lines dataset, so that each
// write touches one row and the lines are not read again after it.
InvoiceSession::InvoiceSession(DataModule& dm) : DocumentSession(dm, true), stock_(dm) {}

// ---- the type ----

bool InvoiceSession::isNote() const {
    return is(type_.TIPOSHORT, "NOT");
}

bool InvoiceSession::articleButtonEnabled() const {
    // A document already sent keeps its lines: no article entry at all.
    if (hasEInvoice_) return false;
    // Notes are let through before the supplier test, so a note on a supplier type still takes
    // articles while a supplier invoice does not.
    if (isNote()) return true;
    return !is(type_.CF, "F");
}

bool InvoiceSession::deliveryNotesButtonEnabled() const {
    // These refusals hold in both modes. The gate below is consulted only after them, so a
    // deferred SDI type cannot reopen the button for a sent document or a note.
    if (hasEInvoice_ || isNote() || is(type_.MENU, "NO") || !headLoaded()) return false;
    // Once the SDI type is known only a deferred invoice takes delivery notes.
    if (mode_ == Mode::Modify || eInvoiceDialogRan_) return deferredGate_;
    // A new document whose e-invoice dialog has not run has no chosen SDI type to judge by, so the
    // notes stay available until ApplyEInvoiceData sets the gate.
    return true;
}

bool InvoiceSession::eInvoiceButtonEnabled() const {
    if (hasEInvoice_ || !headLoaded() || !isCustomerType()) return false;
    // For a new document the party must have been found first, because the data are stored under
    // its code. Once the dialog has run it can be opened again.
    return mode_ == Mode::Modify || eInvoiceDialogRan_ || partyValid_;
}

bool InvoiceSession::stampDutyShown() const {
    const QString report = type_.REPORT.trimmed();
    if (report == QLatin1String("FAT")) return true;
    // An accompanying invoice shows the stamp duty, but a type with the same report whose short
    // type is BOL does not.
    return report == QLatin1String("FATTACC") && !is(type_.TIPOSHORT, "BOL");
}

// ---- entry ----

void InvoiceSession::applyInvoiceTypeState() {
    // Clears what belongs to the previous document, so that a reused session carries over no
    // notes, header values or stock transaction. hasEInvoice_ is left out on purpose of order:
    // both Start methods set it themselves.
    applyTypeState();
    partyLocked_ = false;
    partyValid_ = false;
    deferredGate_ = false;
    eInvoiceData_ = EmptyEInvoiceExtension();
    eInvoiceDataEdited_ = 0;
    eInvoiceDialogRan_ = false;
    sourceNotes_.clear();
    headerValues_ = {};
    stock_.Reset();
}

bool InvoiceSession::StartNew(const records::TFTIPDOCRecord& type) {
    beginNew(type);
    hasEInvoice_ = false;
    applyInvoiceTypeState();
    caption_ = type_.CODICE.trimmed() + S(" - ") + type_.DESCRIZIONE.trimmed();
    // The type state is already in place here, and the head is opened only once a number was
    // obtained. On false no new head has been opened.
    if (!drawProvisionalNumber()) return false;
    openHeadForInsert();
    return true;
}

bool InvoiceSession::StartExisting(const InvoiceKey& key, bool ownTransaction) {
    if (!beginExisting(key, ownTransaction)) return false;
    applyInvoiceTypeState();
    caption_ = S("Modifica ") + type_.CODICE.trimmed() + S(" - ") + type_.DESCRIZIONE.trimmed();
    // Looked up for every entry: a document sent to the exchange system stays as it was sent.
    const std::optional<bool> sent = EInvoiceSent(dm_, key);
    // An unanswered query refuses the entry just as a failed edit start does: without knowing
    // whether the document was sent, it could be opened as changeable by mistake.
    if (!sent || !beginOwnEdit()) return false;
    // Set before the head is loaded, because loading validates the head, and that can write the
    // discount through setField, which must already know that the document is frozen.
    hasEInvoice_ = *sent;
    loadExistingHead();
    return true;
}

QString InvoiceSession::StoreHead() {
    try {
        // The head is posted and then read back, so the fields and displays afterwards are those
        // of the stored row. An empty result means that both steps went through; the save treats
        // any text as a failure.
        postHead();
        loadExistingHead();
        return headError_;
    } catch (const db::DbError& e) {
        return e.message();
    }
}

void InvoiceSession::RestartTransaction(const QString& number) {
    // A session working inside a caller's transaction leaves it alone; only one that opened its
    // own rolls back and begins again.
    if (ownTransaction_) editTransaction_ = docsteps::Shown(docsteps::RollbackAndBegin(dm_));
    if (!number.isEmpty()) key_.number = number;
    // The head as last stored (a new document: under its provisional number).
    if (head_.isOpen() && head_.state() != DataSet::State::Insert) loadExistingHead();
    // After a reload the counter already equals the last line number. The maximum matters when the
    // head was not reloaded: with the counter at 7 and 5 as the last line it stays 7, so numbers
    // already given out are not used again.
    lineCounter_ = std::max(lineCounter_, lastLineNumber());
}

void InvoiceSession::openHeadForInsert() {
    if (!openNewHead()) return;
    setConaiNotes(true);
    rules_.setDisplay(headbox::StampDutyText, QString());
}

void InvoiceSession::loadExistingHead() {
    // Runs on entry, after each successful post in StoreHead and after a restart, so what follows
    // must bear being repeated on the same document.
    if (!openStoredHead()) return;
    refreshCaption();
    updateDeliveryNoteGate();
    // The result is dropped: the call is wanted for the displays and party data that the checks
    // refresh. Lines are left out, since a document without any must still load.
    ValidateHead(false, false);
    if (isCustomerType()) {
        rules_.ReadExemption(key_.cliFor, key_.date);
        // Follows ReadExemption because the lock depends on the exemption just read for this party
        // and date.
        rules_.LockExpensesForExemption();
    }
    lineCounter_ = lastLineNumber();
}

void InvoiceSession::refreshCaption() {
    const int number = static_cast<int>(head_.integer(S("RIF_REGF")));
    // Without an SDI type the caption set by the Start method stays as it is.
    if (number <= 0) return;
    try {
        if (const auto sdi = FindEInvoiceDocType(dm_, number, head_.date(S("D_DOCUMENTO"))))
            caption_ = type_.CODICE.trimmed() + S(" - ") + type_.DESCRIZIONE.trimmed() + S("  --  ") +
                       sdi->code + S(" ") + sdi->description;
    } catch (const db::DbError&) {
        // The caption is only informative, so a failed lookup is shown and the document stays open
        // with its former caption.
        Messages::error(S("Tabella tipologie documento SDI non disponibile"));
    }
}

void InvoiceSession::updateDeliveryNoteGate() {
    const int number = static_cast<int>(head_.integer(S("RIF_REGF")));
    // The type is looked up as of the document date, so the gate has to be worked out again when
    // either the type or the date changes.
    deferredGate_ = number > 0 && IsDeferredTpDocumento(dm_, number, head_.date(S("D_DOCUMENTO")));
}

// ---- datasets ----

void InvoiceSession::setField(const QString& column, const QVariant& value) {
    // On a sent document the write is dropped without a message, so callers cannot tell from here
    // that nothing changed. This covers indirect writes too, such as the total set by
    // RefreshTaxableTotal.
    if (hasEInvoice_ && !head_.isEmpty() && head_.state() == DataSet::State::Edit) return;
    rules_.setField(column, value);
}

// ---- party, payment, stamp duty ----

bool InvoiceSession::PartyChanged() {
    const auto r = rules_.PartyChanged(Clock::today(), partyDiscountKind_);
    if (!r.found) return false;
    // Only a real change of party brings in the payment's discount. ValidateHead calls this on
    // every load, and an unconditional write would replace a discount stored with the document.
    if (r.changed && isCustomerType())
        setField(S("SCONTO"), dec(rules_.PaymentDiscount(bank_->party().PAGAMENTO)));
    return true;
}

bool InvoiceSession::PartyLeft() {
    const bool ok = PartyChanged();
    // True is returned only for a new document, to a found customer whose e-invoice data have not
    // been given yet. In Modify the party is still checked above, but the answer is false.
    if (mode_ != Mode::New) return false;
    partyValid_ = ok;
    return ok && isCustomerType() && !eInvoiceDialogRan_;
}

void InvoiceSession::PaymentPicked(const std::optional<QString>& code) {
    // A cancelled pick leaves the payment and its discount as they were.
    if (!code) return;
    setField(S("CO_PAGAMENTO"), code->trimmed());
    // The answer is not used here; ValidateHead repeats the check and reports a wrong payment.
    rules_.CheckPayment();
    setField(S("SCONTO"), dec(rules_.PaymentDiscount(*code)));
}

bool InvoiceSession::StampDutyLeft(QString& message) {
    return rules_.StampDutyLeft(message);
}

// ---- e-invoice data ----

std::optional<EInvoiceDialogInput> EInvoiceInputOfHead(DocumentSession& session, int edited, bool readOnly,
                                                       QString (*dateText)(const QDate&)) {
    DataModule& dm = session.dataModule();
    const DataSet& head = session.head();
    // Supplier documents and sessions without a head row have no e-invoice data, and the empty
    // result tells the caller not to open the dialog.
    if (!session.isCustomerType() || !head.isOpen() || head.isEmpty()) return std::nullopt;
    EInvoiceDialogInput in;
    const QString party = session.field(S("C_CLIFOR"));
    const QDate date = head.date(S("D_DOCUMENTO"));
    // Starts as an empty extension keyed from the head and is replaced whole if a stored row is
    // found, so a document without one still gets a record with a usable key.
    records::TFTESS_DEXTRecord r = EmptyEInvoiceExtension();
    r.tipo = session.field(S("TIPO"));
    r.c_clifor = party;
    r.d_documento = QDateTime(date, QTime(0, 0));
    r.n_documento = session.field(S("N_DOCUMENTO"));
    r.coddest = session.field(S("L_DESTINAZIONE"));
    try {
        if (const auto fe = customers::GetFanacFe(dm, party)) {
            in.recipientCode = fe->recipientCode.trimmed();
            in.certifiedMail = fe->certifiedMail.trimmed();
        }
        if (const auto stored = ReadEInvoiceExtension(dm, r.tipo, party, date, r.n_documento, r.coddest))
            r = *stored;
    } catch (const db::DbError& e) {
        // The dialog input is still built after this error, with whatever was read before it.
        Messages::error(e.message());
    }
    in.documentDestination = session.field(S("L_DESTINAZIONE"));
    in.record = r;
    in.partyCode = party;
    in.partyName = session.display(headbox::PartyName);
    in.documentDate = date;
    in.editorMode = static_cast<int>(session.mode());
    in.edited = edited;
    in.readOnly = readOnly;
    // The type stored in the head comes first. For example, a new document with 0 here takes
    // TIPDOC_IVA from its document type, while one with a positive number keeps it; in Modify a 0
    // stays and leaves the SDI code blank.
    int number = static_cast<int>(head.integer(S("RIF_REGF")));
    // A new document without an SDI type yet starts from the one its document type names.
    if (session.mode() != DocumentSession::Mode::Modify && number <= 0)
        number = static_cast<int>(session.type().TIPDOC_IVA);
    try {
        if (const auto sdi = number > 0 ? FindEInvoiceDocType(dm, number, date) : std::nullopt)
            in.sdiCode = sdi->code;
    } catch (const db::DbError&) {
        Messages::error(S("Tabella tipologie documento SDI non disponibile"));
    }
    in.caption = S("Cliente: ") + in.partyCode + S(" Documento: ") + session.field(S("TIPO")) + S(" ") +
                 dateText(in.documentDate) + S(" ") + session.field(S("N_DOCUMENTO"));
    return in;
}

std::optional<bool> EInvoiceSent(DataModule& dm, const DocumentEditKey& key) {
    try {
        return HasFattFe(dm, key.tipo, key.cliFor, key.documentata, key.number, key.date);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        // Kept apart from false: an empty answer means the query failed, and StartExisting then
        // refuses to open the document.
        return std::nullopt;
    }
}

bool StoreEInvoiceData(DocumentSession& session, const EInvoiceDialogResult& result) {
    DataModule& dm = session.dataModule();
    int number = 0;
    // A code that cannot be parsed leaves the type and its date in the head untouched, but the
    // customer's data and the extension are stored all the same. The return value speaks only of
    // the code; an extension error is shown, not returned.
    const bool typed = ParseSdiTipoDocCode(result.sdiCode.trimmed(), number);
    if (typed) {
        session.setField(S("RIF_REGF"), number);
        session.setField(S("DAT_REGF"), session.head().date(S("D_DOCUMENTO")));
    }
    customers::AggiornaFANAC_FE(dm, session.field(S("C_CLIFOR")), result.recipientCode, result.certifiedMail);
    const QString err = AggiornaFTESS_DEXT(dm, result.record);
    if (!err.trimmed().isEmpty()) Messages::error(err);
    return typed;
}

std::optional<EInvoiceDialogInput> InvoiceSession::PrepareEInvoiceData() {
    auto in = EInvoiceInputOfHead(*this, eInvoiceDataEdited_, hasEInvoice_, DateToSqlText);
    // Brings the caption in line with the SDI type now in the head before the dialog is shown.
    if (in && mode_ == Mode::Modify) refreshCaption();
    return in;
}

void InvoiceSession::ApplyEInvoiceData(const EInvoiceDialogResult& result) {
    if (hasEInvoice_) return;
    if (StoreEInvoiceData(*this, result)) refreshCaption();
    eInvoiceData_ = result.record;
    eInvoiceDataEdited_ = result.edited;
    // From here the delivery-note button of a new document follows deferredGate_, which is why the
    // gate is computed next.
    eInvoiceDialogRan_ = true;
    const int stored = static_cast<int>(head_.integer(S("RIF_REGF")));
    // DAT_REGF was set to the document date by StoreEInvoiceData if the code was parsed; otherwise
    // type and date are those the head already had.
    deferredGate_ = stored > 0 && IsDeferredTpDocumento(dm_, stored, head_.date(S("DAT_REGF")));
    // Once the e-invoice data are given the party cannot change.
    partyLocked_ = true;
}

void InvoiceSession::DateChanged(const QDate& date) {
    // A date that cannot be meant is never taken (nor the extension moved to it).
    if (!headLoaded() || hasEInvoice_ || !IsDocumentDate(date)) return;
    // Taken before the head changes, because the stored extension can only be found and deleted
    // under the old date.
    const QDate old = head_.date(S("D_DOCUMENTO"));
    setField(S("D_DOCUMENTO"), date);
    // The SDI type's date goes along with the document date, but only where a type is set.
    if (head_.integer(S("RIF_REGF")) > 0) setField(S("DAT_REGF"), date);
    // Also protects the extension: with equal dates the delete below would remove the very row
    // just written.
    if (old == date) return;
    // The extension row goes with the document: stored under the new date and no longer
    // under the old one. Before the dialog a new document has no row to move.
    std::optional<records::TFTESS_DEXTRecord> row;
    // After the dialog the copy in memory is the current one. Otherwise a document being modified
    // reads its row with the old date, since the head already holds the new one.
    if (eInvoiceDialogRan_) {
        row = eInvoiceData_;
    } else if (mode_ == Mode::Modify) {
        try {
            row = ReadEInvoiceExtension(dm_, field(S("TIPO")), field(S("C_CLIFOR")), old,
                                        field(S("N_DOCUMENTO")), field(S("L_DESTINAZIONE")));
        } catch (const db::DbError& e) {
            Messages::error(e.message());
        }
    }
    if (row) {
        row->d_documento = QDateTime(date, QTime(0, 0));
        // The new row is written first and the old one deleted only if that succeeded, so a failed
        // write leaves the old row in place.
        QString err = AggiornaFTESS_DEXT(dm_, *row);
        if (err.trimmed().isEmpty())
            err = dm_.ExecSql(
                S("Errore"),
                S("delete from FTESS_DEXT where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and "
                  "N_DOCUMENTO = ? and CODDEST = ?"),
                {row->tipo.trimmed(), row->c_clifor.trimmed(), old, row->n_documento.trimmed(),
                 row->coddest.trimmed()});
        if (!err.trimmed().isEmpty()) Messages::error(err);
        // The kept copy takes the new date too, since the next change of date starts from it.
        if (eInvoiceDialogRan_) eInvoiceData_ = *row;
    }
    const int number = static_cast<int>(head_.integer(S("RIF_REGF")));
    if (number > 0) deferredGate_ = IsDeferredTpDocumento(dm_, number, date);
}

// ---- delivery notes ----

OpenNotesQuery InvoiceSession::OpenNotes() const {
    OpenNotesQuery q;
    q.party = field(S("C_CLIFOR"));
    q.sourceTypes = SourceTypes(type_);
    // The notes already taken go with the query so that the same note is not offered twice.
    q.excluded = sourceNotes_;
    return q;
}

// ---- lines ----

bool InvoiceSession::isDeferredInvoice() const {
    // Worked out afresh from the head instead of using deferredGate_. A new document gives false
    // here whatever its type.
    if (mode_ != Mode::Modify || !head_.isOpen() || head_.isEmpty()) return false;
    const int number = static_cast<int>(head_.integer(S("RIF_REGF")));
    return number > 0 && IsDeferredTpDocumento(dm_, number, head_.date(S("D_DOCUMENTO")));
}

bool InvoiceSession::movesStock() const {
    // A new document's stock is posted by the save from its final lines. The save of a modified
    // one posts none, so its added lines must move stock as they are appended; posting in both
    // places would count them twice.
    return mode_ == Mode::Modify && is(type_.MOVIMAG, "S") && !isDeferredInvoice();
}

bool InvoiceSession::LineChangeAllowed(int index, bool deletion, QString& message) {
    message.clear();
    // New documents and indexes outside the list are not restricted. WriteBackLine and DeleteLine
    // do not ask this method themselves, so the caller has to ask it first.
    if (mode_ != Mode::Modify || index < 0 || index >= lines_.recordCount()) return true;
    const db::Row& row = lines_.rows().at(static_cast<size_t>(index));
    const QString code = row.text(S("CODART")).trimmed();
    const bool deferred = isDeferredInvoice();
    // A line without an article code is descriptive. A protected reference line is refused with an
    // empty message, so callers must go by the return value and not by the text.
    if (code.isEmpty()) {
        // The reference lines of the notes stay as the import wrote them.
        return !(deferred && row.text(S("DESCART")).startsWith(S(">DDT")));
    }
    // Lines with an article are held only where stock is involved: on a deferred invoice or on a
    // type that moves stock.
    if (!deferred && !is(type_.MOVIMAG, "S")) return true;
    std::optional<QString> kind;
    try {
        kind = GetProduzPropria(dm_, code);
    } catch (const db::DbError& e) {
        message = e.message();
        return false;
    }
    // Articles of kind D count as descriptive and may be changed. An article with no kind found is
    // refused like any other.
    if (kind && kind->trimmed() == QLatin1String("D")) return true;
    if (deferred)
        message = deletion
                      ? S(" >> Fattura differita \r\n\r\n E' possibile cancellare solo righe descrittive!! ")
                      : S(" >> Fattura differita \r\n\r\n E' possibile modificare solo righe descrittive!! ");
    else
        message = deletion
                      ? S(" >> Fattura diretta \r\n\r\n E' possibile cancellare solo righe descrittive!! ")
                      : S(" >> Fattura diretta: \r\n\r\n E' possibile modificare solo righe descrittive!! ");
    return false;
}

DocumentLine InvoiceSession::LineRecord(int index) const {
    // An index outside the list gives an empty line instead of an error.
    if (index < 0 || index >= lines_.recordCount()) return DocumentLine{};
    return LineFromRow(lines_.rows().at(static_cast<size_t>(index)));
}

bool InvoiceSession::AppendLine(const DocumentLine& line, const Tell& tell) {
    if (!head_.isOpen()) return false;
    // Checked before the scope opens and a line number is drawn, so a refused text touches
    // nothing.
    if (const QString tooLong = LineDescriptionError(line); !tooLong.isEmpty()) {
        TellOrShow(tell, tooLong);
        return false;
    }
    if (!lines_.isOpen()) RefreshLines();
    // RefreshLines may leave the dataset closed, hence the second test.
    if (!lines_.isOpen()) return false;
    // Covers the line, its stock movement and the movement number written back to it: either all
    // three stay or none does.
    AllOrNothingScope scope(dm_, S("INV_STORE_LINE"));
    if (!scope.ok()) {
        TellOrShow(tell, scope.error());
        return false;
    }
    const int number = NextLineNumber();
    // Text lines, lines without an article code and zero quantities move nothing.
    const bool stock =
        movesStock() && line.IsArticolo && !line.CodArt.trimmed().isEmpty() && !line.Qta.isZero();
    LineValues v = lineKey(number);
    // Key values come first, then the defaults and head values; FillNewLineRow then lays the typed
    // line over the row together with the exemption rules.
    LineValues typed = NewLineDefaults(S("FDETS"), NoOrderMark::Number, EntryTime::Now);
    SetLineHead(typed, field(S("CAUSALE")), startNumber_);
    v.insert(v.end(), typed.begin(), typed.end());
    // A new descriptive line is stored without the blanks around its text.
    DocumentLine stored = line;
    stored.DescrEstesa = line.IsArticolo ? StoredExtendedDescription(line) : line.DescrEstesa.trimmed();
    bool ok = true;
    try {
        lines_.last();
        lines_.insert();
        FillNewLineRow(lines_, v, &rules_, &stored);
        postLine();
    } catch (const db::DbError& e) {
        // Leaves insert state before anything else, so that the dataset can be read again below.
        if (lines_.state() == DataSet::State::Insert) lines_.cancel();
        TellOrShow(tell, e.message());
        ok = false;
    }
    // An article added to a stock-moving direct invoice moves stock as a delivery note's does.
    if (ok && stock)
        ok = stock_.Post(field(S("TIPO")), field(S("N_DOCUMENTO")), head_.date(S("D_DOCUMENTO")), number,
                         field(S("C_CLIFOR")), line.CodArt.trimmed(), field(S("CAUSALE")), line.Qta);
    // The transaction number is known only after the movement is posted, so the line is written a
    // second time. The edit acts on the current row: nothing may move the dataset off the new line
    // in between.
    if (ok && stock) {
        try {
            lines_.edit();
            lines_.setValue(S("MOVITRANS"), dec(Decimal(stock_.transNum())));
            postLine();
        } catch (const db::DbError& e) {
            if (lines_.state() == DataSet::State::Edit) lines_.cancel();
            TellOrShow(tell, S("Errore:") + e.message());
            ok = false;
        }
    }
    if (ok) {
        const QString err = scope.commit();
        if (!err.isEmpty()) {
            TellOrShow(tell, err);
            ok = false;
        }
    }
    if (ok) {
        // The line is in lines() as stored, its amount in the kept sum.
        RefreshTaxableTotal();
    } else {
        // The dataset may still hold a row that the rollback removed from the database, so the
        // lines are read again after it, not before.
        scope.rollback();
        RefreshLines();
    }
    // Reached also when the line was rolled back, so a failed attempt locks the party as well; the
    // early refusals above do not.
    partyLocked_ = true;
    return ok;
}

bool InvoiceSession::WriteBackLine(int index, const DocumentLine& line) {
    // Returns false without a message, unlike AppendLine, so the caller has to explain a
    // description that is too long.
    if (index < 0 || index >= lines_.recordCount() || !LineDescriptionFits(line)) return false;
    bool ok = true;
    try {
        lines_.moveTo(index);
        lines_.edit();
        DocumentLine stored = line;
        stored.DescrEstesa = StoredExtendedDescription(line);
        LineIntoRow(stored, lines_);
        // Must follow LineIntoRow, which would otherwise overwrite what the exemption sets on the
        // row.
        rules_.ApplyExemptionToLine(lines_);
        postLine();
    } catch (const db::DbError&) {
        if (lines_.state() == DataSet::State::Edit) lines_.cancel();
        Messages::error(S("Errore in aggiornamento !"));
        ok = false;
        RefreshLines();
    }
    // Runs after a failure too, when the lines have just been read again, so the head's total
    // matches the stored lines.
    RefreshTaxableTotal();
    return ok;
}

bool InvoiceSession::DeleteLine(int index) {
    if (index < 0 || index >= lines_.recordCount()) return false;
    try {
        lines_.moveTo(index);
        deleteLine();
    } catch (const db::DbError&) {
        // The error is not shown; the lines are read again to match the database, and false is the
        // only sign.
        RefreshLines();
        return false;
    }
    return true;
}

Decimal InvoiceSession::RefreshTaxableTotal() {
    if (!head_.isOpen()) return Decimal();
    const Decimal sum = sumOfLineAmounts();
    // The sum is returned even where setField drops the write for a sent document, so the result
    // and the head can then differ.
    setField(S("TOT_IMPONIBILE"), dec(sum));
    return sum;
}

void InvoiceSession::AddSourceNote(const NoteKey& key) {
    // Each note is kept once, because the save walks this list and MarkNoteInvoiced refuses a note
    // that is no longer open.
    if (!HasSourceNote(key)) sourceNotes_.push_back(key);
}

bool InvoiceSession::HasSourceNote(const NoteKey& key) const {
    // Codes are compared without surrounding blanks, so "12 " and "12" are one note. The party is
    // not compared.
    for (const NoteKey& k : sourceNotes_)
        if (k.tipo.trimmed() == key.tipo.trimmed() && k.number.trimmed() == key.number.trimmed() &&
            k.date == key.date)
            return true;
    return false;
}

// ---- validation ----

HeadCheck InvoiceSession::ValidateHead(bool /*checks*/, bool lines) {
    HeadCheck v;
    if (!headLoaded()) {
        // The remaining checks read the head, so without one the load error is the whole answer.
        v.fail(headError_, headbox::Party);
        return v;
    }
    if (!PartyChanged())
        v.fail(isCustomerType() ? S("Cliente errato") : S("Fornitore errato"), headbox::Party);
    const HeadCheck expenses = rules_.CheckExpenseAmounts(InvoiceExpenseTexts);
    // An expense fault ends the validation at once and is handed back as it stands.
    if (!expenses.ok) return expenses;

    // From here a failed check does not stop the next ones, as they also refresh what the head
    // shows.
    if (!rules_.CheckExemptExpenseType()) v.fail(S("Tipo spese esenti errato !"), headbox::ExemptType);
    if (!rules_.CheckTaxedExpenseType()) v.fail(S("Tipo spese soggette errato !"), headbox::TaxedType);
    rules_.RefreshStampDutyText();
    if (!rules_.CheckPayment()) v.fail(S("pagamento errato !"), headbox::Payment);
    if (!rules_.CheckBankReference()) v.fail(S("Riferimento banca errato!"), headbox::BankReference);
    if (!rules_.CheckNationality()) v.fail(S("Nazionalita Cliente/Fornitore errata !"), headbox::Nationality);
    if (!rules_.CheckBank()) v.fail(S("Banca errata !"), headbox::Bank);
    if (!rules_.CheckBankBranch()) v.fail(S("Banca agenzia errata !"), headbox::BankBranch);
    if (!bank_->CheckAbiCab()) v.fail(S("Abi+Cab errato !"), headbox::AbiCab);
    if (!bank_->UpdateBban()) v.fail(bank_->message(), headbox::Cin);
    // The validation reports through its result; the controller's queue is not shown here.
    (void)bank_->takeMessages();
    if (QString message; !rules_.CheckCurrency(message)) v.fail(message, headbox::Party);
    if (!rules_.CheckDocumentDate()) v.fail(DocumentDateWrong, S("EditD_documento"));
    // Asked for only when the caller wants a complete document; loading a head passes false.
    if (lines) {
        RefreshLines();
        // The field named with the fault is the entry still open to the operator: the delivery
        // notes if their button is enabled, otherwise the articles.
        if (lines_.recordCount() == 0)
            v.fail(S("Nessun dettaglio !!!"),
                   deliveryNotesButtonEnabled() ? S("Bdaproduzione") : S("articleButton"));
    }
    return v;
}

} // namespace quarvo
