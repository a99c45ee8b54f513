/*
 * Opens, checks, changes and cancels one order through two datasets, head_ and lines_, shared with
 * the base session. The lines are selected by four key fields read from the head as it stands, so
 * the head must be open before RefreshLines can read them. New rows go through appendRow;
 * AppendLineFromRigBol, ModifyLine and DeleteLine then bring TOT_IMPONIBILE back in step.
 * noVatDocument_ starts from the type and is worked out again when the party changes. DeleteLine
 * and CancelOrder reverse the stock of a line in the same unit of work that removes its row.
 */
#include "orders/OrderSession.h"

#include "app/data/ArchiveCopy.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "articles/SupplierArticleLinks.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"
#include "documents/NewLineDefaults.h"
#include "partners/Destinations.h"
#include "partners/PartnerChecks.h"
#include "warehouse/StockBalances.h"

#include <algorithm>
#include <optional>

namespace quarvo {

using docvalue::dec;
using docvalue::is;
using docvalue::S;

namespace {

// The blank date is what the order stores for "no date", so it and whatever lies before it count
// as empty, like an invalid QDate.
bool isEmptyDate(const QDate& d) {
    return !d.isValid() || d <= BlankDate();
}

} // namespace

BomComponents OrderMaterialEntries(DataModule& dm, const QString& supplier, const QString& article,
                                   const Decimal& quantity, bool& ask) {
    // Cleared first because the loop can only set it: one short component is enough to ask.
    ask = false;
    BomComponents entries;
    ExplodeDistintaOneLevel(dm, article, entries, quantity);
    for (BomComponent& entry : entries) {
        const QString& code = entry.code;
        Decimal needed = entry.quantity;
        // Codes from "2" to "8" are goods the supplier is not sent: never needed.
        if (!code.isEmpty() && code.at(0) >= QLatin1Char('2') && code.at(0) <= QLatin1Char('8'))
            needed = Decimal();
        const Decimal free = getGiacLibera(dm, supplier, S("F"), code);
        // An entry that stays keeps its whole quantity, not the shortfall: with 10 needed and 4
        // free the difference is 6, so ask is set and the entry keeps 10. With 12 free the
        // difference is -2 and the quantity becomes 0, but the entry remains in the list.
        if (needed - free >= Decimal())
            ask = true;
        else
            entry.quantity = Decimal();
    }
    return entries;
}

OrderSession::OrderSession(DataModule& dm) : DocumentSession(dm, true, S("FTORD"), S("FDORD")) {
    destinationWithPlace_ = true;
}

// ---- entry ----

void OrderSession::applyOrderTypeState() {
    applyTypeState();
    // Only the type decides here. PartyChanged adds the letter of intent later, so running this
    // after it would wipe its result.
    noVatDocument_ = noVat();
    letterOfIntent_ = false;
    const QString report = type_.REPORT.trimmed();
    if (report != QLatin1String("DDT") && report != QLatin1String("FATTACC"))
        Settings().RequireNumColli = false;
}

bool OrderSession::StartNew(const records::TFTIPDOCRecord& type) {
    if (!startNewOwnEdit(type, [this] { applyOrderTypeState(); })) return false;
    rules_.setDisplay(ordfield::DestinationText, QString());
    return true;
}

bool OrderSession::StartHead(const records::TFTIPDOCRecord& type) {
    beginNew(type);
    applyOrderTypeState();
    if (!openNewHead()) return false;
    rules_.setDisplay(ordfield::DestinationText, QString());
    return true;
}

DocumentHeadRow OrderSession::HeadRow() const {
    DocumentHeadRow row(HeadRowTable::Orders);
    // The defaults serve only as the list of columns; their values are not used. With a closed
    // head nothing is copied.
    for (const auto& [column, blank] : HeadDefaults(HeadRowTable::Orders))
        if (head_.isOpen() && head_.hasField(column)) row.set(column, head_.value(column));
    return row;
}

bool OrderSession::StartExisting(const OrderKey& key) {
    const ExistingOpen opened = startExistingOwnEdit(key, [this] { applyOrderTypeState(); });
    // The total needs a head that was really read. The remaining outcome, neither Opened nor
    // Failed, still returns true, and the caller finds the reason in headError().
    if (opened == ExistingOpen::Opened) RefreshTaxableTotal();
    return opened != ExistingOpen::Failed;
}

void OrderSession::setHeadDefaults() {
    // The base goes first, so that the values set below replace its own.
    DocumentSession::setHeadDefaults();
    // "KG." does not fit the two characters of the column.
    setField(S("UM_PESO"), S("KG"));
    setField(S("DATARICHIESTA"), BlankDate());
    setField(S("DATAEVASIONE"), BlankDate());
    for (const char* zero : {"PESO_NETTO", "PESO_IMBALLO", "VOLUME"})
        setField(S(zero), QVariant::fromValue(Decimal()));
}

// ---- the type ----

bool OrderSession::transportShown() const {
    return is(type_.CONTRSOR, "1");
}

bool OrderSession::commandsEnabled() const {
    // A new order is not looked up in key_: its commands are offered whatever the key holds.
    return mode_ == Mode::New || !is(key_.documentata, "S");
}

LineHead OrderSession::orderLineHead() const {
    LineHead h = lineHead();
    // noVatDocument_ can be true through a letter of intent while the type's own IVA says
    // otherwise, so the line editor must be told here.
    if (noVatDocument_) h.type.IVA = S("N");
    return h;
}

QString OrderSession::caption() const {
    const QString name = type_.CODICE.trimmed() + S(" - ") + type_.DESCRIZIONE.trimmed();
    return mode_ == Mode::New ? name : S("Modifica ") + name;
}

// ---- party and field checks ----

bool OrderSession::PartyChanged() {
    const DocumentHeadRules::PartyResult r = rules_.PartyChanged(Clock::today(), partyDiscountKind_);
    if (!r.found) return false;
    // An unchanged party ends here. ValidateHead calls this method too, and without this exit each
    // validation would clear the transport fields the operator typed and propose them again.
    if (!r.changed) return true;
    letterOfIntent_ = letterOfIntentInForce();
    noVatDocument_ = noVat() || letterOfIntent_;
    // An existing order keeps its stored transport data even when its party changes.
    if (transportShown() && mode_ == Mode::New) {
        ClearTransportFields();
        ProposeTransportFromParty();
    }
    return true;
}

// ---- validation ----

HeadCheck OrderSession::ValidateHead(bool full, bool needLines) {
    HeadCheck v;
    const auto fail = [&v](const QString& message, const QString& focus) { v.fail(message, focus); };
    // Without a loaded head the other checks have no fields to work on, so the reason it failed to
    // load is the single result.
    if (!headLoaded()) {
        fail(headError_, ordfield::Party);
        return v;
    }
    // This is more than a test: a changed party also updates the VAT state and, in a new order,
    // the transport proposal.
    if (!PartyChanged())
        fail(isCustomerType() ? S("Cliente errato") : S("Fornitore errato"), ordfield::Party);
    if (!CheckTransportMeans()) fail(S("Mezzo errato !"), ordfield::Means);
    if (!CheckDestination()) fail(S("Destinazione errata !"), ordfield::Destination);
    if (!CheckPort()) fail(S("Porto errato !"), ordfield::Port);
    if (!CheckCarrier()) fail(S("C_vettore errato !"), ordfield::Carrier);
    // An order may go without a payment term; a term typed must exist.
    checkOptionalPayment(v);
    if (!rules_.CheckNationality()) fail(S("Nazioanlita Cliente/Fornitore errata !"), ordfield::Nationality);
    checkBankRows(v);
    if (!rules_.CheckDocumentDate()) fail(DocumentDateWrong, ordfield::Date);
    // The short form ends here; delivery date, transport and the presence of lines are asked only
    // of the full one.
    if (!full) return v;
    if (isEmptyDate(head_.date(S("DATARICHIESTA"))))
        fail(S("Data consegna non valorizzata !"), ordfield::RequestedDate);
    // RequestedDateError gives no message for an empty date, so this and the check above cannot
    // both fail.
    if (const QString early = RequestedDateError(); !early.isEmpty()) fail(early, ordfield::RequestedDate);
    // A type with TIPOSHORT "ORD" skips the packages, means and transport start checks even when
    // it shows the transport fields.
    if (!is(type_.TIPOSHORT, "ORD") && transportShown()) {
        checkPackages(v);
        if (field(S("A_MEZZO")).isEmpty()) fail(S("Trasporto A Mezzo .... richiesto !"), ordfield::Means);
        checkTransportStart(v);
    }
    if (needLines) checkHasLines(v, ordfield::ArticlesButton);
    return v;
}

// ---- lines ----

QString OrderSession::lineKeySql() const {
    // The four placeholders are filled by lineKeyValues in this same order; a change to one needs
    // the same change in the other.
    return S("TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");
}

// The values come from the head fields, not from key_, so a new number or date set on the head
// changes which lines are selected.
db::Params OrderSession::lineKeyValues() const {
    return {field(S("TIPO")), field(S("C_CLIFOR")), head_.date(S("D_DOCUMENTO")), field(S("N_DOCUMENTO"))};
}

void OrderSession::RefreshLines() {
    if (!head_.isOpen()) return;
    try {
        lines_.close();
        lines_.clearSql();
        // Methods taking a line index count rows in this PROGRESSIVO order, so an index is good
        // only until the lines are read again.
        lines_.setSql(S("select * from FDORD where ") + lineKeySql() + S(" order by PROGRESSIVO"),
                      lineKeyValues());
        // The rows are inserted and edited through this same dataset, which a read-only result
        // would not allow.
        lines_.setRequestLive(true);
        lines_.open();
    } catch (const db::DbError& e) {
        lines_.close();
        Messages::error(e.message());
    }
    sumLines();
}

DocumentLine OrderSession::NewLineRecord() const {
    return newLineOnRequestedDate();
}

bool OrderSession::appendRow(int number, const LineValues& values, const DocumentLine* line, QString* error) {
    if (!lines_.isOpen()) RefreshLines();
    if (!lines_.isOpen()) {
        if (error) *error = S("Errore lettura dettagli !");
        return false;
    }
    try {
        // Columns are filled from the weakest source to the strongest: table defaults, the blank
        // delivery date, the line key, the record, then `values`. A column given twice keeps the
        // last one, which is how a material line's DATACONSEGNA replaces the blank date.
        lines_.last();
        lines_.insert();
        SetNewLineDefaults(lines_);
        lines_.setValue(S("DATACONSEGNA"), BlankDate());
        for (const auto& [column, value] : lineKey(number))
            lines_.setValue(column, value);
        if (line) LineIntoRow(*line, lines_);
        for (const auto& [column, value] : values)
            lines_.setValue(column, value);
        postLine();
        return true;
    } catch (const db::DbError& e) {
        // Cancelled only while the insert is pending, so the half-filled row does not stay in the
        // dataset; after a failure before the insert there is nothing to cancel.
        if (lines_.state() == DataSet::State::Insert) lines_.cancel();
        if (error)
            *error = e.message();
        else
            Messages::error(e.message());
        return false;
    }
}

bool OrderSession::AppendLineFromRigBol(const DocumentLine& line, const PartsSelector& select) {
    if (!lineStorable(line)) return false;
    // Changes go into a copy; the material lines below still work from the record as it was given.
    DocumentLine stored = line;
    if (line.IsArticolo) {
        // On supplier orders that are not work on account, the supplier's own article code goes
        // before the description: code "X12" and "Vite" give "X12_____Vite". Articles whose
        // GetProduzPropria value is "D", or with no supplier code linked, keep their description.
        if (is(type_.CF, "F") && is(type_.ORDINE, "S") && is(type_.CLAVORO, "N") &&
            Settings().SwCodFornitoreInDescrizione &&
            GetProduzPropria(dm_, line.CodArt.trimmed()).value_or(QString()).trimmed() !=
                QLatin1String("D")) {
            records::TFART1Record link;
            if (GetLegame(dm_, field(S("C_CLIFOR")), line.CodArt.trimmed(), link) &&
                !link.CODARTFOR.trimmed().isEmpty())
                stored.DescArt = link.CODARTFOR.trimmed() + S("_____") + stored.DescArt;
        }
        // Built after the supplier code was added, so the extended description starts from the
        // final one.
        stored.DescrEstesa = StoredExtendedDescription(stored);
    }
    stored.DescrEstesa = stored.DescrEstesa.trimmed();
    // A line with material lines keeps or drops them together with it; a line alone is one
    // statement, whole or not written.
    const bool materials = line.IsArticolo && is(type_.TIPOEFF, "OL") && is(type_.CF, "F");
    std::optional<AllOrNothingScope> scope;
    // The scope is opened before the first row is written, or a failure among the materials could
    // not take the article line back.
    if (materials) {
        scope.emplace(dm_, S("ORD_APPEND_LINE"));
        if (!scope->ok()) {
            Messages::error(scope->error());
            return false;
        }
    }
    ++lineCounter_;
    LineValues typed = NewLineDefaults(S("FDORD"), NoOrderMark::Number, EntryTime::Now);
    SetLineHead(typed, field(S("CAUSALE")), startNumber_);
    bool ok = appendRow(lineCounter_, typed, &stored);
    if (ok && materials) ok = appendMaterials(line, select);
    if (ok && scope) {
        // A failed commit counts as a failed append, so it goes through the same rollback and
        // reread below.
        const QString err = scope->commit();
        if (!err.isEmpty()) {
            Messages::error(err);
            ok = false;
        }
    }
    if (!ok) {
        // What was written of it is gone: the lines and the total as they were.
        if (scope) scope->rollback();
        // The dataset may still hold rows the rollback removed from the table; reading again drops
        // them.
        RefreshLines();
    }
    // The lines written are already in lines(), each with its amount in the kept sum.
    RefreshTaxableTotal();
    return ok;
}

bool OrderSession::appendMaterials(const DocumentLine& line, const PartsSelector& select) {
    bool ask = false;
    BomComponents entries;
    try {
        entries = OrderMaterialEntries(dm_, field(S("C_CLIFOR")), line.CodArt.trimmed(), line.Qta, ask);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
    // With no component short, the article line stands alone: neither heading nor components are
    // written.
    if (!ask) return true;
    // The answer is not looked at: on false the list is unchanged, so all its entries are written.
    // Without a selector the same happens. Unchecking every component leaves the list empty and
    // adds no line.
    if (select) select(entries);
    if (entries.empty()) return true;
    LineValues common = NewLineDefaults(S("FDORD"), NoOrderMark::NumberAndOrder);
    SetLineHead(common, field(S("CAUSALE")), startNumber_);
    common.push_back({S("DATACONSEGNA"), line.DataConsegna});
    // DESCART takes the first 80 characters and DESCR_ESTESA the whole text: of a 100-character
    // text, the last 20 are only in the second. The component is named in words only, no article
    // code being set here.
    const auto append = [&](const QString& text, const Decimal& qty) {
        LineValues values = common;
        values.push_back({S("DESCART"), text.left(80)});
        values.push_back({S("DESCR_ESTESA"), text});
        values.push_back({S("QTA"), dec(qty)});
        return appendRow(++lineCounter_, values, nullptr);
    };
    if (!append(S("-Materiale occorrente:"), Decimal())) return false;
    for (const BomComponent& entry : entries) {
        QString description;
        try {
            description = GetDescArt(dm_, entry.code).value_or(QString()).trimmed();
        } catch (const db::DbError& e) {
            // The description only names the component: its place says why it is missing.
            description = QStringLiteral("(descrizione non leggibile: ") + e.message() + QLatin1Char(')');
        }
        // The first failure stops the loop; the caller then rolls back the article line and the
        // components already added.
        if (!append(S("->") + description + S("   "), entry.quantity)) return false;
    }
    return true;
}

DocumentLine OrderSession::LineRecordAt(int index) const {
    return editableLineAt(index, true);
}

bool OrderSession::ModifyLine(int index, const DocumentLine& edited) {
    const LineChange change = rewriteLineAt(index, edited);
    if (change == LineChange::Written) RefreshTaxableTotal();
    return change == LineChange::Written;
}

bool OrderSession::reverseLineStock(LineStockPoster& poster, const db::Row& line) {
    const QString article = line.text(S("CODART")).trimmed();
    // Returning true below means "nothing to reverse", which lets the callers go on; false is kept
    // for a movement that was refused.
    const Decimal qty = line.decimal(S("QTA"));
    // Only a line that moved stock when its order was saved has a movement to reverse.
    if (mode_ != Mode::Modify || !is(type_.MOVIMAG, "S") || article.isEmpty() || qty.isZero() ||
        line.decimal(S("MOVITRANS")).isZero())
        return true;
    // A line without a causal of its own is reversed under the head's. The quantity is negated: a
    // line of 5 posts -5.
    const QString causal = line.text(S("CAUSALE")).trimmed();
    return poster.Post(field(S("TIPO")), field(S("N_DOCUMENTO")), head_.date(S("D_DOCUMENTO")),
                       static_cast<int>(line.integer(S("PROGRESSIVO"))), field(S("C_CLIFOR")), article,
                       causal.isEmpty() ? field(S("CAUSALE")) : causal, -qty);
}

bool OrderSession::DeleteLine(int index) {
    if (index < 0 || index >= lines_.recordCount()) return false;
    // Taken as a copy, so the values for the reversal do not depend on the dataset while it
    // changes.
    const db::Row old = lines_.rows().at(static_cast<size_t>(index));
    AllOrNothingScope scope(dm_, S("ORD_DELETE_LINE"));
    if (!scope.ok()) {
        Messages::error(scope.error());
        return false;
    }
    LineStockPoster poster(dm_);
    // The stock goes back before the row is deleted, both in one scope: if either fails, neither
    // is kept.
    if (!reverseLineStock(poster, old)) {
        scope.rollback();
        Messages::error(S("Attenzione errore in aggiornamento movimenti !"));
        return false;
    }
    // Nothing is committed in this method itself; the scope is handed to deleteLineAt together
    // with the row to delete.
    if (!deleteLineAt(scope, index, S("Annullamento non possibile : FSCBOP 0004"))) {
        RefreshTaxableTotal();
        return false;
    }
    RefreshTaxableTotal();
    return true;
}

QString OrderSession::RequestedDateError() const {
    if (!head_.isOpen()) return {};
    const QDate requested = head_.date(S("DATARICHIESTA"));
    // The same day is accepted: for an order of 10 March, 10 March passes and 9 March is refused.
    if (isEmptyDate(requested) || requested >= head_.date(S("D_DOCUMENTO"))) return {};
    return S("Data cons.Rich. anteriore alla data dell'ordine !");
}

QString OrderSession::RequestedDateLeft() {
    if (!headLoaded()) return {};
    // A refused date is not given to the lines.
    if (QString error = RequestedDateError(); !error.isEmpty()) return error;
    const QDate requested = head_.date(S("DATARICHIESTA"));
    if (!isEmptyDate(requested) && lines_.isOpen()) {
        // The order of the parameters follows the statement: the new date, the four key values,
        // then the blank date for the closing condition. A line that already has a real date is
        // left alone.
        db::Params params{requested};
        for (const QVariant& v : lineKeyValues())
            params.push_back(v);
        params.push_back(BlankDate());
        const QString err = dm_.ExecSql(S("Data consegna dettagli"),
                                        S("update FDORD set DATACONSEGNA = ? where ") + lineKeySql() +
                                            S(" and (DATACONSEGNA is null or DATACONSEGNA <= ?)"),
                                        params);
        if (!err.isEmpty()) Messages::error(err);
    }
    // The update went straight to the table, so the dataset has to be read again to show the new
    // dates.
    RefreshLines();
    return {};
}

bool OrderSession::SetDeliveryDateOnAllLines(const QDate& date) {
    if (!lines_.isOpen()) return true;
    // An empty date passes this check. Unlike RequestedDateLeft, the loop below overwrites dates
    // the lines already have.
    if (head_.isOpen() && !isEmptyDate(date) && date < head_.date(S("D_DOCUMENTO"))) {
        Messages::error(S("Data consegna dettagli anteriore alla data dell'ordine !"));
        return false;
    }
    for (int i = 0; i < lines_.recordCount(); ++i) {
        try {
            lines_.moveTo(i);
            lines_.edit();
            lines_.setValue(S("DATACONSEGNA"), date);
            lines_.post();
        } catch (const db::DbError& e) {
            // The row in edit is released first, then the lines are read again, because rows
            // before it were already posted.
            if (lines_.state() == DataSet::State::Edit) lines_.cancel();
            Messages::error(S("Errore aggiornamento data consegna per dettagli:") + e.message());
            RefreshLines();
            return false;
        }
    }
    RefreshLines();
    return true;
}

Decimal OrderSession::RefreshTaxableTotal() {
    // With no lines the head gets an explicit zero, so deleting the last line does not leave the
    // old total behind.
    const Decimal total = lines_.isOpen() && lines_.recordCount() > 0 ? sumOfLineAmounts() : Decimal();
    setField(S("TOT_IMPONIBILE"), QVariant::fromValue(total));
    return total;
}

bool OrderSession::AppendDescriptiveLine(const QString& text, int& number, QString& error) {
    error.clear();
    // `number` is the caller's counter and moves on even when the insert fails.
    ++number;
    // Keeps later appends from reusing a number: with lineCounter_ at 7, row 5 leaves it at 7,
    // while row 10 raises it to 10.
    lineCounter_ = std::max(lineCounter_, number);
    // A descriptive line carries no causal.
    LineValues values = NewLineDefaults(S("FDORD"));
    SetLineColumn(values, S("TRANSNUM"), startNumber_);
    values.insert(values.end(), {{S("DESCART"), text.left(80)}, {S("DESCR_ESTESA"), text}});
    // No error string is passed, so appendRow shows the database's message itself and `error`
    // carries only the general text.
    if (!appendRow(number, values, nullptr)) {
        error = S("Errore inserimento riga ");
        return false;
    }
    RefreshLines();
    return true;
}

// ---- save and cancellation support ----

void OrderSession::RestartTransaction(const QString& number) {
    // An order is always edited in a transaction of its own.
    if (restartTransaction(number)) reloadAfterRestart();
}

bool OrderSession::CancelOrder() {
    // The key is copied out now because the head may be closed by the time it is needed again, in
    // MarkSaved or in the reopening after a failure.
    const QString number = field(S("N_DOCUMENTO"));
    const QString documentata = field(S("DOCUMENTATA"));
    const QString party = field(S("C_CLIFOR"));
    const QString tipo = field(S("TIPO"));
    const QDate date = head_.date(S("D_DOCUMENTO"));
    const bool wasOpen = dm_.InTransaction();
    // What the edit wrote so far is kept: the archive copies the order as it stands.
    if (wasOpen) {
        const QString err = dm_.CommitDbTransaction();
        if (!err.isEmpty()) {
            Messages::error(err);
            return false;
        }
    }
    // The commit above ended the edit's transaction; the one begun next belongs to the
    // cancellation alone.
    editTransaction_ = false;
    QString err = dm_.BeginDbTransaction();
    if (!err.isEmpty()) {
        Messages::error(err);
        return false;
    }
    // The stock the order moved goes back with it, in the same transaction.
    bool reversed = true;
    try {
        LineStockPoster poster(dm_);
        // The rows are read from the table inside the new transaction, not from lines_. The first
        // one that cannot be reversed stops the loop, and the order is then not archived.
        for (const db::Row& line :
             dm_.ReadRows(S("select * from FDORD where ") + lineKeySql() + S(" order by PROGRESSIVO"),
                          lineKeyValues()))
            if (!(reversed = reverseLineStock(poster, line))) break;
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        reversed = false;
    }
    if (reversed && ArchiveDocument(dm_, ArchiveKind::Orders, number, documentata, party, tipo, date)) {
        head_.close();
        lines_.close();
        err = dm_.CommitDbTransaction();
        if (err.isEmpty()) {
            Messages::info(S("Cancellazione ordine avvenuta correttamente!"));
            MarkSaved(number);
            return true;
        }
        Messages::error(err);
    }
    // Reached from a failed reversal, archive or commit; the rollback undoes stock and archive
    // rows together, if a transaction is still open.
    if (dm_.InTransaction()) dm_.RollbackDbTransaction();
    // The editor stays open after a failure, so an edit that had a transaction gets a new one.
    if (wasOpen) editTransaction_ = docsteps::Shown(docsteps::BeginEdit(dm_));
    Messages::error(S("Anomalie nella cancellazione dell'ordine, operazione annullata!"));
    key_ = {tipo, documentata, party, number, date};
    try {
        // The head comes first, since RefreshLines takes its key from the head's fields and does
        // nothing while it is closed.
        reopenHead();
        RefreshLines();
    } catch (const db::DbError&) {
        Messages::error(S("Errore riposizionamento 001 "));
    }
    return false;
}

} // namespace quarvo
