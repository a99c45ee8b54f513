/*
 * Holds the editing state of a document built from order rows, from the opening of a new or stored
 * head to the moment it is ready for archiving. StartNew or StartExisting comes first and draws
 * the transaction numbers under which order rows are staged and stock movements are posted.
 * StageRows then fills the staging table, CopyOrderRows turns the chosen rows into document lines,
 * and TakeJobOrders adds lines from job orders. Line numbers, planned FIFO unloads and buffered
 * job orders live in memory beside the database rows, so methods that undo or delete lines have to
 * keep both sides in step. ValidateHead gathers the checks on the head, and Close removes staging
 * that was not saved.
 */
#include "orders/OrderRowsSession.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/Lookups.h"
#include "app/data/OrderLineProduction.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/CodeTables.h"
#include "documents/DeliveryNoteSources.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentLineStore.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"
#include "documents/EInvoiceData.h"
#include "documents/NewLineDefaults.h"
#include "orders/ContractWorkReference.h"
#include "partners/Destinations.h"
#include "partners/PartnerChecks.h"
#include "partners/PartnerLookups.h"
#include "partners/PartnerSave.h"
#include "partners/PaymentTerms.h"
#include "warehouse/StockPosting.h"

#include <algorithm>

namespace quarvo {

using docvalue::dec;
using docvalue::is;
using docvalue::S;

namespace {

const ExpenseCheckTexts MorExpenseTexts{S("Tipo spese esenti richiesto"),
                                        S("Codice spese esenti richiesto"),
                                        S("Codice spese esenti errato"),
                                        S("Tipo spese soggette richiesto"),
                                        S("Valorizzare l'aliquota per le spese soggette"),
                                        S("Errore conversione aliquota per spese soggette"),
                                        S("Aliquota per spese soggette = 0 "),
                                        S("Codice spese soggette richiesto"),
                                        S("Codice spese soggette errato")};

// Adds "code=description" once, keeping the list sorted.
void addSorted(QStringList& list, const QString& entry) {
    if (list.contains(entry)) return;
    list << entry;
    list.sort();
}

} // namespace

// Lines are appended, changed and deleted through the lines dataset.
OrderRowsSession::OrderRowsSession(DataModule& dm)
    : DocumentSession(dm, true), transNums_([&dm] { return GetNextTransNum(dm); }) {
    goodsHead_ = true;
}

OrderRowsSession::~OrderRowsSession() {
    Close();
}

void OrderRowsSession::Close() {
    // In the caller's transaction the staging goes with it; an own edit rolls back first, so
    // that staging committed with a provisional document goes too, in a short transaction.
    const bool own = ownTransaction_;
    if (!own) removeStaging();
    DocumentSession::Close();
    if (own) removeStaging();
}

// Hands the first error back without showing it, and then leaves the second kind of staging
// undeleted. The flags stay set: should the caller's transaction be rolled back, the staged rows
// return with it, and RestartTransaction checks the flags against the table.
QString OrderRowsSession::DropStaging() {
    const std::pair<bool*, int> staged[] = {{&stagedProduction_, prod_}, {&stagedOrders_, ord_}};
    for (const auto& [flag, transNum] : staged) {
        if (!*flag) continue;
        const QString err = RemoveStaging(dm_, transNum);
        if (!err.isEmpty()) return err;
    }
    return {};
}

// The number matters only when the caller passes none. A new, unsaved document that had already
// been given its definitive number then gets its provisional one back in key_ before the restart,
// because the definitive number went with the rollback. A stored document keeps the key it has.
void OrderRowsSession::RestartTransaction(const QString& number) {
    // A new document goes back to what was committed: its provisional number.
    if (number.isEmpty() && mode_ == Mode::New && !saved_ && !startNumber_.isEmpty())
        key_.number = startNumber_;
    if (!restartTransaction(number)) return;
    if (ownTransaction_) {
        // Staging the rollback took away is staged again when the rows are next asked for.
        const std::pair<bool*, int> staged[] = {{&stagedProduction_, prod_}, {&stagedOrders_, ord_}};
        // One row under the transaction number is enough to prove that the staging survived. A
        // failed read counts as not staged, so StageRows fills the table again instead of offering
        // an empty list.
        for (const auto& [flag, transNum] : staged) {
            try {
                if (*flag)
                    *flag =
                        dm_.ReadOne(S("select first 1 TRANSNUM from FDOCAP where TRANSNUM = ?"), {transNum})
                            .has_value();
            } catch (const db::DbError&) {
                *flag = false;
            }
        }
    }
    // The head and lines are read again first, because the taxable total is summed from the lines
    // and would otherwise still include amounts that were rolled back.
    reloadAfterRestart();
    RefreshTaxableTotal();
}

// Does nothing once the document is saved, or when the edit runs in a caller's transaction that
// has already ended. The flag is cleared before the deletion, so a failure is shown once and a
// second call does not try again.
void OrderRowsSession::removeStaging() {
    // Only rows this edit staged, in the caller's transaction or a short one of its own.
    if (saved_ || (!ownTransaction_ && !dm_.InTransaction())) return;
    const std::pair<bool*, int> staged[] = {{&stagedProduction_, prod_}, {&stagedOrders_, ord_}};
    for (const auto& [flag, transNum] : staged) {
        if (!*flag) continue;
        *flag = false;
        const QString err = RemoveStaging(dm_, transNum);
        if (!err.isEmpty()) Messages::error(err);
    }
}

// ---- the type ----

bool OrderRowsSession::transportShown() const {
    return is(type_.CONTRSOR, "1");
}

// Shown for the FAT report whatever the short type, but for FATTACC only when the short type is
// not BOL.
bool OrderRowsSession::stampDutyShown() const {
    const QString report = type_.REPORT.trimmed();
    return report == QLatin1String("FAT") ||
           (report == QLatin1String("FATTACC") && !is(type_.TIPOSHORT, "BOL"));
}

bool OrderRowsSession::pricePrintChoice() const {
    return is(type_.BOLLE, "S") && is(type_.TIPOSTAMPA, "T");
}

bool OrderRowsSession::articleEnabled() const {
    return commandsEnabled() && !is(type_.CF, "F");
}

bool OrderRowsSession::ordersShown() const {
    for (const QString& t : {type_.DOCUMENTA, type_.COLLEGATO, type_.COLLEGATO1, type_.COLLEGATO2})
        if (!t.trimmed().isEmpty()) return true;
    return false;
}

// A new invoice whose e-invoice dialog has not run yet still gets true here. Once the dialog has
// run, or when a stored invoice is edited, the answer is deferredGate_ as updateDeferredGate last
// set it. Types with another report do not depend on the gate.
bool OrderRowsSession::ordersEnabled() const {
    if (!commandsEnabled() || !ordersShown()) return false;
    const QString report = type_.REPORT.trimmed();
    // An invoice takes order rows only as the deferred invoice of the exchange system.
    if ((report == QLatin1String("FAT") || report == QLatin1String("FATTACC")) &&
        (eInvoiceDialogRan_ || mode_ == Mode::Modify))
        return deferredGate_;
    return true;
}

bool OrderRowsSession::productionEnabled() const {
    return commandsEnabled() && Settings().SwProduzione;
}

// A stored customer document can open its e-invoice data at once. A new one has to wait until
// PartyLeft has found the party valid.
bool OrderRowsSession::eInvoiceEnabled() const {
    if (!commandsEnabled() || !isCustomerType()) return false;
    return mode_ == Mode::Modify || partyValid_;
}

// The choice is withdrawn only when both conditions meet: the type's agents mode differs from N
// and the agents setting is on. With either one missing the operator may group equal articles.
bool OrderRowsSession::groupingChoiceEnabled() const {
    return !(agentsMode_ != QLatin1String("N") && Settings().SwAgenti);
}

bool OrderRowsSession::groupingByDefault() const {
    return groupingChoiceEnabled() && Settings().InstallVariant == 8;
}

// ---- entries ----

bool OrderRowsSession::drawTransNums() {
    // All four are zeroed first, so a failed draw cannot leave numbers of an earlier document
    // behind. If the third draw gives -1, the first two hold fresh numbers, the third holds -1 and
    // the fourth is still 0; the opening is then refused.
    prod_ = ord_ = com_ = tab_ = 0;
    const std::pair<int*, const char*> draws[] = {
        {&prod_, "Prod:"}, {&ord_, "Ord:"}, {&com_, "Com:"}, {&tab_, "Tab:"}};
    for (const auto& [number, name] : draws) {
        *number = transNums_();
        if (*number == -1) {
            // The numbers drawn before stay spent.
            Messages::error(S("ERRORE Lettura n. transazione ") + S(name) + LastXtrError());
            return false;
        }
    }
    return true;
}

// Both openings call this after the type is known and before the new transaction numbers are
// drawn. Clearing the staged flags belongs with those numbers: a flag left over from the previous
// document would make StageRows skip the filling under a number that has no rows.
void OrderRowsSession::applyMorTypeState() {
    applyTypeState();
    movementCounter_ = 0;
    linesAtOpening_ = 0;
    partyLocked_ = partyValid_ = deferredGate_ = eInvoiceDialogRan_ = false;
    stagedOrders_ = stagedProduction_ = false;
    linesExemptLoaded_ = linesExempt_ = false;
    eInvoiceData_ = EmptyEInvoiceExtension();
    eInvoiceDataEdited_ = 0;
    headerValues_ = {};
    taxableTotal_ = Decimal();
    jobOrders_ = JobOrderBuffer{};
    fifoPlan_.Clear();
    fifoSources_.Clear();
    grouping_ = groupingByDefault();
}

// The order counts: the type's state is reset, then the transaction numbers and the provisional
// number are drawn, and only then is the head opened. A failed draw therefore returns false with
// no head opened for insertion.
bool OrderRowsSession::StartNew(const records::TFTIPDOCRecord& type) {
    beginNew(type);
    hasEInvoice_ = false;
    headValuesFixed_ = false;
    applyMorTypeState();
    caption_ = type_.CODICE.trimmed() + S(" - ") + type_.DESCRIZIONE.trimmed();
    const QString report = type_.REPORT.trimmed();
    if (report != QLatin1String("DDT") && report != QLatin1String("FATTACC"))
        Settings().RequireNumColli = false;
    if (!drawTransNums()) return false;
    if (!drawProvisionalNumber()) return false;
    openHeadForInsert();
    return true;
}

bool OrderRowsSession::StartExisting(const DocumentEditKey& key, bool ownTransaction) {
    if (!beginExisting(key, ownTransaction)) return false;
    hasEInvoice_ = false;
    // A stored document already has its payment, bank, port and destination, so
    // collectHeaderValues and CollectOwnHeaderValues return at once and the orders cannot change
    // them.
    headValuesFixed_ = true;
    applyMorTypeState();
    caption_ = S("Modifica ") + type_.CODICE.trimmed() + S(" - ") + type_.DESCRIZIONE.trimmed();
    if (!drawTransNums()) return false;
    // The register is looked up only by an edit of its own.
    if (ownTransaction) {
        // No value means the lookup failed, and the opening is refused, since the session could
        // not tell whether the head may still change. A true answer makes setField ignore writes
        // to the stored head.
        const std::optional<bool> sent = EInvoiceSent(dm_, key);
        if (!sent) return false;
        hasEInvoice_ = *sent;
    }
    if (!beginOwnEdit()) return false;
    loadExistingHead();
    return true;
}

void OrderRowsSession::openHeadForInsert() {
    if (!openNewHead()) return;
    setDisplay(morfield::DestinationText, QString());
    rules_.setDisplay(headbox::StampDutyText, QString());
    setConaiNotes(false);
}

void OrderRowsSession::loadExistingHead() {
    if (!openStoredHead()) return;
    refreshCaption();
    updateDeferredGate();
    // Called for its side effects, which load the party and refresh the texts that depend on the
    // head. The result is dropped on purpose: a stored document opens even when a check fails, and
    // the editor can validate it again later.
    ValidateHead(false, false);
    lockExpensesOfExemptInvoice();
    lineCounter_ = linesAtOpening_ = lastLineNumber();
    RefreshTaxableTotal();
}

void OrderRowsSession::refreshCaption() {
    const int number = static_cast<int>(head_.integer(S("RIF_REGF")));
    if (number <= 0) return;
    try {
        if (const auto sdi = FindEInvoiceDocType(dm_, number, head_.date(S("D_DOCUMENTO"))))
            caption_ = (mode_ == Mode::Modify ? S("Modifica ") : QString()) + type_.CODICE.trimmed() +
                       S(" - ") + type_.DESCRIZIONE.trimmed() + S("  --  ") + sdi->code + S(" ") +
                       sdi->description;
    } catch (const db::DbError&) {
        Messages::error(S("Tabella tipologie documento SDI non disponibile"));
    }
}

// Without a register number the gate is closed. The type is looked up at the register date, or at
// the document date while the register date is null.
void OrderRowsSession::updateDeferredGate() {
    const int number = static_cast<int>(head_.integer(S("RIF_REGF")));
    const QDate at = head_.isNull(S("DAT_REGF")) ? head_.date(S("D_DOCUMENTO")) : head_.date(S("DAT_REGF"));
    deferredGate_ = number > 0 && IsDeferredTpDocumento(dm_, number, at);
}

// Once the e-invoice of a stored document has been sent, writes to its head are dropped without a
// message or a return value. The party defaults and order values that pass through here thus leave
// such a head as it is. Inserting a new head is not affected.
void OrderRowsSession::setField(const QString& column, const QVariant& value) {
    if (hasEInvoice_ && !head_.isEmpty() && head_.state() == DataSet::State::Edit) return;
    rules_.setField(column, value);
}

// ---- party and field checks ----

bool OrderRowsSession::PartyChanged() {
    // An unknown party gives false; a known but unchanged one gives true before anything is
    // written. That early return lets ValidateHead call this twice without overwriting a discount
    // or transport data the operator has typed. Only a real change brings in the discount of the
    // new party's payment terms and, in a new document, its transport defaults.
    const DocumentHeadRules::PartyResult r = rules_.PartyChanged(Clock::today(), partyDiscountKind_);
    if (!r.found) return false;
    if (!r.changed) return true;
    const QString report = type_.REPORT.trimmed();
    if (isCustomerType() && (report == QLatin1String("FAT") || report == QLatin1String("FATTACC")))
        setField(S("SCONTO"), dec(rules_.PaymentDiscount(bank_->party().PAGAMENTO)));
    if (transportShown() && mode_ == Mode::New) {
        // Clearing has to come before the defaults: the other way round it would wipe out what the
        // new party has just proposed.
        ClearTransportFields();
        ApplyPartyDefaults();
    }
    return true;
}

// The return value does not say whether the party is valid; that goes into partyValid_. True means
// that a new customer document has a valid party and its e-invoice data have not been given yet. A
// stored document gives false, although its party is checked all the same.
bool OrderRowsSession::PartyLeft() {
    const bool ok = PartyChanged();
    if (mode_ != Mode::New) return false;
    partyValid_ = ok;
    return ok && isCustomerType() && !eInvoiceDialogRan_;
}

bool OrderRowsSession::DestinationLeft(QString& message) {
    // The outcome of CheckDestination is not used here; ValidateHead tests it separately. What is
    // refused is a head destination that differs from the one held in the e-invoice data. With 003
    // there and 005 in the head the result is false, while an empty destination in the e-invoice
    // data accepts whatever the head holds.
    message.clear();
    CheckDestination();
    const QString bound = eInvoiceData_.coddest.trimmed();
    if (bound.isEmpty() || bound == field(S("L_DESTINAZIONE"))) return true;
    message = S("La destinazione merce deve essere coerente con la destinazione inserita nei documenti di "
                "riferimento (") +
              bound + S(")");
    return false;
}

void OrderRowsSession::ApplyPartyDefaults() {
    proposeTransportFromParty(DestinationNaming::NameAndAddress);
}

bool OrderRowsSession::TaxedRateLeft(QString& message) {
    return rules_.TaxedRateLeft(message, S("Errore conversione aliquota per spese soggette"));
}

// The national flag is set for every type, because insertStagedLine needs it to choose the counter
// account. The rest concerns only new customer invoices, and the exemption has to be read at the
// document date before the expenses are locked according to it.
void OrderRowsSession::PrepareCustomerInvoiceLines() {
    national_ = IsNationalCliFor(dm_, type_, field(S("C_CLIFOR")));
    if (!(mode_ == Mode::New && isCustomerType() && is(type_.FATTURA, "S"))) return;
    const QString party = field(S("C_CLIFOR"));
    const QDate date = head_.date(S("D_DOCUMENTO"));
    rules_.ReadExemption(party, date);
    rules_.ApplyCollectionExpenses(party, date);
    rules_.LockExpensesForExemption();
}

// ---- e-invoice data ----

std::optional<EInvoiceDialogInput> OrderRowsSession::PrepareEInvoiceData() {
    return EInvoiceInputOfHead(*this, eInvoiceDataEdited_, hasEInvoice_, DateText);
}

// The deferred gate reads the register number from the head, so it is worked out only after the
// data have been stored there. Marking the dialog as run also makes ordersEnabled start to obey
// that gate for a new invoice. Nothing is taken over once the e-invoice has been sent.
void OrderRowsSession::ApplyEInvoiceData(const EInvoiceDialogResult& result) {
    if (hasEInvoice_) return;
    if (StoreEInvoiceData(*this, result)) refreshCaption();
    eInvoiceData_ = result.record;
    eInvoiceDataEdited_ = result.edited;
    eInvoiceDialogRan_ = true;
    updateDeferredGate();
    // Once the e-invoice data are given the party stays.
    partyLocked_ = true;
}

// ---- validation ----

HeadCheck OrderRowsSession::ValidateHead(bool checks, bool lines) {
    // The checks also write: they refresh description texts, and a changed party brings its
    // defaults. Without a loaded head the reading error is returned at once. The first argument
    // adds the checks on packages, transport start and operator password, the second the need for
    // at least one line.
    HeadCheck v;
    if (!headLoaded()) {
        v.fail(headError_, headbox::Party);
        return v;
    }
    // First the expenses, stopping at the first failure.
    v = rules_.CheckExpenseAmounts(MorExpenseTexts);
    if (!v.ok) return v;

    // Then every field, the last failure kept.
    const auto fail = [&v](const QString& message, const QString& focus) { v.fail(message, focus); };
    if (!rules_.CheckExemptExpenseType()) fail(S("Tipo spese esenti errato !"), headbox::ExemptType);
    if (!rules_.CheckTaxedExpenseType()) fail(S("Tipo spese soggette errato !"), headbox::TaxedType);
    rules_.RefreshStampDutyText();
    const QString partyFailure = isCustomerType() ? S("Cliente errato") : S("Fornitore errato");
    if (!PartyChanged()) fail(partyFailure, headbox::Party);
    if (!rules_.CheckPayment()) fail(S("pagamento errato !"), headbox::Payment);
    if (!rules_.CheckNationality()) fail(S("Nazioanlita Cliente/Fornitore errata !"), headbox::Nationality);
    if (!rules_.CheckBank()) fail(S("Banca errata !"), headbox::Bank);
    if (!rules_.CheckBankBranch()) fail(S("Banca/agenzia errata !"), headbox::BankBranch);
    if (!bank_->CheckAbiCab()) fail(S("Abicab errato !"), headbox::AbiCab);
    if (!bank_->UpdateBban()) fail(bank_->message(), headbox::Cin);
    // The validation reports through its result; the controller's queue is not shown here.
    (void)bank_->takeMessages();
    if (transportShown()) {
        if (!CheckTransportMeans() || field(S("A_MEZZO")).isEmpty())
            fail(S("Mezzo errato !"), morfield::Means);
        if (!CheckPort()) fail(S("Porto errato !"), morfield::Port);
        if (!CheckCarrier()) fail(S("Vettore errato !"), morfield::Carrier);
    }
    if (QString message; !DestinationLeft(message)) fail(message, morfield::Destination);
    if (transportShown() && !CheckDestination())
        fail(S("Luogo destinazione merce errato !"), morfield::Destination);
    // Repeated because the last failure is the one kept. If both the party and the carrier are
    // wrong, the first party message has been replaced by the carrier's, and this call puts the
    // party back in front. The checks that follow can still replace it.
    if (!PartyChanged()) fail(partyFailure, headbox::Party);
    if (!rules_.CheckDocumentDate()) fail(DocumentDateWrong, headbox::Date);

    if (checks && !is(type_.TIPOSHORT, "ORD") && transportShown()) {
        checkPackages(v);
        checkTransportStart(v);
    }
    if (lines) {
        RefreshLines();
        if (lines_.recordCount() == 0)
            fail(S("Nessun dettaglio !!!"),
                 ordersEnabled() ? morfield::OrdersButton : morfield::ArticleButton);
    }
    if (checks && mode_ == Mode::New && Settings().SwGestioneOperatori) {
        QString message;
        if (!CheckOperatorPassword(true, message)) {
            fail(message, morfield::Password);
            setField(S("OPERATORE"), QString());
        }
    }
    return v;
}

// ---- taking order rows ----

bool OrderRowsSession::StageRows(StagingKind kind) {
    // Each kind is staged once under its own transaction number, and later calls return at the
    // flag. The rows are chosen for the party in the head at the first call, so the party has to
    // be settled before that. The flag is set only on success, which lets a failed staging be
    // tried again.
    bool& staged = kind == StagingKind::Production ? stagedProduction_ : stagedOrders_;
    if (staged) return true;
    const QString err = StageOrderRows(dm_, kind, type_, field(S("C_CLIFOR")), transNumOf(kind));
    if (!err.isEmpty()) {
        Messages::error(err);
        return false;
    }
    staged = true;
    return true;
}

// Gathers what the taken orders propose for the head, as sorted lists without duplicates. Two
// orders with the same payment leave one entry, two different payments leave two, and
// CollectOwnHeaderValues later decides between them. Blank codes and a zero discount propose
// nothing.
void OrderRowsSession::collectHeaderValues(const db::Row& orderHead) {
    // Only a new document still free to take the orders' head values collects them.
    if (headValuesFixed_) return;
    const QString payment = orderHead.text(S("CO_PAGAMENTO")).trimmed();
    if (!payment.isEmpty()) {
        const auto p = GetPagamento(dm_, payment);
        addSorted(headerValues_.payments, payment + S("=") + (p ? p->D_PAGAMENTO.trimmed() : QString()));
    }
    const QString bank = orderHead.text(S("BANCA_APPOGGIO")).trimmed();
    if (!bank.isEmpty()) {
        QString name;
        codetables::GetDescrBanca(dm_, bank, name);
        addSorted(headerValues_.banks, bank + S("=") + name.trimmed());
    }
    const QString agency = orderHead.text(S("BANCA_AGENZIA_CODICE")).trimmed();
    // The description comes from the order itself and not from a table, so the same branch code
    // written with two different names gives two entries.
    if (!agency.isEmpty())
        addSorted(headerValues_.agencies, agency + S("=") + orderHead.text(S("BANCA_AGENZIA")).trimmed());
    const Decimal discount = orderHead.decimal(S("SCONTO"));
    // The discount is an entry without a description. It is kept in the normalised form because
    // CollectOwnHeaderValues compares it as text with the head's discount, normalised in the same
    // way.
    if (!discount.isZero()) addSorted(headerValues_.discounts, discount.normalized().toString());
    const QString port = orderHead.text(S("PORTO")).trimmed();
    if (!port.isEmpty()) {
        QString text;
        GetGenericTableDescription(dm_, S("TPPORTO"), port, text);
        addSorted(headerValues_.ports, port + S("=") + text.trimmed());
    }
    const QString dest = orderHead.text(S("L_DESTINAZIONE")).trimmed();
    if (!dest.isEmpty()) {
        // The lookup gets a copy, so the entry keeps the code exactly as the order holds it. An
        // address that is not found leaves the entry with an empty description.
        QString code = dest;
        const auto a =
            isCustomerType()
                ? GetIndirizzoDestinazioneCliente(dm_, orderHead.text(S("C_CLIFOR")).trimmed(), code)
                : GetIndirizzoDestinazioneFornitore(dm_, orderHead.text(S("C_CLIFOR")).trimmed(), code);
        addSorted(headerValues_.destinations,
                  dest + S("=") +
                      (a ? a->address.trimmed() + S(" ") + a->name.trimmed() + S(" ") + a->place.trimmed()
                         : QString()));
    }
}

// Settles the collected lists against the head. If the head has payment A and the list holds A and
// B, A is removed and B stays as an open alternative. If the head has none and the list holds only
// B, B is written and the list emptied. If the head has none and there are two entries, both stay
// and nothing is written.
void OrderRowsSession::CollectOwnHeaderValues() {
    if (headValuesFixed_) return;
    // The code of a "code=description" entry.
    const auto codeOf = [](const QString& entry) { return entry.section(QLatin1Char('='), 0, 0).trimmed(); };
    // A head value leaves its list; an empty one takes the single entry, which `take` writes.
    const auto weigh = [&](QStringList& list, const QString& value,
                           const std::function<void(const QString&)>& take) {
        if (!value.isEmpty()) {
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const QString& e) { return codeOf(e) == value; }),
                       list.end());
            return;
        }
        if (list.size() != 1) return;
        take(codeOf(list.first()));
        list.clear();
    };
    weigh(headerValues_.payments, field(S("CO_PAGAMENTO")), [this](const QString& code) {
        setField(S("CO_PAGAMENTO"), code);
        rules_.CheckPayment();
    });
    weigh(headerValues_.banks, field(S("BANCA_APPOGGIO")), [this](const QString& code) {
        setField(S("BANCA_APPOGGIO"), code);
        rules_.CheckBank();
    });
    weigh(headerValues_.agencies, field(S("BANCA_AGENZIA_CODICE")), [this](const QString& code) {
        setField(S("BANCA_AGENZIA_CODICE"), code);
        rules_.CheckBankBranch();
    });
    const Decimal discount = head_.decimal(S("SCONTO"));
    // A zero discount is passed as an empty text, since in this comparison it means that the head
    // has no discount of its own.
    weigh(headerValues_.discounts, discount.isZero() ? QString() : discount.normalized().toString(),
          [this](const QString& value) {
              setField(S("SCONTO"), dec(Decimal::parse(value).value_or(Decimal())));
          });
    weigh(headerValues_.ports, field(S("PORTO")), [this](const QString& code) {
        setField(S("PORTO"), code.left(1));
        CheckPort();
    });
    weigh(headerValues_.destinations, field(S("L_DESTINAZIONE")), [this](const QString& code) {
        setField(S("L_DESTINAZIONE"), code);
        CheckDestination();
    });
    (void)bank_->takeMessages();
}

