#pragma once

// Steps the delivery-note and invoice sessions (and their saves) take the same way: opening the
// stored head and its lines by the document key, the head amounts of a new document, the
// transaction restarts around the provisional number.

#include "app/data/DataSet.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/records/DocumentRecords.h"
#include "app/util/Messages.h"
#include "documents/ConaiLines.h"
#include "documents/DocumentHeadRules.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentOutputHooks.h"
#include "documents/DocumentTotals.h"
#include "documents/JobOrderBuffer.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

namespace docsteps {

// What a step that writes or reads on the document's behalf gives back: ok, or the Italian
// message with the box to focus. The step shows nothing: its caller (the editor base, or a
// batch caller that only wants the result) decides.
using StepResult = HeadCheck;
inline StepResult StepFailed(const QString& message, const QString& focus = QString()) {
    StepResult r;
    r.fail(message, focus);
    return r;
}
// The refused validation a save handed back, as a step result (ok when it was not refused).
inline StepResult SaveValidation(const DocumentSaveResult& saved) {
    return saved.validationFailed ? StepFailed(saved.message, saved.focus) : StepResult();
}
// Shows the message of a failed step (where a caller without an editor still wants it seen);
// true when the step went well.
bool Shown(const StepResult& step);

// ---- starting and closing ----

// Draws the provisional number of a new document (committed at once, so that no other
// workstation draws it again; a busy series is asked about while no transaction is open), then
// begins the edit transaction.
StepResult DrawProvisionalNumber(DataModule& dm, const records::TFTIPDOCRecord& type, QString& startNumber,
                                 QString& docNumber);
// The type of a stored document; nothing (message shown) when it is missing or cannot be read.
std::optional<records::TFTIPDOCRecord> TypeToEdit(DataModule& dm, const QString& tipo);
// Begins the transaction an edit of its own runs in.
StepResult BeginEdit(DataModule& dm);
// Ends the edit: an unsaved edit transaction rolls back; both datasets close.
void CloseEdit(DataModule& dm, bool& editTransaction, bool saved, DataSet& head, DataSet& lines);
// Posts a pending head change and gives the key it is stored under.
template <class Key, class Field> Key PostHead(DataSet& head, const Field& field) {
    if (head.state() == DataSet::State::Insert || head.state() == DataSet::State::Edit) head.post();
    return {field(QStringLiteral("TIPO")), field(QStringLiteral("DOCUMENTATA")),
            field(QStringLiteral("C_CLIFOR")), field(QStringLiteral("N_DOCUMENTO")),
            head.date(QStringLiteral("D_DOCUMENTO"))};
}

// Writes one head column the way the session does (its own guards apply).
using FieldSetter = std::function<void(const QString& column, const QVariant& value)>;
// Reads one head column the way the session does.
using FieldGetter = std::function<QString(const QString& column)>;

// "TIPO = ? and C_CLIFOR = ? and DOCUMENTATA = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?"
const QString& DocumentKeySql();

// The message shown when the head cannot be found or read.
QString HeadSearchError(const QString& reason);

// The key of the head in DocumentKeySql() order, under number (by default the head's own).
db::Params HeadKey(const FieldGetter& field, const DataSet& head);
db::Params HeadKey(const FieldGetter& field, const DataSet& head, const QString& number);

// The amounts of a new head start at zero, with no packages.
void ResetHeadAmounts(const FieldSetter& set);
// The CONAI note (and the UTF one when the firm wants it) of a type that asks for them.
void SetConaiNotes(const FieldSetter& set);

// Rolls back the open transaction and begins a new one.
StepResult RollbackAndBegin(DataModule& dm);
// Commits the document under its provisional number and begins again.
StepResult CommitAndBegin(DataModule& dm);

// The lines of the document under key, the given columns in PROGRESSIVO order.
StepResult ReadLines(DataModule& dm, const QString& columns, const db::Params& key,
                     std::vector<db::Row>& rows);
// Moves the lines under key: "update FDETS set <assignments> where <key>".
StepResult RenumberLines(DataModule& dm, const QString& assignments, db::Params values,
                         const db::Params& key);
// The lines of a new document moving from its provisional number to its definitive one.
struct LinesToArchive {
    QString table;
    QString tipo;
    QString cliFor;
    QDate date;
    QString provisional;
    QString number;
};
// The lines take the definitive number with the stock transaction of a type that moves stock (0
// for one that does not); then each article line of a quantity is posted as a stock movement and,
// when the type asks, the sold register is updated (its failure only shown). False after the
// message: told by `tell`, or shown by the movement that failed.
bool ArchiveLinesWithStock(DataModule& dm, const records::TFTIPDOCRecord& type, const LinesToArchive& lines,
                           const Tell& tell);
// Puts the definitive number on the session's head and posts it.
template <class Session> StepResult NumberHead(Session& session, const QString& number) {
    session.setField(QStringLiteral("N_DOCUMENTO"), number);
    const QString err = session.PostAndReopenHead();
    return err.isEmpty() ? StepResult() : StepFailed(err);
}

// ---- the save ----

using WaitNotice = std::function<void(bool busy, const QString& text)>;

// Commits the open transaction.
StepResult Commit(DataModule& dm);
// A new document takes its definitive number from the type's numbering (false: none given),
// a stored one keeps its own. Drawn in the open transaction, so that a save undone gives it
// back; when the series stays busy, the transaction (`own`, holding nothing written yet) is
// rolled back before the operator is asked whether to try again, and begun anew. In a caller's
// transaction nothing is asked: no number. A missing series, or a transaction that cannot begin
// again, is told.
bool TakeDocumentNumber(DataModule& dm, const records::TFTIPDOCRecord& type, bool isNew,
                        const QString& current, QString& number, bool own = false, const Tell& tell = {});
// Whether the customer (or supplier) of the head still exists; nothing when it cannot be read
// (the reason in `error`).
std::optional<bool> PartyExists(DataModule& dm, bool customer, const QString& code, QString& error);
// The printout of the stored head under its definitive number.
DocumentPrintRequest PrintRequestFor(const records::TFTESSRecord& head, const records::TFTIPDOCRecord& type,
                                     const QString& displayNumber);
// The text-mode title of a type that makes delivery notes ("Documento di trasporto", T) or
// invoices ("Fattura", F); false for any other, whose title is the caller's.
bool SetTextTitle(DocumentPrintRequest& request, const records::TFTIPDOCRecord& type);
// The calculator over the head and its lines, totals computed.
void ComputeDocumentTotals(DocumentTotals& calc, const records::TFTESSRecord& head, const DataSet& lines);
// The payment schedule of the document from its head.
void FillSchedule(ScheduleRequest& q, const records::TFTIPDOCRecord& type, const FieldGetter& field,
                  const DataSet& head, const QString& number, const Decimal& vat);
// How the print of a save ended: out, stopped by the operator, or failed.
enum class PrintEnd { Printed, Failed, Stopped };
// True when the print went out; a failed one says "Stampa interrotta" (through `tell`), a
// stopped one nothing.
bool PrintWentOut(PrintEnd end, const Tell& tell = {});
// The message of a new document left under its provisional number.
QString RekeyFailedText(const QString& provisional, const QString& definitive);
// Hands the schedule on; false (its error and failureText told) when it fails.
bool AddToSchedule(const DocumentOutputHooks& hooks, const ScheduleRequest& schedule,
                   const QString& failureText, const Tell& tell = {});
// Mails the document when the confirmation asked for it; a failure is told.
void MailDocument(const DocumentOutputHooks& hooks, const WaitNotice& wait,
                  const records::TFTIPDOCRecord& type, const records::TFTESSRecord& head,
                  const PrintConfirmationAnswer& answer, const Tell& tell = {});
// Settles the job orders the document took; every one is tried, each failure told. False when
// one failed.
bool SettleJobOrders(DataModule& dm, const JobOrderBuffer& jobs, const Tell& tell = {});
// The exemption notes a customer's document prints as descriptive lines (two blank lines, then
// the notes), when its exemption asks for them on this kind of document; empty otherwise.
QStringList ExemptionNoteLines(const VatExemptionAtDate& exemption, const QString& tipoShort);

// A transport-charge band of the document's taxable amount.
struct TransportBand {
    QString description;
    Decimal charge;
    int vatRate = 0;
    qint64 account = 0;
};
// "Attenzione:  Sono previste delle spese di trasporto ..." asked of the operator.
bool ConfirmTransportCharge();

// The line of a transport-charge band the operator accepted: one piece at the band's charge, VAT
// by the customer's exemption at the document's date or the one code of the band's rate, and the
// band's account as counter-account (so that later saves' checks pass it). Error text, empty when
// `line` was filled. `rules` are the document's head rules (they read the party's exemption).
QString TransportBandLine(DataModule& dm, DocumentHeadRules& rules, const QString& party, const QDate& date,
                          const QString& description, const Decimal& charge, int vatRate, qint64 account,
                          DocumentLine& line);

// What a document save carries from step to step, and the steps every save takes alike. A new
// document's save derives from it with its session, options and result (a result with an
// `outcome` whose values include Saved and Cancelled, `validationFailed`, `focus`, `schedule`
// and `scheduleFilled`) and writes run() from these steps and its own: validation, the head
// stored, the transport charge asked about, the provisional commit and the number, its
// automatic lines, the archive savepoint with the lines and head renumbered, print and
// confirmation, what it settles, the commit, then mail and schedule.
template <class Session, class Options, class Result> class DocumentSave {
public:
    // A save's class takes this constructor as it is (`using DocumentSave::DocumentSave;`).
    DocumentSave(Session& s, const Options& o, const DocumentOutputHooks& h)
        : s_(s), o_(o), h_(h), dm_(s.dataModule()), type_(s.type()), isNew_(s.mode() == Session::Mode::New),
          own_(s.ownTransaction()) {
        if constexpr (requires { Options::handsBackMessages; }) holdMessages_ = Options::handsBackMessages;
    }

protected:
    void wait(bool busy, const QString& text) const {
        if (o_.showWait) o_.showWait(busy, text);
    }
    FieldGetter field() const {
        return [this](const QString& column) { return s_.field(column); };
    }
    db::Params key(const QString& number) const { return HeadKey(field(), s_.head(), number); }
    // Says what went wrong: shown at once, or handed back in the result when the save holds its
    // messages.
    void tell(const QString& text, SaveNotice::Kind kind = SaveNotice::Kind::Error) const {
        if (holdMessages_)
            r_.notices.push_back({kind, text});
        else if (kind == SaveNotice::Kind::Warning)
            Messages::warning(text);
        else if (kind == SaveNotice::Kind::Info)
            Messages::info(text);
        else
            Messages::error(text);
    }
    void warn(const QString& text) const { tell(text, SaveNotice::Kind::Warning); }
    void inform(const QString& text) const { tell(text, SaveNotice::Kind::Info); }
    // The steps' way of telling, for the steps that take one.
    Tell teller() const {
        if (!holdMessages_) return {};
        return [this](const QString& text) { tell(text); };
    }
    // True when the step went well; else its message is told.
    bool passed(const StepResult& step) const {
        if (step.ok) return true;
        if (!step.message.isEmpty()) tell(step.message);
        return false;
    }
    // Rolls back the work after the provisional commit and starts over: the editor stays open.
    Result restart() {
        s_.RestartTransaction();
        return r_;
    }
    // False (the message and the box to focus handed back, nothing shown) when the head fails
    // its checks.
    bool headValid() {
        HeadCheck v = s_.CheckHeadTexts();
        if (v.ok) v = s_.ValidateHead(true, true);
        return v.ok || refused(v);
    }
    // A refused validation handed back to the caller; always false.
    bool refused(const StepResult& step) {
        r_.validationFailed = true;
        r_.message = step.message;
        r_.focus = step.focus;
        return false;
    }
    // Whether the document's party still exists; a failed read is told and counts as missing.
    bool partyFound() const {
        QString error;
        const std::optional<bool> found =
            PartyExists(dm_, s_.isCustomerType(), s_.field(QStringLiteral("C_CLIFOR")), error);
        if (!found) tell(error);
        return found.value_or(false);
    }
    // False (message told) when the party of the head is gone.
    bool partyChecked() const {
        if (partyFound()) return true;
        tell(QStringLiteral("Errore lettura dati cliente/fornitore !"));
        return false;
    }
    // The sum of the amounts of the lines as stored.
    Decimal linesAmount() const {
        Decimal sum;
        for (const db::Row& row : s_.lines().rows())
            sum += row.decimal(QStringLiteral("IMPORTO"));
        return sum;
    }
    // A new document is committed under its provisional number (a later failure returns there),
    // then takes its definitive number; false when either failed.
    bool commitProvisionalAndNumber() {
        if (isNew_ && own_ && !passed(CommitAndBegin(dm_))) return false;
        return TakeDocumentNumber(dm_, type_, isNew_, s_.field(QStringLiteral("N_DOCUMENTO")), docNumber_,
                                  isNew_ && own_, teller());
    }

    // A new document's lines from `provisional` under the definitive number (ArchiveLinesWithStock).
    bool archiveLinesWithStock(const QString& lineTable, const QString& provisional) const {
        return ArchiveLinesWithStock(dm_, type_,
                                     {lineTable, s_.field(QStringLiteral("TIPO")),
                                      s_.field(QStringLiteral("C_CLIFOR")),
                                      s_.head().date(QStringLiteral("D_DOCUMENTO")), provisional, docNumber_},
                                     [this](const QString& message) { tell(message); });
    }

    // ---- the transport charge ----
    // Before the document takes its number (so that no series is held while the operator
    // answers): the band of `taxable`, if any, and whether to add it (asked when `ask`, unless
    // the options carry the answer). A band without its counter-account is refused later.
    void proposeTransportCharge(const Decimal& taxable, bool ask) {
        TransportBand band;
        if (!FindBolliSpeseBand(dm_, s_.field(QStringLiteral("NAZIONALITA")), QStringLiteral("TRASPORTO"),
                                taxable, band.description, band.charge, band.vatRate, band.account))
            return;
        if (s_.counterAccountRequired() && band.account == 0) {
            transportRefused_ = QStringLiteral("Codice contropartita mancante o errato !!");
            return;
        }
        if (ask && !(o_.transportCharge ? *o_.transportCharge : ConfirmTransportCharge())) return;
        transport_ = band;
    }
    // After the number: the accepted charge as one line of the document (an article line
    // unless `asText`). Error text, empty when added or not wanted.
    QString addTransportLine(bool asText) {
        if (!transportRefused_.isEmpty()) return transportRefused_;
        if (!transport_) return {};
        DocumentLine line;
        const QString error =
            TransportBandLine(dm_, s_.rules(), s_.field(QStringLiteral("C_CLIFOR")),
                              s_.head().date(QStringLiteral("D_DOCUMENTO")), transport_->description,
                              transport_->charge, transport_->vatRate, transport_->account, line);
        if (!error.isEmpty()) return error;
        if (asText) line.IsArticolo = false;
        return s_.AppendLine(line) ? QString() : QStringLiteral("Errore inserimento riga");
    }
    // The exemption notes of a customer's document as descriptive lines, each through
    // `add(text, error)`, which tells its own failure and gives its text in `error`; false (told
    // again with the notes' message) when one is refused.
    template <class Add> bool addExemptionNotes(Add add) {
        if (!s_.isCustomerType()) return true;
        s_.rules().ReadExemption(s_.field(QStringLiteral("C_CLIFOR")),
                                 s_.head().date(QStringLiteral("D_DOCUMENTO")));
        for (const QString& text : ExemptionNoteLines(s_.rules().exemption(), type_.TIPOSHORT.trimmed())) {
            QString error;
            if (!add(text, error)) {
                tell(QStringLiteral("Errore inserimento descrizioni esenzione/regime sostitutivo IVA:") +
                     error);
                return false;
            }
        }
        return true;
    }
    // Tells what a step tells and keeps its last text in `last`.
    Tell tellingInto(QString& last) const {
        return [this, &last](const QString& text) {
            tell(text);
            last = text;
        };
    }

    // ---- the archive of a new document ----
    // A new document moves to its definitive number under a savepoint, so that a refused print
    // gives the number back and a caller's transaction never keeps half of it. False (the
    // message shown, the work undone) when it cannot begin or `renumber` fails.
    template <class Renumber> bool openArchive(const QString& savepoint, Renumber renumber) {
        archive_.emplace(dm_, savepoint);
        if (!archive_->ok()) {
            tell(archive_->error());
            return false;
        }
        if (renumber()) return true;
        archive_->rollback();
        return false;
    }
    // Keeps the archive's work; false (message shown) when it cannot.
    bool commitArchive() {
        if (!archive_) return true;
        const QString e = archive_->commit();
        if (e.isEmpty()) return true;
        tell(e);
        return false;
    }
    // Undoes the archive and returns to the document as committed under its provisional number:
    // the editor stays open.
    Result backToProvisional() {
        if (!archive_) return restart();
        archive_->rollback();
        s_.RestartTransaction(s_.startNumber());
        return r_;
    }
    // Undoes the archive after the number was taken: the document stays under its provisional
    // number and the editor closes.
    Result archiveFailed() {
        if (archive_) archive_->rollback();
        return rekeyFailed();
    }

    // ---- the print ----
    // The head as it stands, its printout under the definitive number and the calculator's totals.
    struct Printout {
        explicit Printout(DataModule& dm) : calc(dm) {}
        records::TFTESSRecord head;
        DocumentPrintRequest request;
        DocumentTotals calc;
        Decimal totDoc;
        Decimal totImp;
        Decimal totIva;
        bool failed = false;
    };
    void preparePrint(Printout& p) const {
        ReadFTESSRecord(s_.head().row(), p.head);
        p.request = PrintRequestFor(p.head, type_, docNumber_);
        ComputeDocumentTotals(p.calc, p.head, s_.lines());
        p.totDoc = p.calc.TotDocumento();
        p.totImp = p.calc.TotImponibile();
        p.totIva = p.calc.TotIva();
    }
    // Text mode through the program's hook, whose totals replace the calculator's.
    void printText(Printout& p, const QString& layoutKey) const {
        if (!h_.printText) return;
        const TextPrintOutcome out = h_.printText(layoutKey, p.request);
        p.failed = !out.ok;
        p.totDoc = out.totDocumento;
        p.totImp = out.totImponibile;
        p.totIva = out.totIva;
    }
    // A print that went out puts its totals on the head and, when `scheduled`, fills the schedule.
    PrintEnd endPrint(const Printout& p, bool scheduled) {
        if (p.failed) return PrintEnd::Failed;
        s_.setField(QStringLiteral("TOT_DOCUMENTO"), QVariant::fromValue(p.totDoc));
        s_.setField(QStringLiteral("TOT_IMPONIBILE"), QVariant::fromValue(p.totImp));
        if (scheduled) scheduleWith(p.totIva);
        return PrintEnd::Printed;
    }

    // The operator's answer on the printout: the options' own question when the save's options
    // carry one (`confirmPrint`, a yes or no), else the program's (confirmed when nobody asks).
    void askConfirmation() {
        if constexpr (requires(const Options& o) { o.confirmPrint(); }) {
            answer_ = PrintConfirmationAnswer{!o_.confirmPrint || o_.confirmPrint(), 0, QString()};
        } else {
            answer_ = h_.confirmPrint ? h_.confirmPrint(type_, isNew_, s_.field(QStringLiteral("C_CLIFOR")))
                                      : PrintConfirmationAnswer{true, 0, QString()};
        }
    }
    // The printout of the head as it is stored (a new document still under the number it had),
    // showing the definitive number.
    DocumentPrintRequest storedPrintRequest() const {
        DocumentPrintRequest request;
        request.cf = type_.CF.trimmed();
        request.tipo = s_.field(QStringLiteral("TIPO"));
        request.cliFor = s_.field(QStringLiteral("C_CLIFOR"));
        request.documentata = s_.field(QStringLiteral("DOCUMENTATA"));
        request.date = s_.head().date(QStringLiteral("D_DOCUMENTO"));
        request.storedNumber = s_.field(QStringLiteral("N_DOCUMENTO"));
        request.displayNumber = docNumber_;
        request.toPrinter = type_.TIPOSTAMPA.trimmed() == QLatin1String("P");
        return request;
    }
    // The CONAI lines of the document through `append`; false (told) when one is refused.
    bool addConaiLines(const DescriptiveLineAppend& append, bool leadingBlank = false) const {
        if (AppendConaiLines(append, leadingBlank)) return true;
        tell(ConaiLinesError());
        return false;
    }
    // After the commit: the stored head handed to `dispatch` when the confirmation asked for a
    // mail, under the wait notice; a failure is told and the document stays saved.
    template <class Head, class Dispatch>
    void mailStored(const Dispatch& dispatch, const Head& stored) const {
        if (answer_.mailMode == 0 || !dispatch) return;
        wait(true, QStringLiteral("Invio E-Mail..."));
        const QString err = dispatch(type_.CF.trimmed(), stored, answer_.address, answer_.mailMode);
        wait(false, QString());
        if (!err.isEmpty()) tell(err);
    }
    // The head as stored for what follows the commit, then the commit of an own transaction.
    bool commitStored() {
        ReadFTESSRecord(s_.head().row(), head_);
        return !own_ || passed(Commit(dm_));
    }
    // The document saved under its number.
    void markSaved() {
        s_.MarkSaved(docNumber_);
        r_.outcome = decltype(r_.outcome)::Saved;
    }
    // A new document left under its provisional number: told, the work since undone, the
    // editor closed.
    Result rekeyFailed() {
        tell(RekeyFailedText(s_.startNumber(), docNumber_));
        s_.RestartTransaction(s_.startNumber());
        r_.outcome = decltype(r_.outcome)::Cancelled;
        return r_;
    }
    void scheduleWith(const Decimal& vat) {
        FillSchedule(r_.schedule, type_, field(), s_.head(), docNumber_, vat);
        r_.scheduleFilled = true;
    }
    // The schedule handed on after the commit; false when it failed (told).
    bool addSchedule(const QString& failureText) const {
        return !r_.scheduleFilled || AddToSchedule(h_, r_.schedule, failureText, teller());
    }

    Session& s_;
    const Options& o_;
    const DocumentOutputHooks& h_;
    DataModule& dm_;
    const records::TFTIPDOCRecord type_;
    const bool isNew_;
    const bool own_;
    // Told in the result rather than shown while the save runs, for a save whose options say
    // `static constexpr bool handsBackMessages = true` (its callers show what it hands back).
    bool holdMessages_ = false;
    mutable Result r_;
    QString docNumber_;
    records::TFTESSRecord head_;
    PrintConfirmationAnswer answer_;
    std::optional<AllOrNothingScope> archive_;
    std::optional<TransportBand> transport_;
    QString transportRefused_;
};

// The numbered save of a document edited in a transaction of its own (orders, quotes, purchase
// proposals): the head checked and stored, what was entered committed under the number the
// document has; then, in a new transaction, the definitive number of a new document, its CONAI
// lines when the type asks for them, its payment schedule prepared, the printout and the
// operator's confirmation. A print that fails or is not confirmed undoes the second
// transaction: the document stays as it was stored, the editor open. What a confirmed save
// writes and hands on after that is the document's own (archiveConfirmed).
template <class Session, class Options, class Result>
class NumberedSave : public DocumentSave<Session, Options, Result> {
    using Base = DocumentSave<Session, Options, Result>;

public:
    using Base::Base;
    virtual ~NumberedSave() = default;

