/*
 * Runs the edit of one document: it opens the transaction, the head and the lines, checks what was
 * entered and keeps the sum of the line amounts. An edit starts with beginNew or beginExisting,
 * which close the previous one and set the type and key; then comes a provisional number or a
 * transaction, and then the head. The lines are selected by the key fields of the open head, while
 * the head itself is reread by key_, which postHead refreshes. Line changes go through postLine
 * and deleteLine, which keep linesAmount_ and linesRevision_ in step with the rows. Database
 * errors mostly end as messages or returned texts, but reopenHead and postLine let them through to
 * their callers.
 */
#include "documents/DocumentSession.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DataSetHelpers.h"
#include "app/data/Lookups.h"
#include "app/data/SqlServices.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/shell/Operators.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "app/util/TypedText.h"
#include "articles/ArticleServices.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"
#include "partners/BillingMonths.h"
#include "partners/Destinations.h"
#include "partners/PartnerChecks.h"

namespace quarvo {

using docvalue::is;
using docvalue::S;

// rules_ is built on *bank_, so bank_ must be declared before rules_ in the class: members are
// initialised in the order of declaration, not of this list.
DocumentSession::DocumentSession(DataModule& dm, bool liveLines)
    : dm_(dm), liveLines_(liveLines), head_(&dm), lines_(&dm),
      bank_(std::make_unique<DocumentBankControl>(dm)), rules_(dm, head_, *bank_) {}

DocumentSession::DocumentSession(DataModule& dm, bool liveLines, const QString& headTable,
                                 const QString& lineTable)
    : dm_(dm), liveLines_(liveLines), headTable_(headTable), lineTable_(lineTable), head_(&dm), lines_(&dm),
      bank_(std::make_unique<DocumentBankControl>(dm)), rules_(dm, head_, *bank_) {}

DocumentSession::~DocumentSession() {
    Close();
}

// editTransaction_ and saved_ describe the edit to CloseEdit, so both must still be true to the
// facts when this runs. The destructor and startEdit depend on it.
void DocumentSession::Close() {
    docsteps::CloseEdit(dm_, editTransaction_, saved_, head_, lines_);
}

// Records a save that the caller has already made; nothing is written here. Clearing
// editTransaction_ tells a later Close() that this edit has no transaction of its own left.
void DocumentSession::MarkSaved(const QString& number) {
    saved_ = true;
    docNumber_ = number;
    key_.number = number;
    editTransaction_ = false;
}

// ---- the type ----

bool DocumentSession::isCustomerType() const {
    // Only C counts as a customer. With another value the destination lookups below take the
    // supplier branch.
    return is(type_.CF, "C");
}
bool DocumentSession::noVat() const {
    return is(type_.IVA, "N");
}
bool DocumentSession::noPrices() const {
    return is(type_.PREZZI, "N");
}
// Without a bank panel bank_ is not asked, since it is bound to the type and head only for heads
// that have one.
bool DocumentSession::bankFieldsEnabled() {
    return headParts_.bankPanel && bank_->GetPayer() != Payer::NoBank;
}

// ---- starting ----

void DocumentSession::startEdit(Mode mode, bool ownTransaction) {
    // The old edit must be closed before the flags below are reset, because Close() reads saved_
    // and editTransaction_ as that edit left them.
    Close();
    mode_ = mode;
    ownTransaction_ = ownTransaction;
    saved_ = false;
    headError_.clear();
    // A single space, not an empty text, is the starting discount kind. BlankLine and
    // editableLineAt put it into each line they build.
    partyDiscountKind_ = S(" ");
    lineCounter_ = 0;
    operatorPassword_.clear();
}

// A new document has a transaction of its own. Party, number and date of the key stay empty until
// postHead reads them from the head, and an empty number makes reloadAfterRestart skip the head.
void DocumentSession::beginNew(const records::TFTIPDOCRecord& type) {
    startEdit(Mode::New, true);
    type_ = type;
    key_ = {type_.CODICE.trimmed(), type_.DOCUMENTATO.trimmed(), QString(), QString(), QDate()};
}

// When the type is refused the previous edit is already closed and the state reset, so false does
// not bring the old document back.
bool DocumentSession::beginExisting(const DocumentEditKey& key, bool ownTransaction) {
    startEdit(Mode::Modify, ownTransaction);
    const std::optional<records::TFTIPDOCRecord> t = docsteps::TypeToEdit(dm_, key.tipo);
    if (!t) return false;
    type_ = *t;
    key_ = key;
    return true;
}

// Needs type_ and mode_, so it belongs after beginNew or beginExisting. With the agents setting
// off, the type's own Gest_age is ignored and N is used.
void DocumentSession::applyTypeState() {
    agentsMode_ = Settings().SwAgenti ? type_.Gest_age.trimmed() : S("N");
    counterAccountRequired_ = is(type_.CONTROPARTITA, "S");
    rules_.Reset(type_, mode_ == Mode::Modify);
}

// Success leaves a transaction open for this edit. It is recorded only then, so a failed draw
// gives Close() nothing to end.
bool DocumentSession::drawProvisionalNumber() {
    if (!docsteps::Shown(docsteps::DrawProvisionalNumber(dm_, type_, startNumber_, docNumber_))) return false;
    editTransaction_ = true;
    return true;
}

// Without a transaction of its own the edit runs in the caller's, and editTransaction_ stays false
// so that Close() does not take it for this edit's. Both numbers start from the stored one.
bool DocumentSession::beginOwnEdit() {
    if (ownTransaction_) {
        if (!docsteps::Shown(docsteps::BeginEdit(dm_))) return false;
        editTransaction_ = true;
    }
    startNumber_ = docNumber_ = key_.number;
    return true;
}

// The steps build on each other: the defaults go into the head first, the bank control then reads
// them, and validation and lines follow for numbered heads. The expense boxes are locked and
// blanked last, so that validation cannot leave them open or filled.
bool DocumentSession::openNewHead() {
    QString err;
    if (!OpenTableForInsert(headTable_, head_, err)) {
        headError_ = err;
        Messages::error(err);
        return false;
    }
    setHeadDefaults();
    if (headParts_.bankPanel) {
        bank_->Bind(type_, head_);
        // Messages from this first reading are dropped right after, so opening a new document does
        // not show them.
        bank_->InitFromHead();
        (void)bank_->takeMessages();
    }
    if (headParts_.numbered) {
        ValidateHead(false, false);
        RefreshLines();
    }
    if (headParts_.bankPanel) {
        rules_.SetExemptExpenseEditable(false, false);
        rules_.SetTaxedExpenseEditable(false, false);
        rules_.setDisplay(headbox::ExemptCodeText, QString());
        rules_.setDisplay(headbox::TaxedCodeText, QString());
    }
    return true;
}

// The clock is read once, so date and time belong to the same moment even around midnight.
// clearHeadTexts runs in the middle and blanks UM_PESO, which is why the weight unit is set after
// it.
void DocumentSession::setHeadDefaults() {
    const QDateTime now = Clock::now();
    const QDate today = now.date();
    const QString time = now.time().toString(S("hh:mm:ss"));
    setField(S("TIPO"), type_.CODICE.trimmed());
    setField(S("C_CLIFOR"), S("0000000"));
    setField(S("DOCUMENTATA"), type_.DOCUMENTATO.trimmed());
    setField(S("D_DOCUMENTO"), today);
    setField(S("N_DOCUMENTO"), startNumber_);
    setField(S("D_ORDINE"), BlankDate());
    setField(S("CAUSALE"), type_.CAUSALE.trimmed());
    setField(S("D_INIZIOTRAS"), today);
    // Hour and minutes are cut from the text by position: "09:05:32" gives "09" and "05", leading
    // zeros included.
    setField(S("H_INIZIOTRAS"), time.mid(0, 2));
    setField(S("M_INIZIOTRAS"), time.mid(3, 2));
    setField(S("TRANSNUM"), startNumber_);
    setField(S("VALUTA"), ValutaDitta());
    setField(S("NAZIONALITA"), S("N"));
    setField(S("RIF_BANCA"), S("V"));
    clearHeadTexts();
    for (const char* empty : {"DSPESE_NOIVA", "DBOLLI", "NS_RIFERIMENTO", "VS_RIFERIMENTO"})
        setField(S(empty), QString());
    docsteps::ResetHeadAmounts([this](const QString& c, const QVariant& v) { setField(c, v); });
    if (goodsHead_) {
        // "KG." cut to the two characters of the column.
        setField(S("UM_PESO"), S("KG"));
        setField(S("OPERATORE"), QString());
    }
}

// UM_PESO is among these columns, so a default unit must be set after this call or it is lost.
void DocumentSession::clearHeadTexts() {
    for (const char* empty : {"CO_PAGAMENTO",
                              "N_ORDINE",
                              "L_DESTINAZIONE",
                              "A_MEZZO",
                              "PORTO",
                              "UM_PESO",
                              "ASPETTOBENI",
                              "C_AGENTE",
                              "C_VETTORE",
                              "BANCA_APPOGGIO",
                              "BANCA_AGENZIA",
                              "BANCA_AGENZIA_CODICE",
                              "BANCA_ABI_CAB",
                              "BANCA_CIN",
                              "BANCA_IBAN",
                              "BANCA_SWIFT",
                              "BANCA_CODICE_ISO",
                              "BANCA_COD_BBAN",
                              "BANCA_N_CC",
                              "COD_IVAN",
                              "COD_IVAI",
                              "TIP_SPESAN",
                              "TIP_SPESAI"})
        setField(S(empty), QString());
}

void DocumentSession::setConaiNotes(bool evenInText) {
    // A type with RIGACONAI S gets the notes, except that one with TIPOSTAMPA T gets them only
    // when the caller passes evenInText.
    if (is(type_.RIGACONAI, "S") && (evenInText || !is(type_.TIPOSTAMPA, "T")))
        docsteps::SetConaiNotes([this](const QString& c, const QVariant& v) { setField(c, v); });
}

// Applies to customer types that are invoices. The exemption is read first, for the head's current
// party and date, because the lock relies on it; after a change of either it has to run again.
void DocumentSession::lockExpensesOfExemptInvoice() {
    if (!isCustomerType() || !is(type_.FATTURA, "S")) return;
    rules_.ReadExemption(field(S("C_CLIFOR")), head_.date(S("D_DOCUMENTO")));
    rules_.LockExpensesForExemption();
}

// Selects by key_ and not by the head's fields, which are gone once the head is closed. It throws
// when the row is missing, and on return the head is in edit state.
void DocumentSession::reopenHead() {
    head_.close();
    head_.clearSql();
    head_.setSql(S("select * from ") + headTable_ + S(" where ") + keySql(), keyParams(key_));
    head_.setRequestLive(true);
    head_.open();
    if (head_.isEmpty()) throw db::DbError(headGoneReason());
    head_.edit();
}

// The key is taken again from the posted head, so a changed party, date or number is what
// reopenHead then looks for.
void DocumentSession::postHead() {
    key_ =
        docsteps::PostHead<DocumentEditKey>(head_, [this](const QString& column) { return field(column); });
}

QString DocumentSession::headSearchError(const QString& reason) const {
    return docsteps::HeadSearchError(reason);
}

QString DocumentSession::headGoneReason() const {
    return S("Documento non trovato");
}

// On failure both data sets are closed and the reason stays in headError_, so nothing of a
// previous document remains on show. On success the lines are read before the bank control, and a
// head without a bank panel is finished after them.
bool DocumentSession::openStoredHead() {
    try {
        reopenHead();
    } catch (const db::DbError& e) {
        headError_ = headSearchError(e.message());
        Messages::error(headError_);
        lines_.close();
        head_.close();
        head_.clearSql();
        return false;
    }
    RefreshLines();
    if (!headParts_.bankPanel) return true;
    rules_.expenses() = {true, true, true, true, false};
    rules_.setTaxedRateText(HeadRateText(head_.decimal(S("PSPESE_IVA"))));
    bank_->Bind(type_, head_);
    bank_->InitFromHead();
    (void)bank_->takeMessages();
    return true;
}

// ---- lines ----

void DocumentSession::RefreshLines() {
    // With the head closed there is no key to select by, so the lines are left alone and only
    // summed again.
    if (head_.isOpen()) {
        try {
            lines_.close();
            lines_.clearSql();
            // The order by PROGRESSIVO puts the highest number last, so a line appended after
            // last() keeps the rows in number order.
            lines_.setSql(S("select * from ") + lineTable_ + S(" where ") + keySql() +
                              S(" order by PROGRESSIVO"),
                          keyParams());
            lines_.setRequestLive(liveLines_);
            lines_.open();
        } catch (const db::DbError& e) {
            // A failed read leaves the lines closed. Callers learn of it through isOpen(), since
            // the error itself ends here as a message.
            lines_.close();
            Messages::error(e.message());
        }
    }
    sumLines();
}

// ---- the key ----

QString DocumentSession::keySql() const {
    // The placeholders must stand in the order in which keyParams supplies the values. A change
    // here needs the same change there.
    return headParts_.documentataInKey
               ? docsteps::DocumentKeySql()
               : S("TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");
}

// Takes the key from the head as it stands now, unposted changes included, so the lines follow the
// head's fields and not key_.
db::Params DocumentSession::keyParams() const {
    return keyParams({field(S("TIPO")), field(S("DOCUMENTATA")), field(S("C_CLIFOR")),
                      field(S("N_DOCUMENTO")), head_.isOpen() ? head_.date(S("D_DOCUMENTO")) : QDate()});
}

db::Params DocumentSession::keyParams(const DocumentEditKey& key) const {
    if (!headParts_.documentataInKey) return {key.tipo, key.cliFor, key.date, key.number};
    return {key.tipo, key.cliFor, key.documentata, key.date, key.number};
}

// These columns are written into a new line, and lineKeyParams passes their values on in this same
// order: six with DOCUMENTATA in the key, five without. PROGRESSIVO stays last in both cases.
LineValues DocumentSession::lineKey(int number) const {
    LineValues key{{S("TIPO"), field(S("TIPO"))},
                   {S("C_CLIFOR"), field(S("C_CLIFOR"))},
                   {S("DOCUMENTATA"), field(S("DOCUMENTATA"))},
                   {S("D_DOCUMENTO"), head_.date(S("D_DOCUMENTO"))},
                   {S("N_DOCUMENTO"), field(S("N_DOCUMENTO"))},
                   {S("PROGRESSIVO"), number}};
    // Index 2 is DOCUMENTATA. An entry inserted or moved above it would make this erase the wrong
    // column.
    if (!headParts_.documentataInKey) key.erase(key.begin() + 2);
    return key;
}

db::Params DocumentSession::lineKeyParams(int number) const {
    db::Params p;
    for (const auto& [column, value] : lineKey(number))
        p.push_back(value);
    return p;
}

// Asks the table and not the open data set, so it also works when the lines could not be read. A
// closed head or a failed read gives 0, which is why callers that already have a counter take the
// larger of the two.
int DocumentSession::lastLineNumber() {
    if (!head_.isOpen()) return 0;
    try {
        const auto row = dm_.ReadOne(
            S("select max(PROGRESSIVO) as N from ") + lineTable_ + S(" where ") + keySql(), keyParams());
        return row ? static_cast<int>(row->integer(S("N"))) : 0;
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return 0;
    }
}

// linesAmount_ holds the plain running sum; KeepLineAmount is applied only to the value given out,
// so its effect does not build up from line to line.
Decimal DocumentSession::sumOfLineAmounts() const {
    return lines_.isOpen() ? KeepLineAmount(linesAmount_) : Decimal();
}

namespace {

const QString AmountColumn = QStringLiteral("IMPORTO");

// The amount of the row at `index` of the lines; 0 where there is none.
Decimal amountAt(const DataSet& lines, int index) {
    if (index < 0 || index >= lines.recordCount()) return Decimal();
    return lines.rows()[static_cast<size_t>(index)].decimal(AmountColumn);
}

} // namespace

// The old amount must be taken before post(), which replaces it in the row. Editing a line from
// 100 to 120 adds 20 to the sum; inserting one of 50 adds 50, because an insert has no old amount.
void DocumentSession::postLine() {
    const bool edit = lines_.state() == DataSet::State::Edit;
    const Decimal before = edit ? amountAt(lines_, lines_.recNo()) : Decimal();
    lines_.post();
    linesAmount_ += amountAt(lines_, lines_.recNo()) - before;
    // A line appended at the end leaves the revision alone, while an edit or an insert further up
    // raises it. With five rows, a new one at index 4 does not count as a change to the earlier
    // lines.
    if (edit || lines_.recNo() != lines_.recordCount() - 1) ++linesRevision_;
}

// A row still being inserted was not yet added to the sum, so nothing is taken off for it. The sum
// changes only after deleteRow() has succeeded.
void DocumentSession::deleteLine() {
    const Decimal amount =
        lines_.state() == DataSet::State::Insert ? Decimal() : amountAt(lines_, lines_.recNo());
    lines_.deleteRow();
    linesAmount_ -= amount;
    ++linesRevision_;
}

// When the commit fails, the rows in memory already show a change the database did not keep, so
// they are read again.
bool DocumentSession::commitLineChange(AllOrNothingScope& scope) {
    const QString err = scope.commit();
    if (err.isEmpty()) return true;
    Messages::error(err);
    RefreshLines();
    return false;
}

// Takes over a scope the caller has opened and ends it either way. The rollback comes before
// RefreshLines, so that the lines are reread as they were before the change.
bool DocumentSession::deleteLineAt(AllOrNothingScope& scope, int index, const QString& failure) {
    try {
        lines_.moveTo(index);
        deleteLine();
    } catch (const db::DbError&) {
        scope.rollback();
        Messages::error(failure);
        RefreshLines();
        return false;
    }
    return commitLineChange(scope);
}

// The revision is raised even when the lines are closed, because whatever was derived from the old
// rows no longer holds.
void DocumentSession::sumLines() {
    ++linesRevision_;
    linesAmount_ = Decimal();
    if (!lines_.isOpen()) return;
    for (const db::Row& row : lines_.rows())
        linesAmount_ += row.decimal(AmountColumn);
}

bool DocumentSession::storedStockLine(int index) {
    if (mode_ != Mode::Modify || index < 0 || index >= lines_.recordCount()) return false;
    const QString article = lines_.rows().at(static_cast<size_t>(index)).text(S("CODART")).trimmed();
    if (article.isEmpty()) return false;
    try {
        // Only D takes an article out of stock handling. An article for which no value is found
        // counts as stocked, just like a failed lookup.
        return GetProduzPropria(dm_, article).value_or(QString()).trimmed() != QLatin1String("D");
    } catch (const db::DbError& e) {
        // Unknown: the operator is told and asked, as for any stocked article.
        Messages::error(e.message());
        return true;
    }
}

LineHead DocumentSession::lineHead() const {
    return {type_, type_.CODICE.trimmed(), field(S("C_CLIFOR")),
            head_.isOpen() ? head_.date(S("D_DOCUMENTO")) : QDate()};
}

DocumentLine DocumentSession::BlankLine() const {
    return BlankArticleLine(partyDiscountKind_);
}

// True means that there is something to reload, not that the new transaction opened;
// editTransaction_ tells that. In a caller's transaction nothing is rolled back here, and without
// a new number the answer is false.
bool DocumentSession::restartTransaction(const QString& number) {
    if (!number.isEmpty()) key_.number = number;
    if (!ownTransaction_ && number.isEmpty()) return false;
    if (ownTransaction_) editTransaction_ = docsteps::Shown(docsteps::RollbackAndBegin(dm_));
    return true;
}

void DocumentSession::reloadAfterRestart() {
    try {
        // A new document rolled back to what was committed: its head under its current key.
        if (!key_.number.isEmpty()) reopenHead();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    RefreshLines();
    // The counter does not go down after a rollback. With 7 handed out and 5 the highest stored,
    // it stays at 7 and the next line gets 8.
    lineCounter_ = std::max(lineCounter_, lastLineNumber());
}

// The order matters: postHead renews key_, reopenHead selects by it, and the lines are then
// selected by the reopened head. An empty result covers the head only, since RefreshLines reports
// its own errors.
QString DocumentSession::PostAndReopenHead() {
    try {
        postHead();
        reopenHead();
        RefreshLines();
        return {};
    } catch (const db::DbError& e) {
        return e.message();
    }
}

// ---- texts ----

namespace {

// The captions of the head's typed texts as the editors show them.
QString headCaption(const QString& column) {
    static const QHash<QString, QString> captions = {
        {S("NOTA1"), S("Note")},
        {S("NOTA2"), S("Note")},
        {S("VS_RIFERIMENTO"), S("Vs. Riferimento")},
        {S("NS_RIFERIMENTO"), S("Ns. Riferimento")},
        {S("N_ORDINE"), S("Ordine")},
        {S("ASPETTOBENI"), S("Aspetto beni")},
        {S("UM_PESO"), S("Unita' peso")},
        {S("H_INIZIOTRAS"), S("Ora inizio trasporto")},
        {S("M_INIZIOTRAS"), S("Minuti inizio trasporto")},
        {S("BANCA_IBAN"), S("Paese+CIN EU")},
        {S("BANCA_N_CC"), S("Conto")},
        {S("BANCA_SWIFT"), S("Swift")},
        {S("BANCA_COD_BBAN"), S("BBAN")},
        {S("BANCA_ABI_CAB"), S("ABI/CAB")},
        {S("BANCA_CIN"), S("CIN")},
        {S("BANCA_AGENZIA"), S("Agenzia")},
    };
    // Columns without a caption of their own get this general wording, so the message still makes
    // sense.
    return captions.value(column, S("Un testo della testata"));
}

} // namespace

// Works only while the head is being edited or inserted, since cleaned texts are written back into
// it. Each text column with a known length is cleaned, even after a failure, but only the first
// text that is too long is reported.
HeadCheck DocumentSession::CheckHeadTexts() {
    HeadCheck check;
    if (head_.state() != DataSet::State::Edit && head_.state() != DataSet::State::Insert) return check;
    const QHash<QString, int> lengths = TextColumnLengths(dm_, headTable_);
    for (const QString& column : head_.fieldNames()) {
        // The lengths are looked up by upper-case column name. A column missing there gives 0 and
        // is skipped.
        const int size = lengths.value(column.toUpper(), 0);
        const QVariant value = head_.value(column);
        if (size <= 0 || value.typeId() != QMetaType::QString) continue;
        const QString text = value.toString();
        const QString clean = WithoutControlCharacters(text, false);
        if (clean != text) head_.setValue(column, clean);
        // The cleaned text is measured, because that is the one to be stored. A text of exactly
        // the column's size passes.
        if (check.ok && StoredTextLength(clean) > size)
            check.fail(TextTooLongMessage(headCaption(column.toUpper()), size, StoredTextLength(clean)),
                       column.toUpper());
    }
    return check;
}

// ---- transport checks of the save ----

void DocumentSession::checkPackages(HeadCheck& v) const {
    // A missing package count matters only when the setting asks for it, and then zero and
    // negative counts are refused. The appearance of the goods is required whatever the setting.
    if (Settings().RequireNumColli && head_.integer(S("N_COLLI")) <= 0)
        v.fail(S("Numero colli richiesto !"), transportbox::Packages);
    if (field(S("ASPETTOBENI")).isEmpty()) v.fail(S("Aspetto beni richiesto !"), transportbox::Appearance);
}

void DocumentSession::checkTransportStart(HeadCheck& v) const {
    if (head_.isNull(S("D_INIZIOTRAS")))
        v.fail(S("Data inizio trasporto richiesta !"), transportbox::TransportDate);
    // The hour is a text, so midnight as "00" passes and only an empty field is refused.
    if (field(S("H_INIZIOTRAS")).isEmpty())
        v.fail(S("Ora inizio trasporto richiesta !"), transportbox::TransportHour);
    if (field(S("M_INIZIOTRAS")).isEmpty())
        v.fail(S("Minuti inizio trasporto richiesta !"), transportbox::TransportMinute);
}

// ---- operator ----

bool DocumentSession::CheckOperatorPassword(bool required, QString& message) {
    message.clear();
    const QString typed = operatorPassword_.trimmed();
    // The operator is cleared before the password is looked at, so a refused attempt does not
    // leave the operator of an earlier one in the head.
    setField(S("OPERATORE"), QString());
    // No password is accepted when none is required, and the head then has no operator.
    if (typed.isEmpty()) {
        if (!required) return true;
        message = S("Password Operatore richiesta");
        return false;
    }
    // Stored passwords are hashes of the normalised text.
    const auto code = Operators::FindUserByPassword(dm_, NormaliseLoginText(typed));
    if (!code) {
        message = S("Password Operatore non esistente ");
        return false;
    }
    setField(S("OPERATORE"), code->trimmed());
    return true;
}

// ---- transport ----

bool DocumentSession::CheckDestination() {
    // An empty code is valid and clears the address text. An unknown code clears it too but
    // returns false, so the box does not keep the address of an earlier code.
    const QString code = field(S("L_DESTINAZIONE"));
    if (code.isEmpty()) {
        rules_.setDisplay(transportbox::DestinationText, QString());
        return true;
    }
    QString dest = code;
    const auto address = isCustomerType()
                             ? GetIndirizzoDestinazioneCliente(dm_, field(S("C_CLIFOR")), dest)
                             : GetIndirizzoDestinazioneFornitore(dm_, field(S("C_CLIFOR")), dest);
    QString text;
    if (address) {
        text = address->address.trimmed();
        if (destinationWithPlace_) text += S(" ") + address->place.trimmed();
    }
    rules_.setDisplay(transportbox::DestinationText, text);
    return address.has_value();
}

bool DocumentSession::CheckCarrier() {
    const QString code = field(S("C_VETTORE"));
    QString name;
    const bool found = code.isEmpty() || GetCarrierName(dm_, code, name);
    rules_.setDisplay(transportbox::CarrierText, name.trimmed());
    return found;
}

bool DocumentSession::CheckTransportMeans() {
    const QString code = field(S("A_MEZZO"));
    // An optional holding an empty text stands for "nothing entered", which is valid. An optional
    // without a value means that the code was not found.
    const auto description = code.isEmpty() ? std::optional<QString>(QString()) : GetDescrMezzo(dm_, code);
    rules_.setDisplay(transportbox::MeansText, description.value_or(QString()).trimmed());
    return description.has_value();
}

bool DocumentSession::CheckPort() {
    const QString code = field(S("PORTO"));
    QString description;
    const bool found = code.isEmpty() || GetGenericTableDescription(dm_, S("TPPORTO"), code, description);
    rules_.setDisplay(transportbox::PortText, found ? description.trimmed() : QString());
    return found;
}

// The texts beside the codes are kept apart from the head's fields, so both must be cleared or old
// descriptions would stay next to empty codes.
void DocumentSession::ClearTransportFields() {
    for (const char* column : {"L_DESTINAZIONE", "C_VETTORE", "A_MEZZO", "PORTO"})
        setField(S(column), QString());
    for (const QString& box : {transportbox::DestinationText, transportbox::CarrierText,
                               transportbox::MeansText, transportbox::PortText})
        rules_.setDisplay(box, QString());
}

void DocumentSession::ProposeTransportFromParty() {
    proposeTransportFromParty(DestinationNaming::AddressAndPlace);
}

// Fills only fields that are still empty, so entries already made are kept. The proposals come
// from bank_->party(), which must therefore hold the document's party by now. A destination or
// carrier that its lookup does not find is passed over without a message.
void DocumentSession::proposeTransportFromParty(DestinationNaming naming) {
    const records::TFANACRecord& party = bank_->party();
    const QString partyCode = field(S("C_CLIFOR"));
    const QString destCode = party.CODDEST.trimmed();
    if (field(S("L_DESTINAZIONE")).isEmpty() && !destCode.isEmpty()) {
        QString dest = destCode;
        const auto address = isCustomerType() ? GetIndirizzoDestinazioneCliente(dm_, partyCode, dest)
                                              : GetIndirizzoDestinazioneFornitore(dm_, partyCode, dest);
        if (address) {
            const bool byName = naming == DestinationNaming::NameAndAddress;
            const QString text = byName ? address->name.trimmed() + S(" ") + address->address.trimmed()
                                        : address->address.trimmed() + S(" ") + address->place.trimmed();
            if (Messages::confirm(S("Utilizzare Destinazione Alternativa :\r\n") + text + S("\r\n") +
                                  S("da anagrafica ? "))) {
                setField(S("L_DESTINAZIONE"), destCode);
                // With NameAndAddress the question shows more than the box: for "Deposito Nord" at
                // "Via Roma 1" the operator is asked about both, but only "Via Roma 1" is
                // displayed. With AddressAndPlace the two texts are the same.
                rules_.setDisplay(transportbox::DestinationText, byName ? address->address.trimmed() : text);
            }
        }
    }
    const QString carrier = party.VETTORE.trimmed();
    QString name;
    if (field(S("C_VETTORE")).isEmpty() && !carrier.isEmpty() && GetCarrierName(dm_, carrier, name)) {
        setField(S("C_VETTORE"), carrier);
        rules_.setDisplay(transportbox::CarrierText, name.trimmed());
    }
    proposePartyMeans();
    (void)proposePartyPort();
}

// Transport means and port are one character in the head.
void DocumentSession::proposePartyMeans() {
    // The whole code is looked up, but only its first character is stored.
    const QString means = bank_->party().FLAG2.trimmed();
    if (!field(S("A_MEZZO")).isEmpty() || means.isEmpty()) return;
    if (const auto description = GetDescrMezzo(dm_, means)) {
        setField(S("A_MEZZO"), means.left(1));
        rules_.setDisplay(transportbox::MeansText, description->trimmed());
    }
}

// True also when there is nothing to propose or the field is already filled. False means that the
// party names a port the table does not have, and the head is then left unchanged.
bool DocumentSession::proposePartyPort() {
    const QString port = bank_->party().FLAG1.trimmed();
    if (!field(S("PORTO")).isEmpty() || port.isEmpty()) return true;
    QString description;
    if (!GetGenericTableDescription(dm_, S("TPPORTO"), port, description)) return false;
    setField(S("PORTO"), port.left(1));
    rules_.setDisplay(transportbox::PortText, description.trimmed());
    return true;
}

// ---- a document edited in a transaction of its own ----

bool DocumentSession::startNewOwnEdit(const records::TFTIPDOCRecord& type,
                                      const std::function<void()>& applyType) {
    // The type must be in place before applyType, and the number must be drawn before the head
    // opens, since the defaults use it. If the head fails to open, the transaction stays marked as
    // open and is left for Close().
    beginNew(type);
    applyType();
    if (!drawProvisionalNumber()) return false;
    return openNewHead();
}

DocumentSession::ExistingOpen DocumentSession::startExistingOwnEdit(const DocumentEditKey& key,
                                                                    const std::function<void()>& applyType) {
    // Failed means that no edit was started. HeadUnread comes after the transaction has begun, so
    // in that case there is still something to close. The line counter is taken from the table, so
    // new lines continue after the highest stored number.
    if (!beginExisting(key, true)) return ExistingOpen::Failed;
    applyType();
    if (!beginOwnEdit()) return ExistingOpen::Failed;
    if (!openStoredHead()) return ExistingOpen::HeadUnread;
    ValidateHead(false, false);
    lineCounter_ = lastLineNumber();
    return ExistingOpen::Opened;
}

// Both end dates belong to the period: with 1 January to 31 December, the letter is in force on
// each of those two days as well. Supplier types and parties without a billing row give false.
bool DocumentSession::letterOfIntentInForce() const {
    if (!isCustomerType()) return false;
    const BillingMonthsRow billing = GetFanmf(dm_, field(S("C_CLIFOR")));
    const QDate today = Clock::today();
    return billing.found && billing.row.A_LETT_INTENTO == 1 &&
           billing.row.A_D_INIZ_L_INTENTO.date() <= today && today <= billing.row.A_D_FINE_L_INTENTO.date();
}

void DocumentSession::checkOptionalPayment(HeadCheck& v) {
    // CheckPayment runs even for an empty code; only its refusal is then ignored, since the
    // payment is optional here.
    if (!rules_.CheckPayment() && !field(S("CO_PAGAMENTO")).isEmpty())
        v.fail(S("pagamento errato !"), headbox::Payment);
}

// All four checks run even when an earlier one fails. The text for the BBAN comes from the bank
// control and is read before its pending messages are dropped.
void DocumentSession::checkBankRows(HeadCheck& v) {
    if (!rules_.CheckBank()) v.fail(S("Banca errata !"), headbox::Bank);
    if (!rules_.CheckBankBranch()) v.fail(S("Banca/agenzia errata !"), headbox::BankBranch);
    if (!bank_->CheckAbiCab()) v.fail(S("Abicab errato !"), headbox::AbiCab);
    if (!bank_->UpdateBban()) v.fail(bank_->message(), headbox::Cin);
    (void)bank_->takeMessages();
}

void DocumentSession::checkHasLines(HeadCheck& v, const QString& focus) {
    // The lines are read again first, so the check counts stored rows. Lines that cannot be read
    // count as none and are refused too.
    RefreshLines();
    if (!lines_.isOpen() || lines_.recordCount() == 0) v.fail(S("Nessun dettaglio !!!"), focus);
}

DocumentLine DocumentSession::newLineOnRequestedDate() const {
    DocumentLine line = BlankLine();
    line.ConDataConsegna = true;
    const QDate requested = head_.isOpen() ? head_.date(S("DATARICHIESTA")) : QDate();
    // A missing requested date becomes BlankDate(), so the line does not carry an invalid date.
    line.DataConsegna = requested.isValid() ? requested : BlankDate();
    return line;
}

// The description is checked first, and LineStoreError is asked only when it passes. tooLong is
// therefore true only for a refusal of the description, which lineStorable shows as an error and
// not as a warning.
QString DocumentSession::lineRefusal(const DocumentLine& line, bool* tooLong) const {
    QString refusal = LineDescriptionError(line);
    if (tooLong) *tooLong = !refusal.isEmpty();
    if (refusal.isEmpty()) refusal = LineStoreError(dm_, line);
    return refusal;
}

bool DocumentSession::lineStorable(const DocumentLine& line) const {
    bool tooLong = false;
    const QString refusal = lineRefusal(line, &tooLong);
    if (refusal.isEmpty()) return true;
    if (tooLong)
        Messages::error(refusal);
    else
        Messages::warning(refusal);
    return false;
}

DocumentLine DocumentSession::editableLineAt(int index, bool anyAmount) const {
    if (index < 0 || index >= lines_.recordCount()) return DocumentLine{};
    const db::Row& row = lines_.rows().at(static_cast<size_t>(index));
    DocumentLine line = LineFromRow(row);
    line.ConDataConsegna = true;
    line.ClassePrezzo = partyDiscountKind_;
    const Decimal amount = row.decimal(S("IMPORTO"));
    // A row without an article code still counts as an article line when it has an amount. An
    // amount of -5 qualifies only with anyAmount; otherwise it must be above zero.
    line.IsArticolo =
        !row.text(S("CODART")).trimmed().isEmpty() || (anyAmount ? !amount.isZero() : amount > Decimal());
    if (!line.IsArticolo) {
        line.CodArt.clear();
        line.DescArt.clear();
    }
    return line;
}

// The values are laid down in layers: defaults, then the key, then the line, then `own`, so a
// later layer wins on the same column. The counter moves on only after the row is posted, and
// callers decide what a failure does to the number.
QString DocumentSession::appendLine(const DocumentLine& line, const LineValues& own) {
    const int number = lineCounter_ + 1;
    try {
        lines_.last();
        lines_.insert();
        blankNewLine(lines_);
        for (const auto& [column, value] : lineKey(number))
            lines_.setValue(column, value);
        LineIntoRow(line, lines_);
        for (const auto& [column, value] : own)
            lines_.setValue(column, value);
        postLine();
    } catch (const db::DbError& e) {
        // A failure may come before the insert began or after it ended, so the row is cancelled
        // only while it is still being inserted.
        if (lines_.state() == DataSet::State::Insert) lines_.cancel();
        return e.message();
    }
    lineCounter_ = number;
    return QString();
}

void DocumentSession::blankNewLine(DataSet& line) const {
    SetNewLineDefaults(line);
}

bool DocumentSession::appendNumberedLine(const DocumentLine& line, const LineValues& own) {
    if (!lines_.isOpen()) RefreshLines();
    if (!lines_.isOpen()) return false;
    const QString err = appendLine(line, own);
    if (err.isEmpty()) return true;
    // The number stays handed out.
    ++lineCounter_;
    Messages::error(err);
    return false;
}

bool DocumentSession::deleteLineGivingStockBack(int index, const QString& savepoint) {
    if (index < 0 || index >= lines_.recordCount()) return false;
    // A copy and not a reference, because the row leaves the data set while the line is being
    // deleted.
    const db::Row old = lines_.rows().at(static_cast<size_t>(index));
    AllOrNothingScope scope(dm_, savepoint);
    if (!scope.ok()) {
        Messages::error(scope.error());
        return false;
    }
    const QString article = old.text(S("CODART")).trimmed();
    // Stock is given back only for a document that was already stored, of a type that moves stock,
    // and for lines with an article. It shares the scope with the deletion, so neither remains
    // without the other.
    if (mode_ == Mode::Modify && is(type_.MOVIMAG, "S") && !article.isEmpty()) {
        const QString err = AddEsistenza(dm_, article, old.decimal(S("QTA")));
        if (!err.isEmpty()) {
            scope.rollback();
            Messages::error(err);
            return false;
        }
    }
    return deleteLineAt(scope, index, S("Annullamento non possibile : FSCBOP 0004"));
}

// Writes zero when there are no lines or they are closed, so callers that want to keep the old
// total must check isOpen() first.
Decimal DocumentSession::putLinesTotal() {
    const Decimal total = lines_.isOpen() && lines_.recordCount() > 0 ? sumOfLineAmounts() : Decimal();
    setField(S("TOT_IMPONIBILE"), QVariant::fromValue(total));
    return total;
}

bool DocumentSession::appendEnteredLine(const DocumentLine& line, const LineValues& own) {
    if (!lineStorable(line)) return false;
    DocumentLine stored = line;
    // Article lines get the extended description worked out for storing; other lines keep what was
    // typed. Both are trimmed.
    if (line.IsArticolo) stored.DescrEstesa = StoredExtendedDescription(stored);
    stored.DescrEstesa = stored.DescrEstesa.trimmed();
    const bool written = appendNumberedLine(stored, own);
    // Lines that cannot be read leave the total as it was.
    if (lines_.isOpen()) putLinesTotal();
    return written;
}

bool DocumentSession::startExistingWithTotal(const DocumentEditKey& key,
                                             const std::function<void()>& applyType) {
    const ExistingOpen opened = startExistingOwnEdit(key, applyType);
    if (opened == ExistingOpen::Opened) putLinesTotal();
    // A head that could not be read still answers true, without a total; headError_ then holds the
    // reason.
    return opened != ExistingOpen::Failed;
}

void DocumentSession::setRequestedDeliveryDefaults() {
    const QDate none = BlankDate();
    setField(S("DATARICHIESTA"), none);
    setField(S("DATAEVASIONE"), none);
    for (const char* empty : {"NOTA1", "NOTA2"})
        setField(S(empty), QString());
    for (const char* zero : {"PESO_NETTO", "PESO_IMBALLO", "VOLUME"})
        setField(S(zero), QVariant::fromValue(Decimal()));
}

// To be called right after a move of lines, with the number of the line to find again. The result
// is its index in the reread rows, or -1 when no row has that number.
int DocumentSession::takeLinesAfterMove(int number) {
    // The move commits and begins again: the edit goes on in what it left open.
    editTransaction_ = dm_.InTransaction();
    RefreshLines();
    lineCounter_ = std::max(lineCounter_, lastLineNumber());
    putLinesTotal();
    for (int i = 0; i < lines_.recordCount(); ++i)
        if (storedLineNumber(i) == number) return i;
    return -1;
}

int DocumentSession::storedLineNumber(int index) const {
    if (index < 0 || index >= lines_.recordCount()) return -1;
    return static_cast<int>(lines_.rows().at(static_cast<size_t>(index)).integer(S("PROGRESSIVO")));
}

// Refused means that nothing was attempted, Failed that the write was tried and the lines were
// reread. An index out of range is refused without a message, while an unsuitable line has its
// reason shown by lineStorable.
DocumentSession::LineChange DocumentSession::rewriteLineAt(int index, const DocumentLine& edited) {
    if (index < 0 || index >= lines_.recordCount() || !lineStorable(edited)) return LineChange::Refused;
    DocumentLine stored = edited;
    stored.DescrEstesa = StoredExtendedDescription(edited);
    if (writeLineAt(index, stored, {}).isEmpty()) return LineChange::Written;
    Messages::error(S("Errore in aggiornamento !"));
    RefreshLines();
    return LineChange::Failed;
}

// The line keeps its key, since only the values of `line` and then `own` are written. After an
// error an edit still open is cancelled, so the data set is not left in edit state, and the text
// goes back to the caller unshown.
QString DocumentSession::writeLineAt(int index, const DocumentLine& line, const LineValues& own) {
    try {
        lines_.moveTo(index);
        lines_.edit();
        LineIntoRow(line, lines_);
        for (const auto& [column, value] : own)
            lines_.setValue(column, value);
        postLine();
    } catch (const db::DbError& e) {
        if (lines_.state() == DataSet::State::Edit) lines_.cancel();
        return e.message();
    }
    return QString();
}

} // namespace quarvo