// Later writes win over earlier ones: first the defaults, then the document key and line number,
// then the article data, and last the given values. The order reference in the values must
// therefore come after the article data. The exemption is applied to the filled line just before
// it is posted. Database errors go to the caller, which has to cancel the pending insertion.
void OrderRowsSession::insertLine(int number, const LineValues& values, const DocumentLine* line) {
    lines_.last();
    lines_.insert();
    SetNewLineDefaults(lines_, true);
    for (const auto& [column, value] : lineKey(number))
        lines_.setValue(column, value);
    if (line) LineIntoRow(*line, lines_);
    for (const auto& [column, value] : values)
        lines_.setValue(column, value);
    applyExemption(lines_);
    postLine();
}

void OrderRowsSession::applyExemption(DataSet& line) {
    // The first line of a new invoice, and the first of a delivery note, read the exemption at
    // the document date; later lines keep it.
    const QString shortKind = type_.TIPOSHORT.trimmed();
    if (!linesExemptLoaded_ &&
        ((shortKind == QLatin1String("FAT") && mode_ == Mode::New) || shortKind == QLatin1String("BOL"))) {
        rules_.ReadExemption(field(S("C_CLIFOR")), head_.date(S("D_DOCUMENTO")));
        linesExempt_ = rules_.exemption().exempt;
        linesExemptLoaded_ = true;
    }
    // Documents that do not load an exemption of their own for the lines, such as a stored
    // invoice, use the one currently held by the head rules.
    rules_.ApplyExemptionToLine(line, linesExemptLoaded_ ? linesExempt_ : rules_.exemption().exempt);
}