    Result run() {
        // the head, with its lines required
        if (!this->headValid()) return this->r_;
        // the head as entered, committed under the number the document has
        if (!this->s_.PostAndReopenHead().isEmpty()) {
            this->tell(QStringLiteral("FATAL ERROR:Errore inserimento testata"));
            return this->r_;
        }
        if (!this->passed(CommitAndBegin(this->dm_))) return this->restart();
        // the definitive number of a new document; a stored one keeps its own
        if (!TakeDocumentNumber(this->dm_, this->type_, this->isNew_,
                                this->s_.field(QStringLiteral("N_DOCUMENTO")), this->docNumber_, true,
                                this->teller()))
            return notNumbered();
        numbered();
        // the CONAI lines of a new document
        if (this->isNew_ && this->type_.RIGACONAI.trimmed() == QLatin1String("S") &&
            !this->addConaiLines([this](const DocumentLine& line) { return appendDescriptive(line); }))
            return notNumbered();
        // the schedule of a new document, from the head as stored
        if (this->isNew_ && this->type_.MOVISCAD.trimmed() != QLatin1String("N")) {
            const DataSet& head = this->s_.head();
            this->scheduleWith(head.decimal(QStringLiteral("TOT_DOCUMENTO")) -
                               head.decimal(QStringLiteral("TOT_IMPONIBILE")));
        }
        if (!beforePrint()) return this->rekeyFailed();
        // the printout and the confirmation
        if (!print()) {
            this->tell(QStringLiteral("Stampa interrotta"));
            return backToStored();
        }
        this->askConfirmation();
        if (!this->answer_.confirmed) {
            this->warn(
                QStringLiteral("ATTENZIONE Documento non archiviato !\rristampare e convalidare la stampa."));
            return backToStored();
        }
        return archiveConfirmed();
    }

protected:
    // One descriptive line of the document (the CONAI lines); false when it was not written.
    virtual bool appendDescriptive(const DocumentLine& line) = 0;
    // The printout; false when it failed.
    virtual bool print() = 0;
    // After the confirmation: the document under its number, committed, and what follows.
    virtual Result archiveConfirmed() = 0;
    // Once the number is taken.
    virtual void numbered() {}
    // Before the print (false: the document stays under its provisional number, the editor closes).
    virtual bool beforePrint() { return true; }
    // No number, or its CONAI lines refused: the work since the first commit undone.
    virtual Result notNumbered() { return backToStored(); }
    // The work since the first commit undone: the document as it was stored, the editor open.
    Result backToStored() {
        this->s_.RestartTransaction(this->isNew_ ? this->s_.startNumber() : QString());
        return this->r_;
    }
    // A confirmed save that failed after `message`: the work undone back to `number`, the
    // editor closed as cancelled.
    Result cancelledAfterConfirmation(const QString& message, const QString& number) {
        this->tell(message);
        this->s_.RestartTransaction(number);
        this->r_.outcome = Result::Outcome::Cancelled;
        return this->r_;
    }
};

// Runs a save so that nothing it throws escapes: the message is shown (or, when `hold`, handed
// back in the result) and the session starts over.
template <class Result, class Session, class Run>
Result GuardedSave(Session& session, Run&& run, bool hold = false) {
    try {
        return run();
    } catch (const std::exception& e) {
        Result r;
        if (hold)
            r.notices.push_back({SaveNotice::Kind::Error, QString::fromUtf8(e.what())});
        else
            Messages::error(QString::fromUtf8(e.what()));
        session.RestartTransaction();
        return r;
    }
}

} // namespace docsteps

} // namespace quarvo
