#pragma once

// Steps the delivery-note and invoice sessions (and their saves) take the same way: opening the
// stored head and its lines by the document key, the head amounts of a new document, the
// transaction restarts around the provisional number.

#include "app/data/DataSet.h"
#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/records/DocumentRecords.h"
#include "app/util/Messages.h"
#include "documents/DocumentHeadRules.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentOutputHooks.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;
class DocumentSession;
class DocumentTotals;

namespace docsteps {

// ---- starting and closing ----

// Draws the provisional number of a new document in a short transaction of its own (so that no
// other workstation draws it again) and begins the edit transaction; false (message shown) on failure.
bool DrawProvisionalNumber(DataModule& dm, const records::TFTIPDOCRecord& type, QString& startNumber,
                           QString& docNumber);
// The type of a stored document; nothing (message shown) when it is missing or cannot be read.
std::optional<records::TFTIPDOCRecord> TypeToEdit(DataModule& dm, const QString& tipo);
// Begins the transaction an edit of its own runs in; false (message shown) on failure.
bool BeginEdit(DataModule& dm);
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

// Reopens the FTESS row of the key live and puts it in edit; throws db::DbError, also when the
// row is gone.
void OpenHeadForEdit(DataSet& head, const QString& tipo, const QString& cliFor, const QString& documentata,
                     const QDate& date, const QString& number,
                     const QString& table = QStringLiteral("FTESS"));
// The message shown when the head cannot be found or read.
QString HeadSearchError(const QString& reason);

// The key of the head in DocumentKeySql() order, under number (by default the head's own).
db::Params HeadKey(const FieldGetter& field, const DataSet& head);
db::Params HeadKey(const FieldGetter& field, const DataSet& head, const QString& number);
// Reopens the lines of an open head in PROGRESSIVO order; a failure closes them (message shown).
void ReloadLines(const DataSet& head, DataSet& lines, const FieldGetter& field, bool live,
                 const QString& table = QStringLiteral("FDETS"));

// The amounts of a new head start at zero, with no packages.
void ResetHeadAmounts(const FieldSetter& set);
// The CONAI note (and the UTF one when the firm wants it) of a type that asks for them.
void SetConaiNotes(const FieldSetter& set);

// Rolls back the open transaction and begins a new one; false (message shown) if it cannot begin.
bool RollbackAndBegin(DataModule& dm);
// Commits the document under its provisional number and begins again; false (message shown) on failure.
bool CommitAndBegin(DataModule& dm);

// The lines of the document under key, the given columns in PROGRESSIVO order; false (message
// shown) if they cannot be read.
bool ReadLines(DataModule& dm, const QString& columns, const db::Params& key, std::vector<db::Row>& rows);
// Moves the lines under key: "update FDETS set <assignments> where <key>"; false (message shown) on failure.
bool RenumberLines(DataModule& dm, const QString& assignments, db::Params values, const db::Params& key);
// Puts the definitive number on the session's head and posts it; false (message shown) on failure.
template <class Session> bool NumberHead(Session& session, const QString& number) {
    session.setField(QStringLiteral("N_DOCUMENTO"), number);
    const QString err = session.PostAndReopenHead();
    if (err.isEmpty()) return true;
    Messages::error(err);
    return false;
}

// ---- the save ----

using WaitNotice = std::function<void(bool busy, const QString& text)>;

// Commits the open transaction; false (message shown) on failure.
bool Commit(DataModule& dm);
// A new document takes its definitive number from the type's numbering (false: none given),
// a stored one keeps its own.
bool TakeDocumentNumber(DataModule& dm, const records::TFTIPDOCRecord& type, bool isNew,
                        const QString& current, QString& number);
// Whether the customer (or supplier) of the head still exists.
bool PartyExists(DataModule& dm, bool customer, const QString& code);
// The printout of the stored head under its definitive number.
DocumentPrintRequest PrintRequestFor(const records::TFTESSRecord& head, const records::TFTIPDOCRecord& type,
                                     const QString& displayNumber);
// The calculator over the head and its lines, totals computed.
void ComputeDocumentTotals(DocumentTotals& calc, const records::TFTESSRecord& head, const DataSet& lines);
// The payment schedule of the document from its head.
void FillSchedule(ScheduleRequest& q, const records::TFTIPDOCRecord& type, const FieldGetter& field,
                  const DataSet& head, const QString& number, const Decimal& vat);
// How the print of a save ended: out, stopped by the operator, or failed.
enum class PrintEnd { Printed, Failed, Stopped };
// True when the print went out; a failed one says "Stampa interrotta", a stopped one nothing.
bool PrintWentOut(PrintEnd end);
// The message of a new document left under its provisional number.
QString RekeyFailedText(const QString& provisional, const QString& definitive);
// Hands the schedule on; false (its error and failureText shown) when it fails.
bool AddToSchedule(const DocumentOutputHooks& hooks, const ScheduleRequest& schedule,
                   const QString& failureText);
// Mails the document when the confirmation asked for it.
void MailDocument(const DocumentOutputHooks& hooks, const WaitNotice& wait,
                  const records::TFTIPDOCRecord& type, const records::TFTESSRecord& head,
                  const PrintConfirmationAnswer& answer);

// What a document save carries from step to step, and the steps every save takes alike. A new
// document's save derives from it with its session, options and result (a result with an
// `outcome` whose values include Saved and Cancelled, `validationFailed`, `focus`, `schedule`
// and `scheduleFilled`) and writes run() from these steps and its own: validation, the head
// stored, the provisional commit and the number, its automatic lines, print and confirmation,
// what it settles, the commit, then mail and schedule.
template <class Session, class Options, class Result> class DocumentSave {
protected:
    DocumentSave(Session& s, const Options& o, const DocumentOutputHooks& h)
        : s_(s), o_(o), h_(h), dm_(s.dataModule()), type_(s.type()), isNew_(s.mode() == Session::Mode::New),
          own_(s.ownTransaction()) {}

    void wait(bool busy, const QString& text) const {
        if (o_.showWait) o_.showWait(busy, text);
    }
    FieldGetter field() const {
        return [this](const QString& column) { return s_.field(column); };
    }
    db::Params key(const QString& number) const { return HeadKey(field(), s_.head(), number); }
    // Rolls back the work after the provisional commit and starts over: the editor stays open.
    Result restart() {
        s_.RestartTransaction();
        return r_;
    }
    // False (message shown, the box to focus handed back) when the head fails its checks.
    bool headValid() {
        HeadCheck v = s_.CheckHeadTexts();
        if (v.ok) v = s_.ValidateHead(true, true);
        if (v.ok) return true;
        Messages::error(v.message);
        r_.validationFailed = true;
        r_.focus = v.focus;
        return false;
    }
    // Whether the document's party still exists.
    bool partyFound() const {
        return PartyExists(dm_, s_.isCustomerType(), s_.field(QStringLiteral("C_CLIFOR")));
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
        if (isNew_ && own_ && !CommitAndBegin(dm_)) return false;
        return TakeDocumentNumber(dm_, type_, isNew_, s_.field(QStringLiteral("N_DOCUMENTO")), docNumber_);
    }
    // The operator's answer on the printout (confirmed when nobody asks).
    void askConfirmation() {
        answer_ = h_.confirmPrint ? h_.confirmPrint(type_, isNew_, s_.field(QStringLiteral("C_CLIFOR")))
                                  : PrintConfirmationAnswer{true, 0, QString()};
    }
    // The head as stored for what follows the commit, then the commit of an own transaction.
    bool commitStored() {
        ReadFTESSRecord(s_.head().row(), head_);
        return !own_ || Commit(dm_);
    }
    // The document saved under its number.
    void markSaved() {
        s_.MarkSaved(docNumber_);
        r_.outcome = decltype(r_.outcome)::Saved;
    }
    // A new document left under its provisional number: told, the work since undone, the
    // editor closed.
    Result rekeyFailed() {
        Messages::error(RekeyFailedText(s_.startNumber(), docNumber_));
        s_.RestartTransaction(s_.startNumber());
        r_.outcome = decltype(r_.outcome)::Cancelled;
        return r_;
    }
    void scheduleWith(const Decimal& vat) {
        FillSchedule(r_.schedule, type_, field(), s_.head(), docNumber_, vat);
        r_.scheduleFilled = true;
    }

    Session& s_;
    const Options& o_;
    const DocumentOutputHooks& h_;
    DataModule& dm_;
    const records::TFTIPDOCRecord type_;
    const bool isNew_;
    const bool own_;
    Result r_;
    QString docNumber_;
    records::TFTESSRecord head_;
    PrintConfirmationAnswer answer_;
};

// Runs a save so that nothing it throws escapes: the message is shown and the session starts over.
template <class Result, class Session, class Run> Result GuardedSave(Session& session, Run&& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
        session.RestartTransaction();
        return {};
    }
}

// The line of a transport-charge band the operator accepted: one piece at the band's charge, VAT
// by the customer's exemption at the document's date or the one code of the band's rate, and the
// band's account as counter-account (so that later saves' checks pass it). Error text, empty when
// `line` was filled.
QString TransportBandLine(DocumentSession& session, const QString& description, const Decimal& charge,
                          int vatRate, qint64 account, DocumentLine& line);

} // namespace docsteps

} // namespace quarvo