LineValues OrderRowsSession::newLineValues(NoOrderMark mark, EntryTime entered) const {
    LineValues values = NewLineDefaults(S("FDETS"), mark, entered);
    SetLineHead(values, field(S("CAUSALE")), startNumber_);
    // The line carries the same transaction number that postMovement passes for its stock
    // movements.
    SetLineColumn(values, S("MOVITRANS"), dec(Decimal(tab_)));
    return values;
}

// An orderLine of 0 means that the line belongs to the order but to no single row of it. Reference
// lines and lines merged from several rows are stored that way.
LineValues OrderRowsSession::orderLineValues(const SelectedDocument& order, qint64 orderLine) const {
    LineValues values = newLineValues(NoOrderMark::Number, EntryTime::None);
    SetSourceOrder(values, order.tipo.trimmed(), order.nDocumento.trimmed(), order.dDocumento, orderLine);
    return values;
}

bool OrderRowsSession::addReferenceLine(const SelectedDocument& order, const QString& text, QString& error) {
    ++lineCounter_;
    try {
        LineValues values = orderLineValues(order, 0);
        // The short description is cut to 80 characters, while the extended one keeps the full
        // text. A reference of 95 characters therefore loses its last 15 only in DESCART.
        values.insert(values.end(), {{S("DESCART"), text.left(80)}, {S("DESCR_ESTESA"), text}});
        insertLine(lineCounter_, values, nullptr);
        return true;
    } catch (const db::DbError& e) {
        if (lines_.state() == DataSet::State::Insert) lines_.cancel();
        error = e.message();
        return false;
    }
}

