/*
 * Holds one edit of a delivery note between its opening and its save. StartNew or StartExisting
 * has to succeed first, since they settle the type, the stock transaction number and the line
 * numbering that the later calls build on. StoreNewLine, ModifyLine and DeleteLine each write
 * inside an all-or-nothing scope and, for an existing document whose type moves stock, post the
 * movement in that same scope. The FIFO plan lives only in memory, so these methods keep it in
 * step with the rows by hand. ValidateHead gathers the head checks, and the last methods append
 * the lines that the save itself adds.
 */
#include "documents/DeliveryNoteSession.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DataSetHelpers.h"
#include "app/data/DocumentTypes.h"
#include "app/data/Lookups.h"
#include "app/data/Numbering.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/records/DocumentRecords.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/CodeTables.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentLineStore.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"
#include "documents/NewLineDefaults.h"
#include "partners/Destinations.h"
#include "partners/PartnerChecks.h"
#include "warehouse/StockCausals.h"
#include "warehouse/StockPosting.h"

namespace quarvo {

using docvalue::dec;
using docvalue::S;

// Lines are appended, changed and deleted through the lines dataset.
DeliveryNoteSession::DeliveryNoteSession(DataModule& dm) : DocumentSession(dm, true) {
    goodsHead_ = true;
}

// ---- the type ----

bool DeliveryNoteSession::transportShown() const {
    // ValidateHead asks this too: the package, start and means requirements apply only when it
    // holds and the caller wants the transport checked.
    return type_.CONTRSOR.trimmed() == QLatin1String("1");
}
bool DeliveryNoteSession::pricePrintChoice() const {
    return type_.BOLLE.trimmed() == QLatin1String("S") && type_.TIPOSTAMPA.trimmed() == QLatin1String("T");
}
bool DeliveryNoteSession::materialsEnabled() const {
    return type_.CF.trimmed() == QLatin1String("F") && type_.BOLLE.trimmed() == QLatin1String("S") &&
           type_.USCITA.trimmed() == QLatin1String("S") && type_.CLAVORO.trimmed() == QLatin1String("S") &&
           Settings().SwProduzione;
}

// ---- entry ----

bool DeliveryNoteSession::drawTransNum() {
    // Both values are reset before the type is looked at, so a type that moves no stock starts
    // with number 0 and still counts as a success. postMovement raises the row counter before
    // using it, which makes the first movement row 1.
    moveRowCounter_ = 0;
    stockTransNum_ = 0;
    if (type_.MOVIMAG.trimmed() != QLatin1String("S")) return true;
    // -1 is the failure mark. It is not stored: stockTransNum_ stays 0 and the start is abandoned.
    const int n = GetNextTransNum(dm_);
    if (n == -1) {
        Messages::error(S("ERRORE in lettura numero transazione:") + LastXtrError());
        return false;
    }
    stockTransNum_ = n;
    return true;
}

bool DeliveryNoteSession::StartNew(const records::TFTIPDOCRecord& type) {
    // type_ is read from here on, so beginNew comes first. Both numbers are drawn before the head
    // is opened: a failure in either leaves the method with no head in insertion.
    beginNew(type);
    rules_.Reset(type_, false);
    linesExemptLoaded_ = linesExempt_ = false;
    const QString report = type_.REPORT.trimmed();
    // This writes to the settings object the program shares, not to a copy held by the session, so
    // other readers of the setting see the change too.
    if (report != QLatin1String("DDT") && report != QLatin1String("FATTACC"))
        Settings().RequireNumColli = false;
    initialLineCount_ = 0;
    resetLineState();
    if (!drawTransNum()) return false;
    if (!drawProvisionalNumber()) return false;
    applyNoteTypeState();
    openHeadForInsert();
    return true;
}

bool DeliveryNoteSession::StartExisting(const DeliveryNoteKey& key, bool ownTransaction) {
    // The type's flags are needed by rules_.Reset and drawTransNum, so the document has to be
    // found first. The line count starts at 0 and is raised by loadExistingHead once the stored
    // lines can be asked for their highest number.
    if (!beginExisting(key, ownTransaction)) return false;
    rules_.Reset(type_, true);
    linesExemptLoaded_ = linesExempt_ = false;
    if (!drawTransNum()) return false;
    initialLineCount_ = 0;
    resetLineState();
    if (!beginOwnEdit()) return false;
    applyNoteTypeState();
    loadExistingHead();
    return true;
}

void DeliveryNoteSession::applyNoteTypeState() {
    // Depends on type_ and has to run again at each start, because the load warehouse and the plan
    // switch are kept as members and not looked up when read. The monthly plan is offered for type
    // code UCD alone.
    applyTypeState();
    causalLoadWarehouse_ = GetCausaleWarehouses(dm_, type_.CAUSALE.trimmed()).load;
    planEnabled_ = type_.CODICE.trimmed() == QLatin1String("UCD");
}

void DeliveryNoteSession::openHeadForInsert() {
    if (!openNewHead()) return;
    setDisplay(dnfield::DestinationText, QString());
    setConaiNotes(false);
}

void DeliveryNoteSession::loadExistingHead() {
    if (!openStoredHead()) return;
    // Run for its side effects: the checks fill the display texts from the stored codes. The
    // result is dropped on purpose, so a stored document with a wrong code still opens and can be
    // corrected. Both flags are false because missing transport data or lines must not matter at
    // this point.
    ValidateHead(false, false);
    lockExpensesOfExemptInvoice();
    lineCounter_ = initialLineCount_ = GetLastLineNumber();
    RefreshTaxableTotal();
}

int DeliveryNoteSession::GetLastLineNumber() {
    return lastLineNumber();
}

// ---- party and field checks ----

bool DeliveryNoteSession::PartyChanged() {
    // Two answers are kept apart: an unknown party gives false, while a known but unchanged one
    // gives true and touches nothing more. ValidateHead relies on this when it calls the method
    // again, as otherwise each validation of a new document would wipe the transport fields
    // already typed.
    const DocumentHeadRules::PartyResult r = rules_.PartyChanged(Clock::today(), partyDiscountKind_);
    if (!r.found) return false;
    if (!r.changed) return true;
    // A stored document keeps the transport data it was issued with, even when its party changes.
    if (mode_ != Mode::Modify) {
        ClearTransportFields();
        ProposeTransportFromParty();
    }
    return true;
}

// ---- expenses and exemption ----

// The rules are shared with the invoice editor; the delivery note keeps its own wording.

bool DeliveryNoteSession::TaxedRateLeft(QString& message) {
    return rules_.TaxedRateLeft(message, S("Errore conversione aliquota spese soggette"));
}

void DeliveryNoteSession::ApplyExemptionToLine(DataSet& line) {
    const QString shortKind = type_.TIPOSHORT.trimmed();
    // The exemption is read for kind BOL in either mode, and for FAT only in a new document. In
    // other cases linesExempt_ stays false and the line rules run with that. The loaded flag is
    // cleared by StartNew and StartExisting, so one reading serves one edit.
    if (!linesExemptLoaded_ &&
        ((shortKind == QLatin1String("FAT") && mode_ == Mode::New) || shortKind == QLatin1String("BOL"))) {
        ReadExemption(field(S("C_CLIFOR")), head_.date(S("D_DOCUMENTO")));
        linesExempt_ = exemption().exempt;
        linesExemptLoaded_ = true;
    }
    // Later lines keep the exemption read for the first one.
    rules_.ApplyExemptionToLine(line, linesExempt_);
}

// ---- validation ----

HeadValidation DeliveryNoteSession::ValidateHead(bool transport, bool lines) {
    HeadValidation v;
    const auto fail = [&v](const QString& message, const QString& focus) { v.fail(message, focus); };
    // Without a head there are no fields to check, so the reason it could not be read becomes the
    // only failure.
    if (!headLoaded()) {
        fail(headError_, dnfield::Party);
        return v;
    }

    // First the expenses, stopping at the first failure.
    static const ExpenseCheckTexts expenseTexts{S("Tipo Spese NO Iva richiesto"),
                                                S("Codice Iva Spese NO Iva richiesto"),
                                                S("Codice Iva Spese-Esenti errato"),
                                                S("Tipo spese soggette richiesto"),
                                                S("Valorizzare l'aliquota per le spese soggette"),
                                                S("Errore conversione aliquota spese soggette"),
                                                S("Aliquota spese soggette = 0 "),
                                                S("Codice spese soggette richiesto"),
                                                S("Codice spese soggette errato")};
    // The whole result is replaced here. The fail helper holds a reference to v, so it goes on
    // writing into the same object afterwards.
    v = rules_.CheckExpenseAmounts(expenseTexts);
    if (!v.ok) return v;

    // Then every field, the last failure kept.
    if (!PartyChanged()) fail(isCustomerType() ? S("Cliente errato") : S("Fornitore errato"), dnfield::Party);
    // The checks go on after a failure because each also refreshes its display box. With both the
    // payment and the port wrong, the port message is the one returned, with the focus on the port
    // box.
    if (!CheckPayment()) fail(S("Pagamento errato !"), dnfield::Payment);
    if (!CheckBankReference()) fail(S("Riferimento banca errato!"), dnfield::BankReference);
    if (!CheckNationality()) fail(S("Nazioanlita Cliente/Fornitore errata !"), dnfield::Nationality);
    if (!CheckBank()) fail(S("Banca errata !"), dnfield::Bank);
    if (!CheckBankBranch()) fail(S("Banca Agenzia errata !"), dnfield::BankBranch);
    if (!bank_->CheckAbiCab()) fail(S("Abi+Cab errato !"), dnfield::AbiCab);
    if (!bank_->UpdateBban()) fail(bank_->message(), dnfield::Cin);
    // The validation reports through its result; the controller's queue is not shown here.
    (void)bank_->takeMessages();
    if (!CheckTransportMeans()) fail(S("Mezzo errato !"), dnfield::Means);
    if (!CheckDestination()) fail(S("Destinazione errata !"), dnfield::Destination);
    if (!CheckPort()) fail(S("Porto errato !"), dnfield::Port);
    if (!CheckCarrier()) fail(S("Vettore errato !"), dnfield::Carrier);
    if (!CheckExemptExpenseType()) fail(S("Tipo spese esenti errato !"), dnfield::ExemptType);
    if (!CheckTaxedExpenseType()) fail(S("Tipo spese soggette errato !"), dnfield::TaxedType);
    if (QString message; !rules_.CheckCurrency(message)) fail(message, dnfield::Party);
    if (!rules_.CheckDocumentDate()) fail(DocumentDateWrong, headbox::Date);

    // The two flags let a caller ask for completeness only when it matters. These checks also come
    // after the field checks, so a missing package or an empty document outranks a wrong code in
    // the message returned.
    if (transport && transportShown()) {
        checkPackages(v);
        checkTransportStart(v);
        if (field(S("A_MEZZO")).isEmpty()) fail(S("Trasporto A Mezzo ... richiesto !"), dnfield::Means);
    }
    if (lines) {
        RefreshLines();
        if (lines_.recordCount() == 0) fail(S("Nessun dettaglio !!!"), dnfield::LinesButton);
    }
    // Asked last, so a refused password replaces earlier messages. OPERATORE is emptied with it,
    // so that the head does not carry an operator who was not confirmed. Modified documents are
    // not asked.
    if (mode_ == Mode::New && Settings().SwGestioneOperatori) {
        QString message;
        if (!CheckOperatorPassword(true, message)) {
            fail(message, dnfield::Password);
            setField(S("OPERATORE"), QString());
        }
    }
    return v;
}

// ---- lines ----

void DeliveryNoteSession::resetLineState() {
    // Clears what an edit gathers in memory, so that a session started again does not take
    // unloads, job orders or a source order over from the previous document. No dataset is
    // touched, and lineCounter_ is left to the start methods.
    lastStoredLine_ = 0;
    taxableTotal_ = Decimal();
    plannedFifoUnloads_.Clear();
    sourceOrderMode_ = false;
    sourceOrderNumber_.clear();
    sourceOrderDate_ = QDate();
    planCount_ = 0;
    planCustomer_.clear();
    jobOrders_ = JobOrderBuffer{};
}

void DeliveryNoteSession::setSourceOrder(bool on, const QString& number, const QDate& date) {
    // Switching off discards the number and date even when some are passed, so no old order can
    // reach a later line.
    sourceOrderMode_ = on;
    sourceOrderNumber_ = on ? number : QString();
    sourceOrderDate_ = on ? date : QDate();
}

bool DeliveryNoteSession::movesStock() const {
    return mode_ == Mode::Modify && type_.MOVIMAG.trimmed() == QLatin1String("S");
}

QString DeliveryNoteSession::defectNote(const QString& code, const QString& description) const {
    // LineRecordAt finds the note by its opening text, line break included, so the two literals
    // must stay identical. Code 07 with description Graffio gives a new line followed by "( Reso
    // per Difetto:07-- Graffio --)".
    if (type_.CQ.trimmed() != QLatin1String("S")) return QString();
    return S("\r\n( Reso per Difetto:") + code + S("-- ") + description + S(" --)");
}

bool DeliveryNoteSession::postMovement(int lineNumber, const QString& article, const QString& causal,
                                       const Decimal& quantity) {
    // The counter advances before the posting and is not put back when the movement is refused or
    // its scope rolled back, so a retry takes the next row. The quantity is signed: callers pass a
    // negative one to take a movement back.
    ++moveRowCounter_;
    return PostStockMovement(dm_, stockTransNum_, moveRowCounter_, field(S("TIPO")), field(S("N_DOCUMENTO")),
                             head_.date(S("D_DOCUMENTO")), lineNumber, field(S("C_CLIFOR")), article, causal,
                             quantity);
}

// The defaults of a new line row (Table2AfterInsert with ClearLineAgents); COD_IVA stays as the
// row has it.
void DeliveryNoteSession::lineRowDefaults() {
    SetNewLineDefaults(lines_, false);
}

void DeliveryNoteSession::setLineKey(int number) {
    for (const auto& [column, value] : lineKey(number))
        lines_.setValue(column, value);
}

DocumentLine DeliveryNoteSession::storedLine(const DocumentLine& line) const {
    // Works on a copy, so the caller's line stays free of the defect note and storing it again
    // does not add a second one. Descriptive lines get the completed description but no note.
    DocumentLine stored = line;
    stored.DescrEstesa = StoredExtendedDescription(line);
    if (line.IsArticolo) {
        stored.DescArt = line.DescArt.trimmed();
        stored.DescrEstesa += defectNote(line.CodDifetto, line.DescDifetto);
    }
    return stored;
}

bool DeliveryNoteSession::StoreNewLine(const DocumentLine& line) {
    // The article row is written before its reference lines and its movement, because both depend
    // on its number. That number is kept in lastStoredLine_, since the reference lines move
    // lineCounter_ further on.
    if (!head_.isOpen() || !LineDescriptionFits(line)) return false;
    if (!lines_.isOpen()) RefreshLines();
    if (!lines_.isOpen()) return false;
    const bool quality = type_.CQ.trimmed() == QLatin1String("S");

    // A store that fails leaves nothing behind: line, reference lines, plan and movement go
    // together.
    AllOrNothingScope scope(dm_, S("DN_STORE_LINE"));
    if (!scope.ok()) {
        Messages::error(scope.error());
        return false;
    }
    // The rollback restores the database only. The plan is held in memory, so a copy is needed to
    // take back unloads added before the failure.
    const FifoPlan planBefore = plannedFifoUnloads_;
    const auto undo = [&] {
        // The pending insertion is cancelled before the lines are refreshed, so the half-filled
        // row does not stay in the dataset. It returns false so that each failure can leave with a
        // single statement.
        scope.rollback();
        plannedFifoUnloads_ = planBefore;
        if (lines_.state() == DataSet::State::Insert) lines_.cancel();
        RefreshLines();
        RefreshTaxableTotal();
        return false;
    };

    ++lineCounter_;
    // If the last line was 4, the article gets 5, and two reference lines then take 6 and 7.
    // lineCounter_ ends at 7 while lastStoredLine_ is still 5, the number the stock movement is
    // posted under.
    lastStoredLine_ = lineCounter_;
    try {
        lines_.last();
        lines_.insert();
        lineRowDefaults();
        setLineKey(lineCounter_);
        LineIntoRow(storedLine(line), lines_);
        LineValues typed = NewLineDefaults(S("FDETS"), NoOrderMark::Number, EntryTime::Now);
        SetLineHead(typed, field(S("CAUSALE")), startNumber_);
        // Taken in source order mode, the line names the order's document; a quality
        // document's line keeps its defect code in the document number.
        if (sourceOrderMode_) SetSourceDocument(typed, sourceOrderNumber_, sourceOrderDate_);
        if (quality) SetLineColumn(typed, S("NU_DOCUMENTO"), line.CodDifetto);
        // Written after the row defaults and the line's own values, so these win where both set a
        // column. The exemption comes last before the post, as it may still change the VAT and the
        // net price.
        for (const auto& [column, value] : typed)
            lines_.setValue(column, value);
        ApplyExemptionToLine(lines_);
        postLine();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return undo();
    }

    // Goods a customer returns that were worked on account: their components leave the queue
    // first in, first out, and the line names the notes they came with.
    const int fifo = Settings().SwFifoContoLavoro;
    if (returnsGoodsOnAccount(line)) {
        const QString party = field(S("C_CLIFOR"));
        FifoPlan planned;
        SourceDocuments referenced;
        const int articleLine = lineCounter_;
        // A plan that cannot be made is not a failure: the line stays stored, without unloads or
        // reference lines. The unloads already planned are passed in so that goods meant for
        // earlier lines are taken into account.
        if (PlanFifoUnload(dm_, party, line.CodArt.trimmed(), line.Qta, plannedFifoUnloads_, planned)) {
            for (int i = 0; i < planned.count(); ++i) {
                const FifoUnload& u = planned.at(i);
                // Each unload is tagged with the article line, not with the reference line.
                // DropLine later finds it by that number when the line is changed or deleted.
                if (!plannedFifoUnloads_.AddSorted(u.article, u.type, u.quantity, u.number, u.date,
                                                   u.customer, u.row, u.residual, articleLine))
                    return undo();
                // Has to be asked before AddDoc below, or each note would look already named.
                // Unloads from notes 12, 12 and 15 give two reference lines in the plain form;
                // with SwFifoRifArticolo each unload gets its own pair, six lines in all.
                const bool held = referenced.HasDoc(u.type, u.number, u.date, u.customer);
                const QString source = S(" del:") + DateText(u.date);
                const auto reference = [&](const QString& text) {
                    return AddReferenceLine(lineCounter_, text, QString(), QString(), Clock::now());
                };
                if (Settings().SwFifoRifArticolo) {
                    // Reference lines are written only when the setting is 1; other non-zero
                    // values plan the unloads silently. If the article text fails, the note text
                    // is not tried.
                    if (fifo == 1 && (!reference(S(" Art:") + u.article + S(" qta:") +
                                                 u.quantity.normalized().toString()) ||
                                      !reference(S("           Vs.Rif.DDT N.:") + u.number + source)))
                        return undo();
                } else if (!held && fifo == 1 && !reference(S("    Vs.Rif. DDT N..:") + u.number + source)) {
                    return undo();
                }
                if (!held && !referenced.AddDoc(u.type, u.number, u.date, u.customer)) return undo();
            }
        }
    }

    if (movesStock() && line.IsArticolo && !line.Qta.isZero() &&
        !postMovement(lastStoredLine_, line.CodArt, field(S("CAUSALE")), line.Qta))
        return undo();

    if (const QString err = scope.commit(); !err.isEmpty()) {
        Messages::error(err);
        return undo();
    }
    RefreshTaxableTotal();
    return true;
}

bool DeliveryNoteSession::returnsGoodsOnAccount(const DocumentLine& line) const {
    // A setting of 0 switches the whole handling off. StoreNewLine and replanFifo both ask here,
    // so a line is planned under the same conditions when stored and when changed.
    return Settings().SwFifoContoLavoro != 0 && line.IsArticolo &&
           type_.RESO.trimmed() == QLatin1String("S") && isCustomerType();
}

void DeliveryNoteSession::replanFifo(int lineNumber, const DocumentLine& line) {
    // The old unloads go first, or they would count as already taken when the new ones are worked
    // out. If a line planned for 10 is changed to 4, the unloads for 10 are dropped and 4 are
    // planned afresh. When no plan can be made, the line is left with none.
    plannedFifoUnloads_.DropLine(lineNumber);
    if (!returnsGoodsOnAccount(line)) return;
    // The reference lines written with the line stay as they are: only the unloads follow it.
    FifoPlan planned;
    if (!PlanFifoUnload(dm_, field(S("C_CLIFOR")), line.CodArt.trimmed(), line.Qta, plannedFifoUnloads_,
                        planned))
        return;
    for (int i = 0; i < planned.count(); ++i) {
        const FifoUnload& u = planned.at(i);
        if (!plannedFifoUnloads_.AddSorted(u.article, u.type, u.quantity, u.number, u.date, u.customer, u.row,
                                           u.residual, lineNumber))
            return;
    }
}

bool DeliveryNoteSession::AddReferenceLine(int& counter, const QString& text, const QString& kind,
                                           const QString& number, const QDateTime& date) {
    // Opens no scope of its own. Called from StoreNewLine, the row belongs to that line's scope
    // and disappears with its rollback; the counter stays advanced after a failure.
    ++counter;
    try {
        lines_.last();
        lines_.insert();
        lineRowDefaults();
        const bool sourced = !number.trimmed().isEmpty();
        lines_.setValue(S("TIPO"), type_.CODICE.trimmed());
        lines_.setValue(S("C_CLIFOR"), field(S("C_CLIFOR")));
        lines_.setValue(S("DOCUMENTATA"), type_.DOCUMENTATO.trimmed());
        lines_.setValue(S("D_DOCUMENTO"), head_.date(S("D_DOCUMENTO")));
        lines_.setValue(S("N_DOCUMENTO"), startNumber_);
        lines_.setValue(S("PROGRESSIVO"), counter);
        // The extended description is the text as the column keeps it.
        const QString stored = text.left(80);
        // Both columns get the same cut text: of 95 characters, 80 are kept in each.
        // AddDescriptiveLine differs, keeping the full text in the extended description.
        lines_.setValue(S("DESCART"), stored);
        lines_.setValue(S("DESCR_ESTESA"), stored);
        // The source document; a reference without its number names no document, only the
        // kind and date it was given.
        LineValues references = NewLineDefaults(S("FDETS"));
        SetSourceOrderLine(references, kind, number, date);
        if (sourced) SetSourceDocument(references, number, date.date());
        SetLineHead(references, field(S("CAUSALE")), startNumber_);
        SetLineColumn(references, S("MOVITRANS"), dec(Decimal(stockTransNum_)));
        for (const auto& [column, value] : references)
            lines_.setValue(column, value);
        ApplyExemptionToLine(lines_);
        postLine();
        return true;
    } catch (const db::DbError& e) {
        if (lines_.state() == DataSet::State::Insert) lines_.cancel();
        Messages::error(S("Errore ins rif. ddt:") + e.message());
        return false;
    }
}

DocumentLine DeliveryNoteSession::LineRecordAt(int index) {
    if (index < 0 || index >= lines_.recordCount()) return DocumentLine{};
    const db::Row& row = lines_.rows().at(static_cast<size_t>(index));
    DocumentLine line = LineFromRow(row);
    if (!line.IsArticolo || type_.CQ.trimmed() != QLatin1String("S")) return line;
    // For quality types this column holds the defect code, as StoreNewLine and ModifyLine write
    // it, and not a document number. The description is looked up again from the code.
    line.CodDifetto = row.text(S("NU_DOCUMENTO")).trimmed();
    codetables::GetDescrDifetto(dm_, line.CodDifetto, line.DescDifetto);
    line.DescDifetto = line.DescDifetto.trimmed();
    // The stored extended description goes to the editor without the defect note, which the
    // store writes again from the defect then chosen.
    const int note = line.DescrEstesa.indexOf(S("\r\n( Reso per Difetto:"));
    // Cuts from the first note to the end of the text, so whatever follows the note goes with it.
    if (note >= 0) line.DescrEstesa.truncate(note);
    return line;
}

bool DeliveryNoteSession::ChangeNeedsStockQuestion(int index) {
    return storedStockLine(index);
}

bool DeliveryNoteSession::isPreExistingLine(int index) const {
    if (index < 0 || index >= lines_.recordCount()) return false;
    return lines_.rows().at(static_cast<size_t>(index)).integer(S("PROGRESSIVO")) <= initialLineCount_;
}

LineOutcome DeliveryNoteSession::ModifyLine(int index, const DocumentLine& edited) {
    if (index < 0 || index >= lines_.recordCount() || !LineDescriptionFits(edited))
        return LineOutcome::Failed;
    const db::Row& old = lines_.rows().at(static_cast<size_t>(index));
    // The stored values are taken before the dataset is edited, because the stock difference and
    // the article to take back depend on them.
    const QString oldArticle = old.text(S("CODART")).trimmed();
    const Decimal oldQty = old.decimal(S("QTA"));
    const int number = static_cast<int>(old.integer(S("PROGRESSIVO")));
    const QString lineCausal = old.text(S("CAUSALE")).trimmed();
    const bool preExisting = isPreExistingLine(index);

    AllOrNothingScope scope(dm_, S("DN_CHANGE_LINE"));
    if (!scope.ok()) {
        Messages::error(scope.error());
        return LineOutcome::Failed;
    }
    // Stock first: a refused movement leaves the line as it was.
    if (movesStock()) {
        const QString newArticle = edited.IsArticolo ? edited.CodArt.trimmed() : QString();
        const QString causal = field(S("CAUSALE"));
        bool ok = true;
        // With the same article, 10 changed to 7 posts -3 and 10 changed to 12 posts 2. Replacing
        // 10 of A by 4 of B posts -10 of A under the causal stored in the line, then 4 of B under
        // the head's causal. A line turned into plain text has no new article, so only the first
        // of these two is posted.
        if (newArticle == oldArticle) {
            if (!newArticle.isEmpty() && edited.Qta != oldQty)
                ok = postMovement(number, oldArticle, causal, edited.Qta - oldQty);
        } else {
            // Another article: the old one comes back, the new one goes out.
            if (!oldArticle.isEmpty() && !oldQty.isZero())
                ok = postMovement(number, oldArticle, lineCausal.isEmpty() ? causal : lineCausal, -oldQty);
            if (ok && !newArticle.isEmpty() && !edited.Qta.isZero())
                ok = postMovement(number, newArticle, causal, edited.Qta);
        }
        if (!ok) {
            scope.rollback();
            Messages::error(S("Attenzione errore in aggiornamento movimenti !"));
            return LineOutcome::StockRefused;
        }
    }

    try {
        lines_.moveTo(index);
        lines_.edit();
        LineIntoRow(storedLine(edited), lines_);
        if (type_.CQ.trimmed() == QLatin1String("S")) lines_.setValue(S("NU_DOCUMENTO"), edited.CodDifetto);
        ApplyExemptionToLine(lines_);
        postLine();
    } catch (const db::DbError& e) {
        // The edit is cancelled before the rollback, so the dataset does not stay in edit on a
        // change the database no longer holds.
        if (lines_.state() == DataSet::State::Edit) lines_.cancel();
        scope.rollback();
        Messages::error(S("Errore in aggiornamento !"));
        RefreshTaxableTotal();
        return LineOutcome::Failed;
    }
    if (!commitLineChange(scope)) {
        RefreshTaxableTotal();
        return LineOutcome::Failed;
    }
    // The line's planned unloads follow what it now returns.
    replanFifo(number, edited);
    if (preExisting && planCount_ > 0)
        Messages::warning(S("Attenzione il piano mensile di approvvigionamento\r\nnon viene automaticamente "
                            "aggiornato.\r\nProvvedere (se necessario) manualmente."));
    RefreshTaxableTotal();
    return LineOutcome::Done;
}

LineOutcome DeliveryNoteSession::DeleteLine(int index) {
    if (index < 0 || index >= lines_.recordCount()) return LineOutcome::Failed;
    const db::Row& old = lines_.rows().at(static_cast<size_t>(index));
    // Read before the deletion, as the row is gone afterwards. The number is needed last, to drop
    // the planned unloads. The line's causal is preferred for the reversal because the head's may
    // differ by now; an empty one falls back to the head's.
    const QString article = old.text(S("CODART")).trimmed();
    const Decimal qty = old.decimal(S("QTA"));
    const QString causal = old.text(S("CAUSALE")).trimmed();
    const int number = static_cast<int>(old.integer(S("PROGRESSIVO")));
    const bool preExisting = isPreExistingLine(index);

    AllOrNothingScope scope(dm_, S("DN_DELETE_LINE"));
    if (!scope.ok()) {
        Messages::error(scope.error());
        return LineOutcome::Failed;
    }
    // The reversal is posted under the line's own number, and a refused one keeps the line.
    if (movesStock() && !article.isEmpty() && !qty.isZero() &&
        !postMovement(number, article, causal.isEmpty() ? field(S("CAUSALE")) : causal, -qty)) {
        scope.rollback();
        Messages::error(S("Attenzione errore in aggiornamento movimenti !"));
        return LineOutcome::StockRefused;
    }
    // The scope is handed over with the index, so the deletion is not committed here. The unloads
    // are dropped only once this has succeeded.
    if (!deleteLineAt(scope, index, S("Annullamento non possibile : FSCBOP 0004"))) {
        RefreshTaxableTotal();
        return LineOutcome::Failed;
    }
    // A deleted line unloads nothing at the save.
    plannedFifoUnloads_.DropLine(number);
    RefreshTaxableTotal();
    if (preExisting && planCount_ > 0)
        Messages::warning(S("Attenzione il piano mensile di approvigionamento\r\nnon viene automaticamente "
                            "aggiornato.\r\nProvvedere (se necessario) manualmente."));
    return LineOutcome::Done;
}

Decimal DeliveryNoteSession::RefreshTaxableTotal() {
    taxableTotal_ = lines_.isOpen() && lines_.recordCount() > 0 ? sumOfLineAmounts() : Decimal();
    return taxableTotal_;
}

// ---- save support ----

void DeliveryNoteSession::RestartTransaction(const QString& number) {
    if (restartTransaction(number)) reloadAfterRestart();
}

bool DeliveryNoteSession::AddTransportLine(const docsteps::TransportBand& band, QString& error,
                                           int& counter) {
    error.clear();
    const QString& description = band.description;
    const Decimal& charge = band.charge;
    Decimal rate(band.vatRate);
    QString code;
    const QString party = field(S("C_CLIFOR"));
    const QDate date = head_.date(S("D_DOCUMENTO"));
    // An exempt customer's rate and code replace the band's rate altogether. The exemption is read
    // here only if no earlier line has loaded it.
    if (IsCustomerVatExempt(dm_, party, date)) {
        if (!linesExemptLoaded_) ReadExemption(party, date);
        rate = exemption().replacingRate;
        code = exemption().vatCode;
    } else {
        int count = 0;
        QString vatDescription;
        // Exactly one VAT code must match the rate. With none, or with two, there is no telling
        // which to use, so the line is refused before the counter has moved.
        if (!FindVatCodeForRate(dm_, rate, count, code, vatDescription) || count != 1) {
            error = S("+ codici iva o aliquota inesistente !!");
            return false;
        }
    }
    return appendSaveLine(
        counter,
        [&] {
            lines_.setValue(S("DESCART"), description);
            lines_.setValue(S("DESCR_ESTESA"), description);
            lines_.setValue(S("UNMISURA"), S("N."));
            // With quantity 1 the net price and the amount are the same: a charge of 15 is written
            // as 15 in both columns.
            lines_.setValue(S("QTA"), dec(Decimal(1)));
            lines_.setValue(S("LIST_NETTO"), dec(charge));
            lines_.setValue(S("IMPORTO"), dec(charge));
            lines_.setValue(S("IVA"), dec(rate));
            lines_.setValue(S("COD_IVA"), code);
        },
        S("Errore inserimento riga"), error);
}

bool DeliveryNoteSession::AddDescriptiveLine(const QString& text, int& counter, QString& error) {
    error.clear();
    return appendSaveLine(
        counter,
        [&] {
            // A text of 120 characters is cut to 80 here and kept whole in the extended
            // description.
            lines_.setValue(S("DESCART"), text.left(80));
            lines_.setValue(S("DESCR_ESTESA"), text);
            lines_.setValue(S("CAUSALE"), field(S("CAUSALE")));
        },
        S("Errore inserimento riga "), error);
}

bool DeliveryNoteSession::appendSaveLine(int& counter, const std::function<void()>& fill,
                                         const QString& failure, QString& error) {
    // Opens no scope and shows no message: the caller gets the error text and decides, with the
    // counter already advanced. The line exemption rules are not applied here, which is why
    // AddTransportLine works out its own rate and code.
    ++counter;
    try {
        lines_.last();
        lines_.insert();
        lineRowDefaults();
        setLineKey(counter);
        LineValues references = NewLineDefaults(S("FDETS"));
        SetLineColumn(references, S("TRANSNUM"), startNumber_);
        for (const auto& [column, value] : references)
            lines_.setValue(column, value);
        // Runs after the defaults, the key and the reference columns, so what the caller sets
        // takes precedence. A database error raised inside it is caught here too.
        fill();
        postLine();
    } catch (const db::DbError&) {
        if (lines_.state() == DataSet::State::Insert) lines_.cancel();
        error = failure;
        return false;
    }
    RefreshLines();
    return true;
}

} // namespace quarvo