// Turns one staged row, or one merged group, into a stored line with its price, counter account
// and agents, then posts its stock movement where due and plans the FIFO. The quantity is passed
// separately because for a group it is the sum of several rows. On false the error text is ready
// for the caller to show.
bool OrderRowsSession::insertStagedLine(const db::Row& staged, const SelectedDocument& order,
                                        const Decimal& quantity, QString& error) {
    const QString article = staged.text(S("CODART")).trimmed();
    try {
        qint64 account = 0;
        // The counter account is looked up only when the type requires one and the row has both a
        // price and an article code. Otherwise the line gets 0, as it does when the article is not
        // found.
        if (counterAccountRequired_ && !staged.decimal(S("LIST_NETTO")).isZero() && !article.isEmpty()) {
            if (const auto a = GetArticolo(dm_, article))
                GetArticleCounterAccount(dm_, national_, type_, *a, account);
        }
        const OrderRowLine priced = LineFromOrderRow(staged, quantity, OrderRowRule(dm_, S("T")));
        if (!priced.refusal.isEmpty()) {
            error = S("Errore ins dettaglio:") + priced.refusal;
            return false;
        }
        DocumentLine line = priced.line;
        line.Contropartita = account;
        // The agents of the order's first row of the same article.
        if (agentsMode_ != QLatin1String("N")) {
            if (const auto row = dm_.ReadOne(S("select * from FDORD where TIPO = ? and C_CLIFOR = ? and "
                                               "D_DOCUMENTO = ? and N_DOCUMENTO = ? and CODART = ? order by "
                                               "PROGRESSIVO"),
                                             {order.tipo.trimmed(), order.cClifor.trimmed(),
                                              order.dDocumento.date(), order.nDocumento.trimmed(), article}))
                line.Agenti = LineFromRow(*row).Agenti;
        }
        ++lineCounter_;
        insertLine(lineCounter_, orderLineValues(order, grouping_ ? 0 : staged.integer(S("PROGRESSIVO"))),
                   &line);
    } catch (const db::DbError& e) {
        if (lines_.state() == DataSet::State::Insert) lines_.cancel();
        error = S("Errore ins dettaglio:") + e.message();
        return false;
    }
    // A stored stock-moving document moves stock at once; a new one at archiving.
    const int articleLine = lineCounter_;
    if (movesStock() && !article.isEmpty() && !quantity.isZero() &&
        !postMovement(articleLine, article, quantity)) {
        error = S("Errore ins dettaglio:") + S("movimento di magazzino rifiutato");
        return false;
    }
    return planFifo(order, article, quantity, articleLine, error);
}

// For contract work orders, those whose type starts with CL, this finds which loads of the
// customer's goods the article's components will use up. The article is exploded through all
// levels of its bill of materials at the line's quantity, and each component is planned in turn.
// Nothing to plan counts as success, also when the article has no components, which is only
// reported. False comes from a reference line that could not be stored.
bool OrderRowsSession::planFifo(const SelectedDocument& order, const QString& article,
                                const Decimal& quantity, int articleLine, QString& error) {
    const int fifo = Settings().SwFifoContoLavoro;
    if (fifo == 0 || !order.tipo.trimmed().startsWith(S("CL")) || article.isEmpty()) return true;
    BomComponents components;
    try {
        ExplodeDistintaAllLevels(dm_, article, components, quantity);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    if (components.empty()) {
        Messages::warning(S("Attenzione articolo:") + article + S("\r\n") + S(" senza distinta !!"));
        return true;
    }
    const QString party = field(S("C_CLIFOR"));
    const auto reference = [&](const QString& text) {
        if (addReferenceLine(order, text, error)) return true;
        error = S("Errore ins rif. ddt:") + error;
        return false;
    };
    for (const auto& [component, needed] : components) {
        FifoPlan planned;
        // The plan made so far is handed in, so that quantities already assigned to earlier
        // components and lines can be taken into account. Each unload found is therefore added to
        // fifoPlan_ before the next component is planned. A component that cannot be planned is
        // skipped.
        if (!PlanFifoUnload(dm_, party, component, needed, fifoPlan_, planned)) continue;
        for (int i = 0; i < planned.count(); ++i) {
            const FifoUnload& u = planned.at(i);
            // The article's line number goes with each unload, so that DropLine can remove exactly
            // these when the line is deleted.
            fifoPlan_.AddSorted(u.article, u.type, u.quantity, u.number, u.date, u.customer, u.row,
                                u.residual, articleLine);
            const QString source = S(" del:") + DateText(u.date);
            // Per item, each unload gets two reference lines: article with quantity, then the
            // source note. Otherwise a source note is named only the first time it turns up in the
            // document. Two unloads from one note thus give four lines in the first case and one
            // in the second. Reference lines are written only when the FIFO setting is 1; other
            // non-zero values plan without them.
            if (Settings().SwFifoPerVoce) {
                if (fifo == 1 &&
                    (!reference(S(" Art:") + u.article + S(" qta:") + u.quantity.normalized().toString()) ||
                     !reference(S("           Vs.Rif.DDT N.:") + u.number + source)))
                    return false;
                fifoSources_.AddDoc(u.type, u.number, u.date, u.customer);
            } else if (!fifoSources_.HasDoc(u.type, u.number, u.date, u.customer)) {
                if (fifo == 1 && !reference(S("    Vs.Rif. DDT N..:") + u.number + source)) return false;
                fifoSources_.AddDoc(u.type, u.number, u.date, u.customer);
            }
        }
    }
    return true;
}

// Copies the chosen rows of one order into the document: first the lines that name the order, then
// the articles. The staging must already exist under transNum, and the order in the argument must
// carry the same key as the staged rows.
bool OrderRowsSession::CopyOrderRows(int transNum, const SelectedDocument& order) {
    bool grouping = grouping_;
    if (grouping && Settings().SwFifoContoLavoro != 0) {
        Messages::warning(
            S("Operazione di raggruppamento Articoli Uguali \r\nnon compatibile con la gestione del FIFO"));
        // The member is switched off together with the local copy, because insertStagedLine reads
        // grouping_ to decide whether a line keeps its order row number. With only the local one
        // changed, separate lines would be stored with row 0.
        grouping = grouping_ = false;
    }
    const StagedOrderKey key{transNum, order.tipo, order.cClifor, order.dDocumento.date(), order.nDocumento};
    QString error;
    // Lines and total are read again here too, so that they show the lines stored before the
    // failure.
    const auto failed = [&] {
        Messages::error(error);
        RefreshLines();
        RefreshTaxableTotal();
        return false;
    };
    std::vector<db::Row> rows;
    try {
        const auto head =
            dm_.ReadOne(S("select * from FTORD where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? "
                          "and N_DOCUMENTO = ?"),
                        {key.tipo.trimmed(), key.cliFor.trimmed(), key.date, key.number.trimmed()});
        if (head) collectHeaderValues(*head);
        rows = ChosenStagedRows(dm_, key, grouping);
    } catch (const db::DbError& e) {
        error = S("FDOCAP:Archivio non accessibile!") + e.message();
        return failed();
    }

    // The reference lines of the order.
    const QString kind = order.tipo.trimmed();
    const QString vsRef = order.vsRiferimento.trimmed();
    // An ordinary order gets its customer reference as a line of its own, before the order line.
    // For contract work the reference goes into ContractWorkReferenceLine instead and follows the
    // order line.
    if (!kind.startsWith(S("CL"))) {
        if (!vsRef.isEmpty() && !addReferenceLine(order, S(" Vs. Rif.") + vsRef, error)) {
            error = S("Errore ins rife:") + error;
            return failed();
        }
    }
    if (!addReferenceLine(order,
                          S(">Rif.Ordine n.") + order.nDocumento.trimmed() + S(" del ") +
                              DateText(order.dDocumento.date()) + S(" (") + kind + S(") "),
                          error)) {
        error = S("Errore ins rif.ord:") + error;
        return failed();
    }
    if (kind.startsWith(S("CL"))) {
        const auto line = ContractWorkReferenceLine(kind, vsRef, Settings().SwTipoElettrodomestico);
        if (!line.warning.isEmpty()) Messages::warning(line.warning);
        if (!line.text.isEmpty() && !addReferenceLine(order, line.text, error)) {
            error = S("Errore ins tipo elettrodomestico:") + error;
            return failed();
        }
    }

    // The rows, merged per group with grouping.
    std::optional<db::Row> group;
    Decimal sum;
    // Only neighbouring rows are merged, so the rows of a group have to arrive together. Article A
    // with 5 and 3, then B with 2, gives A with 8 when B turns up, and B with 2 after the loop. A
    // row without an article code is stored at once, ahead of the group still being summed, and
    // does not interrupt it.
    for (const db::Row& r : rows) {
        const bool coded = !r.text(S("CODART")).trimmed().isEmpty();
        if (!grouping || !coded) {
            if (!insertStagedLine(r, order, r.decimal(S("QTA")), error)) return failed();
            continue;
        }
        if (group && SameStagedGroup(*group, r)) {
            sum += r.decimal(S("QTA"));
            continue;
        }
        if (group && !insertStagedLine(*group, order, sum, error)) return failed();
        group = r;
        sum = r.decimal(S("QTA"));
    }
    if (group && !insertStagedLine(*group, order, sum, error)) return failed();

    // Marked as loaded only after every line is in, so that a copy that failed does not withdraw
    // the rows from the choice. DeleteOrderLines turns the mark back.
    error = MarkStagedRowsLoaded(dm_, key);
    if (!error.isEmpty()) return failed();
    RefreshLines();
    RefreshTaxableTotal();
    return true;
}

// ---- job orders ----

OrderRowsSession::JobOrderOutcome OrderRowsSession::TakeJobOrders(const std::vector<db::Row>& selected) {
    // Each selected job order becomes an article line through AppendLine, preceded by a reference
    // line where the customer's order or job changes. The work stops at the first line that cannot
    // be stored; those before it stay, and out.stored tells how many article lines were added.
    JobOrderOutcome out;
    const QString party = field(S("C_CLIFOR"));
    QString lastOrder, lastJob;
    bool first = true;
    for (const db::Row& r : selected) {
        const QString orderRef = r.text(S("CM_ORDINECLI"));
        const QString jobRef = r.text(S("CM_COMMESSACLI"));
        LineAgents agents;
        ClearLineAgents(agents);
        try {
            if (agentsMode_ != QLatin1String("N")) agents = JobOrderLineAgents(dm_, r, party);
        } catch (const db::DbError& e) {
            // Agents that cannot be read do not stop the line: it goes on with the cleared ones.
            Messages::error(e.message());
        }
        // A row is compared only with the one before it, so the selection should come ordered by
        // order and job. The sequence X, X, Y, X gives three reference lines. The first flag is
        // needed because empty references on the first row would equal the empty starting values
        // and get no line.
        if (first || orderRef != lastOrder || jobRef != lastJob) {
            first = false;
            lastOrder = orderRef;
            lastJob = jobRef;
            DocumentLine reference = BlankArticleLine(partyDiscountKind_);
            reference.IsArticolo = false;
            reference.CodArt = S(" ");
            reference.UnMisura = S(" ");
            // The program's own reference text keeps to the column, as the delivery notes'
            // reference lines do: only a description given from outside is refused.
            reference.DescArt = JobOrderReferenceText(orderRef, jobRef).left(80);
            reference.DescrEstesa = reference.DescArt;
            reference.Agenti = agents;
            if (!AppendLine(reference)) {
                Messages::error(S("Errore in add rif. commesa ed ordine cliente"));
                return out;
            }
        }
        // The line at the prices of the job order's own order row.
        const QString article = r.text(S("CM_CODART")).trimmed();
        DocumentLine l = BlankArticleLine(partyDiscountKind_);
        l.CodArt = article;
        l.Qta = r.decimal(S("CM_QTA_RICHIESTA"));
        l.Agenti = agents;
        try {
            const auto a = GetArticolo(dm_, article);
            const auto row =
                dm_.ReadOne(S("select * from FDORD where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? "
                              "and N_DOCUMENTO = ? and PROGRESSIVO = ?"),
                            {r.text(S("CM_TIPOORD")).trimmed(), party, r.date(S("CM_DATAORD")),
                             r.text(S("CM_NUMORD")).trimmed(), r.integer(S("CM_RIGORD"))});
            if (row) {
                // The quantity and agents already set in the line are passed along with the order
                // row, which supplies the pricing. When the order row no longer exists, the line
                // goes on without it and takes its description from the article.
                const OrderRowLine priced = LineFromOrderRow(*row, l, OrderRowRule(dm_, S("T")));
                if (!priced.refusal.isEmpty()) {
                    Messages::error(priced.refusal);
                    out.storeFailed = true;
                    return out;
                }
                l = priced.line;
            }
            if (l.DescArt.trimmed().isEmpty() && a) l.DescArt = a->DESCART.trimmed();
        } catch (const db::DbError& e) {
            Messages::error(e.message());
            out.storeFailed = true;
            return out;
        }
        if (!AppendLine(l)) {
            out.storeFailed = true;
            return out;
        }
        ++out.stored;
        // Must follow AppendLine, which has just moved lineCounter_ to the number of this line.
        // The buffer links the job order to that number and to the quantity actually stored.
        BufferJobOrder(jobOrders_, r, lineCounter_, l.Qta, party, article);
    }
    return out;
}

// ---- lines ----

bool OrderRowsSession::movesStock() const {
    return mode_ == Mode::Modify && is(type_.MOVIMAG, "S");
}

// A positive quantity records goods leaving on the line and a negative one takes them back. Every
// posting gets the next movement number under tab_, so several corrections of one line remain
// separate movements.
bool OrderRowsSession::postMovement(int lineNumber, const QString& article, const Decimal& quantity) {
    ++movementCounter_;
    return PostStockMovement(dm_, tab_, movementCounter_, field(S("TIPO")), field(S("N_DOCUMENTO")),
                             head_.date(S("D_DOCUMENTO")), lineNumber, field(S("C_CLIFOR")), article,
                             field(S("CAUSALE")), quantity);
}

// Stores one line with its stock movement, or leaves nothing of either. With a tell callback, the
// refusals and database errors met here go to it; without one they are shown as messages.
bool OrderRowsSession::AppendLine(const DocumentLine& line, const Tell& tell) {
    if (!head_.isOpen()) return false;
    // What the line editor refuses is refused here alike, nothing written.
    bool tooLong = false;
    if (const QString refused = lineRefusal(line, &tooLong); !refused.isEmpty()) {
        if (tell)
            tell(refused);
        else if (tooLong)
            Messages::error(refused);
        else
            Messages::warning(refused);
        return false;
    }
    if (!lines_.isOpen()) RefreshLines();
    AllOrNothingScope scope(dm_, S("MOR_APPEND_LINE"));
    if (!scope.ok()) {
        TellOrShow(tell, scope.error());
        return false;
    }
    const int counterBefore = lineCounter_;
    const int movementsBefore = movementCounter_;
    const auto undo = [&] {
        scope.rollback();
        lineCounter_ = counterBefore;
        movementCounter_ = movementsBefore;
        if (lines_.state() == DataSet::State::Insert) lines_.cancel();
        RefreshLines();
        return false;
    };
    DocumentLine stored = line;
    stored.DescrEstesa = line.IsArticolo ? StoredExtendedDescription(line) : line.DescrEstesa.trimmed();
    stored.ListNetto = KeepLineAmount(line.ListNetto);
    stored.Importo = KeepLineAmount(line.Importo);
    ++lineCounter_;
    try {
        insertLine(lineCounter_, newLineValues(NoOrderMark::NumberAndOrder, EntryTime::Now), &stored);
    } catch (const db::DbError& e) {
        TellOrShow(tell, e.message());
        return undo();
    }
    // Only an article line with a code and a positive quantity moves stock. Text lines and returns
    // entered with a negative quantity are stored without a movement.
    if (movesStock() && line.IsArticolo && !line.CodArt.trimmed().isEmpty() && line.Qta > Decimal(0) &&
        !postMovement(lineCounter_, line.CodArt.trimmed(), line.Qta))
        return undo();
    const QString err = scope.commit();
    if (!err.isEmpty()) {
        TellOrShow(tell, err);
        return undo();
    }
    // The line is in lines() as stored, its amount in the kept sum.
    RefreshTaxableTotal();
    return true;
}

DocumentLine OrderRowsSession::LineRecordAt(int index) const {
    if (index < 0 || index >= lines_.recordCount()) return DocumentLine{};
    return LineFromRow(lines_.rows().at(static_cast<size_t>(index)));
}

bool OrderRowsSession::StockLineOfStoredDocument(int index) {
    return storedStockLine(index);
}

// Changes the line and corrects its stock within one savepoint. The old row is copied first
// because the differences are worked out against it. An index out of range or a description that
// does not fit gives false before anything is touched.
bool OrderRowsSession::ModifyLine(int index, const DocumentLine& edited) {
    if (index < 0 || index >= lines_.recordCount() || !LineDescriptionFits(edited)) return false;
    const db::Row old = lines_.rows().at(static_cast<size_t>(index));
    const QString oldArticle = old.text(S("CODART")).trimmed();
    const Decimal oldQty = old.decimal(S("QTA"));
    const int number = static_cast<int>(old.integer(S("PROGRESSIVO")));
    AllOrNothingScope scope(dm_, S("MOR_CHANGE_LINE"));
    if (!scope.ok()) {
        Messages::error(scope.error());
        return false;
    }
    // Stock is corrected by the difference. Going from 10 to 7 of the same article posts -3.
    // Changing article A with 10 into B with 4 posts -10 for A and 4 for B. An unchanged article
    // and quantity posts nothing.
    if (movesStock() && edited.IsArticolo) {
        const QString newArticle = edited.CodArt.trimmed();
        if (newArticle != oldArticle) {
            if (!oldArticle.isEmpty() && !postMovement(number, oldArticle, -oldQty)) {
                scope.rollback();
                Messages::error(S("Attenzione errore in aggiornamento movimenti (1)!"));
                return false;
            }
            if (!newArticle.isEmpty() && !postMovement(number, newArticle, edited.Qta)) {
                scope.rollback();
                Messages::error(S("Attenzione errore in aggiornamento movimenti (2)!"));
                return false;
            }
        } else if (!newArticle.isEmpty() && edited.Qta != oldQty &&
                   !postMovement(number, newArticle, edited.Qta - oldQty)) {
            scope.rollback();
            Messages::error(S("Attenzione errore in aggiornamento movimenti !"));
            return false;
        }
    }
    try {
        lines_.moveTo(index);
        lines_.edit();
        DocumentLine stored = edited;
        stored.DescrEstesa = StoredExtendedDescription(edited);
        stored.ListNetto = KeepLineAmount(edited.ListNetto);
        stored.Importo = KeepLineAmount(edited.Importo);
        LineIntoRow(stored, lines_);
        postLine();
    } catch (const db::DbError&) {
        if (lines_.state() == DataSet::State::Edit) lines_.cancel();
        scope.rollback();
        Messages::error(S("Errore in aggiornamento !"));
        RefreshLines();
        RefreshTaxableTotal();
        return false;
    }
    const QString err = scope.commit();
    if (!err.isEmpty()) Messages::error(err);
    // The operator is told because the order and the FIFO behind a contract work line that was
    // already stored at opening are not adjusted here. Lines added in this edit have a number
    // above linesAtOpening_ and get no warning.
    if (err.isEmpty() && movesStock() && old.text(S("TIPORD")).trimmed().startsWith(S("CL")) &&
        number <= linesAtOpening_ && Settings().SwFifoContoLavoro != 0)
        Messages::warning(S("Attenzione !\r\n-Rettificare l'ordine tipo:") + old.text(S("TIPORD")).trimmed() +
                          S(" N.") + old.text(S("NUMORD")).trimmed() + S(" Del:") +
                          DateText(old.date(S("DATAORD"))) + S("\r\n") +
                          S("-Rettificare il FIFO x la qta o articolo modificati !"));
    // The changed row is in lines() as stored; after a failed commit they are read again.
    if (!err.isEmpty()) RefreshLines();
    RefreshTaxableTotal();
    return err.isEmpty();
}

// The test is on the marker text, not on an empty number: a line with a blank NUMORD counts as an
// order line. Reference lines and grouped lines count too, because they carry the order's number.
bool OrderRowsSession::isOrderLine(int index) const {
    if (index < 0 || index >= lines_.recordCount()) return false;
    return lines_.rows().at(static_cast<size_t>(index)).text(S("NUMORD")).trimmed() != QLatin1String("UNSET");
}

bool OrderRowsSession::DeleteOrderLines(int index) {
    if (index < 0 || index >= lines_.recordCount()) return false;
    const db::Row line = lines_.rows().at(static_cast<size_t>(index));
    const QString kind = line.text(S("TIPORD")).trimmed();
    const QString number = line.text(S("NUMORD")).trimmed();
    const QDate day = line.date(S("DATAORD"));
    // The lines that go, so that their planned unloads go with them.
    std::vector<int> going;
    for (const db::Row& r : lines_.rows())
        if (r.text(S("TIPORD")).trimmed() == kind && r.text(S("NUMORD")).trimmed() == number &&
            r.date(S("DATAORD")) == day)
            going.push_back(static_cast<int>(r.integer(S("PROGRESSIVO"))));
    AllOrNothingScope scope(dm_, S("MOR_DELETE_ORDER"));
    if (!scope.ok()) {
        Messages::error(scope.error());
        return false;
    }
    // Every line and reference of the order, then its rows offered again.
    QString err = dm_.ExecSql(S("FDETS"),
                              S("delete from FDETS where ") + docsteps::DocumentKeySql() +
                                  S(" and TIPORD = ? and NUMORD = ? and cast(DATAORD as date) = ?"),
                              [&] {
                                  db::Params p =
                                      docsteps::HeadKey([this](const QString& c) { return field(c); }, head_);
                                  p.insert(p.end(), {kind, number, day});
                                  return p;
                              }());
    if (err.isEmpty()) {
        // A line does not say whether it came from the production staging or from the order
        // staging, so the order's rows are released under both transaction numbers.
        for (const int transNum : {prod_, ord_}) {
            err = ResetLoadedRows(dm_, {transNum, kind, field(S("C_CLIFOR")), day, number});
            if (!err.isEmpty()) break;
        }
    }
    if (err.isEmpty()) err = scope.commit();
    if (!err.isEmpty()) {
        scope.rollback();
        Messages::error(S("Errore in cancellazione dettagli, Annullare operazione !"));
    } else {
        // The plan lives in memory and no rollback would bring it back, so the unloads are dropped
        // only once the deletion is committed.
        for (const int n : going)
            fifoPlan_.DropLine(n);
    }
    RefreshLines();
    RefreshTaxableTotal();
    return err.isEmpty();
}

bool OrderRowsSession::DeleteLine(int index) {
    if (index < 0 || index >= lines_.recordCount()) return false;
    // Read before the deletion, because afterwards the same index may point to another line and
    // the wrong unloads would be dropped.
    const int number =
        static_cast<int>(lines_.rows().at(static_cast<size_t>(index)).integer(S("PROGRESSIVO")));
    try {
        lines_.moveTo(index);
        deleteLine();
        fifoPlan_.DropLine(number);
    } catch (const db::DbError&) {
        Messages::error(mode_ == Mode::Modify ? S("Errore in eliminazione riga : FDOCMOR 0009")
                                              : S("Annullamento non possibile : FDOCMOR 0004"));
        RefreshLines();
        return false;
    }
    RefreshTaxableTotal();
    return true;
}

// Brings a taken row down to what another workstation has left of it, first in the staging and
// then in the document line. When no line matches, the staging alone is reduced and the result is
// true. The free function of the same name needs its namespace, since this method hides it.
bool OrderRowsSession::ReduceTakenRow(StagingKind kind, const TakenRowConflict& c, const Tell& tell) {
    if (const QString err = quarvo::ReduceTakenRow(dm_, transNumOf(kind), c); !err.isEmpty()) {
        TellOrShow(tell, err);
        return false;
    }
    // Grouped lines carry no order row: the article names them.
    const auto fromRow = [&](const db::Row& l) {
        const int row = static_cast<int>(l.integer(S("RIGORD")));
        return l.text(S("TIPORD")).trimmed() == c.tipo && l.text(S("NUMORD")).trimmed() == c.number &&
               l.date(S("DATAORD")) == c.date && l.text(S("CODART")).trimmed() == c.article &&
               (row == c.row || row == 0);
    };
    // The latest such line: a stored document may hold the row's deliveries of earlier edits.
    const std::vector<db::Row>& rows = lines_.rows();
    const auto found = std::find_if(rows.rbegin(), rows.rend(), fromRow);
    if (found == rows.rend()) return true;
    // Turns the reverse position into a normal index. With four lines and the match at index 2,
    // the distance from found to rend is 3, and 3 - 1 gives 2.
    const int index = static_cast<int>(rows.rend() - found) - 1;
    DocumentLine line = LineRecordAt(index);
    // Only the excess is taken off, because a grouped line may hold other rows as well. A line of
    // 10 that includes 6 taken from this row, of which 4 are still allowed, becomes 8.
    line.Qta -= c.taken - c.allowed;
    if (line.Qta <= Decimal(0)) {
        // Nothing of it is left: a stored document takes its stock back before the line goes.
        line.Qta = line.Importo = Decimal(0);
        return ModifyLine(index, line) && DeleteLine(index);
    }
    // The amount is worked out again from the net price and the three discounts at the reduced
    // quantity. If it cannot be stored, the refusal is told with the name of the order row, and
    // the line keeps its old quantity.
    const StorablePrice priced =
        StagedLineAmount(dm_, line.Qta, line.ListNetto, line.Sconto1, line.Sconto2, line.Sconto3);
    if (!priced.refusal.isEmpty()) {
        TellOrShow(tell,
                   OrderLineName({c.tipo, c.party, c.date, c.number, c.row}) + S(": ") + priced.refusal);
        return false;
    }
    line.Importo = priced.price.amount;
    return ModifyLine(index, line);
}

// Keeps the sum for readers of the total and returns it as well. It is zero while the head or the
// lines are closed or there are no lines. Methods that change lines call it at the end, once the
// lines are as stored.
Decimal OrderRowsSession::RefreshTaxableTotal() {
    taxableTotal_ =
        head_.isOpen() && lines_.isOpen() && lines_.recordCount() > 0 ? sumOfLineAmounts() : Decimal();
    return taxableTotal_;
}

} // namespace quarvo
