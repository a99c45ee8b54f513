/*
 * Keeps the bank columns of a document head in step with its party, its payment term and the side
 * that pays, and composes the account code held in BANCA_COD_BBAN. Bind comes first, then
 * InitFromHead, then the Changed methods as the head is edited; these compare the head with the
 * last values seen. The working copy bank_ mirrors the head, and the checks read their column from
 * the head again before judging it. Checks and StoreBban call one another, and composing_ breaks
 * that circle. Messages wait in pending_ until takeMessages or CheckBeforeSave hands them over.
 */
#include "documents/DocumentBankControl.h"

#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/util/Literal.h"
#include "app/util/TaxIdChecks.h"
#include "app/util/TextHelpers.h"
#include "partners/Banks.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"

#include <exception>

namespace quarvo {

namespace {

// These are the values of RIF_BANCA. The letter N also occurs in NAZIONALITA, where it means
// national, so the two columns must not be compared with each other's constants.
const QString RifNostra = QStringLiteral("N");
const QString RifVostra = QStringLiteral("V");

} // namespace

// Answers an empty text on success and the fault otherwise. The code is emptied first, so a wrong
// nationality leaves none behind. The parts are joined without separators: prefix IT60, CIN X,
// ABI-CAB 0542811101 and account 123456 give IT60X0542811101000000123456. Lengths are not tested
// here; that is the work of the checks that StoreBban runs beforehand.
QString SettaLaBanca(BankRecord& bank) {
    bank.banca_cod_bban.clear();
    const QString nat = bank.nazionalita.trimmed();
    if (nat != QLatin1String("N") && nat != QLatin1String("E"))
        return QStringLiteral("FATAL ERROR:lctv.SettaLaBanca:Tipo Nazionale:") + nat +
               QStringLiteral(":non definito");
    bank.banca_cod_bban = bank.banca_iban.trimmed() + bank.banca_cin.trimmed().left(1) +
                          bank.banca_abi_cab.trimmed() + ZeroPadLeft(bank.banca_N_CC.trimmed(), 12);
    return {};
}

// Marks a composition for its duration, so that the checks it runs do not start another.
struct DocumentBankControl::Composing {
    // The earlier value is kept and put back, rather than plain false, so that a guard nested in
    // another leaves the outer one in force.
    explicit Composing(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~Composing() { flag_ = before_; }
    // A copy would restore the flag a second time when it dies, possibly in the middle of a
    // composition.
    Composing(const Composing&) = delete;
    Composing& operator=(const Composing&) = delete;
    bool& flag_;
    bool before_;
};

DocumentBankControl::DocumentBankControl(DataModule& dm) : dm_(dm) {}

// A message already waiting is not queued again: every check composes the code, and one
// fault would otherwise come back from each of them.
void DocumentBankControl::queue(BankMessage m) {
    // Text and severity decide; the field is not compared, so the same text for another field is
    // dropped as well. Once the messages have been taken, the same fault can be queued again.
    for (const auto& p : pending_)
        if (p.text == m.text && p.severity == m.severity) return;
    pending_.push_back(std::move(m));
}

// ---- binding and the head row ----

void DocumentBankControl::Bind(const records::TFTIPDOCRecord& docType, DataSet& head) {
    // The type is copied, but of the head only the address is kept, so the dataset has to outlive
    // this binding. Nothing is read from the head yet; InitFromHead does that.
    docType_ = docType;
    SetPayerFromDocType();
    head_ = &head;
    bound_ = true;
}

// A FLGINT1 outside 0 to 2 is reported at once and leaves the payer unset. Loading goes on, and
// the first GetPayer call then settles on the recipient.
void DocumentBankControl::SetPayerFromDocType() {
    switch (docType_.FLGINT1) {
    case 0:
        payer_ = Payer::NoBank;
        break;
    case 1:
        payer_ = Payer::Sender;
        break;
    case 2:
        payer_ = Payer::Recipient;
        break;
    default:
        payer_ = Payer::NotSet;
        queue({BankMessage::Severity::Error,
               QStringLiteral("Errore interno : Nessun PAYER definito x tipodoc "), false, BankField::None});
    }
}

// The fallback is stored, so the warning is raised once per binding and later calls answer the
// recipient silently. Callers therefore get NoBank, Sender or Recipient, but not NotSet.
Payer DocumentBankControl::GetPayer() {
    if (payer_ == Payer::NotSet) {
        queue({BankMessage::Severity::Error,
               QStringLiteral(
                   "ATTENZIONE ERRORE INTERNO MODULO CPB-BBAN?Payer non settato. Assunto destinatario!"),
               false, BankField::None});
        payer_ = Payer::Recipient;
    }
    return payer_;
}

bool DocumentBankControl::editing() const {
    return head_ && head_->isOpen() &&
           (head_->state() == DataSet::State::Edit || head_->state() == DataSet::State::Insert);
}

// The text comes back as the dataset gives it, untrimmed; without an open head it is empty.
// Callers that compare or compose trim it themselves where blanks matter.
QString DocumentBankControl::headText(const QString& column) const {
    return head_ && head_->isOpen() ? head_->text(column) : QString();
}

// The head can only take values while it is being edited; other writes would fail in the
// dataset, so every write waits for that state.
void DocumentBankControl::setHead(const QString& column, const QString& value) {
    // A null string is turned into an empty one, so clearing a column hands the dataset an empty
    // text and not a null QString.
    if (editing()) head_->setValue(column, value.isNull() ? QStringLiteral("") : value);
}

// Counterpart of loadBankFromHead: both go through the same eleven columns. A column added to one
// belongs in the other too, or bank_ and the head drift apart. Outside editing nothing is written.
void DocumentBankControl::writeBankToHead() {
    setHead(S("NAZIONALITA"), bank_.nazionalita);
    setHead(S("BANCA_APPOGGIO"), bank_.banca_appoggio);
    setHead(S("BANCA_AGENZIA"), bank_.banca_agenzia);
    setHead(S("BANCA_AGENZIA_CODICE"), bank_.banca_agenzia_codice);
    setHead(S("BANCA_CIN"), bank_.banca_cin);
    setHead(S("BANCA_IBAN"), bank_.banca_iban);
    setHead(S("BANCA_ABI_CAB"), bank_.banca_abi_cab);
    setHead(S("BANCA_N_CC"), bank_.banca_N_CC);
    setHead(S("BANCA_SWIFT"), bank_.banca_swift);
    setHead(S("BANCA_CODICE_ISO"), bank_.banca_codice_iso);
    setHead(S("BANCA_COD_BBAN"), bank_.banca_cod_bban);
}

// Replaces the eleven fields of bank_ with what the head holds; with no open head they become
// empty.
void DocumentBankControl::loadBankFromHead() {
    bank_.nazionalita = headText(S("NAZIONALITA"));
    bank_.banca_appoggio = headText(S("BANCA_APPOGGIO"));
    bank_.banca_agenzia = headText(S("BANCA_AGENZIA"));
    bank_.banca_agenzia_codice = headText(S("BANCA_AGENZIA_CODICE"));
    bank_.banca_cin = headText(S("BANCA_CIN"));
    bank_.banca_iban = headText(S("BANCA_IBAN"));
    bank_.banca_abi_cab = headText(S("BANCA_ABI_CAB"));
    bank_.banca_N_CC = headText(S("BANCA_N_CC"));
    bank_.banca_swift = headText(S("BANCA_SWIFT"));
    bank_.banca_codice_iso = headText(S("BANCA_CODICE_ISO"));
    bank_.banca_cod_bban = headText(S("BANCA_COD_BBAN"));
}

// ---- lookups (a failed read counts as "not found", its text goes to the editor) ----

bool DocumentBankControl::lookupParty(const QString& code) {
    try {
        // The document type decides the register: CF at C reads customers, anything else
        // suppliers. A customer not found and a failed read both leave an empty record, so that
        // data of the party before cannot reach the new one.
        if (docType_.CF.trimmed() == QLatin1String("C")) {
            const auto found = customers::GetCliente(dm_, code);
            party_ = found ? *found : records::TFANACRecord{};
            return found.has_value();
        }
        return suppliers::GetFornitore(dm_, code, party_);
    } catch (const std::exception& e) {
        party_ = {};
        queue({BankMessage::Severity::Error, QString::fromUtf8(e.what()), false, BankField::None});
        return false;
    }
}

// An unknown code empties payment_ as well, so the flags of the previous term do not linger.
bool DocumentBankControl::lookupPayment(const QString& code) {
    const auto found = GetPagamento(dm_, code);
    payment_ = found ? *found : records::TFPAGARecord{};
    return found.has_value();
}

// The name of a bank of table 2.
bool DocumentBankControl::lookupBankName(const QString& code) {
    // The name is emptied first, so an unknown code shows nothing, while a failed read shows its
    // own marker. Both answer false, but only the failed read queues a message.
    bankName_.clear();
    try {
        const auto name = BankName(code);
        if (!name) return false;
        bankName_ = *name;
        return true;
    } catch (const std::exception& e) {
        bankName_ = QStringLiteral("-!ERR!-");
        queue({BankMessage::Severity::Error, QStringLiteral("Tabella BANCHE:") + QString::fromUtf8(e.what()),
               false, BankField::None});
        return false;
    }
}

// ---- displays ----

void DocumentBankControl::showPartyName() {
    if (bound_) displays_.partyName = partyFound_ ? party_.RAGIONESOCIALE : QString();
}

void DocumentBankControl::showNationality() {
    if (!bound_) return;
    const QString nat = bank_.nazionalita.trimmed();
    displays_.nationality = nat == QLatin1String("N")   ? QStringLiteral("NAZIONALE")
                            : nat == QLatin1String("E") ? QStringLiteral("ESTERO")
                                                        : QString();
}

void DocumentBankControl::showPaymentDescription() {
    if (bound_) displays_.paymentDescription = paymentFound_ ? payment_.D_PAGAMENTO : QString();
}

// A reference that is neither of the two values, an empty one for instance, is shown as question
// marks instead of being taken for one side.
void DocumentBankControl::showReference() {
    if (!bound_) return;
    displays_.reference = lastRif_ == RifNostra   ? QStringLiteral("NOSTRA")
                          : lastRif_ == RifVostra ? QStringLiteral("VOSTRA")
                                                  : QStringLiteral("??????");
}

void DocumentBankControl::showBankName() {
    if (bound_) displays_.bankName = bankName_;
}

// ---- payer and reference ----

bool DocumentBankControl::IsBankPayment() const {
    // Reads payer_ directly and not through GetPayer, so asking has no side effect. An unknown
    // payment term counts as no bank payment.
    return payer_ != Payer::NoBank && paymentFound_ && payment_.TRAMITE_BANCA.trimmed() == QLatin1String("S");
}

// Picks whose bank is meant. A transfer goes to the account of the one who is paid, other bank
// payments to the bank of the one who pays, so bankTransfer_ swaps the answer: with the recipient
// paying, a transfer gives N and a collection gives V. bankTransfer_ must therefore be set before
// this call.
QString DocumentBankControl::ChooseRifBanca() {
    switch (GetPayer()) {
    case Payer::Sender:
        return bankTransfer_ ? RifVostra : RifNostra;
    case Payer::Recipient:
        return bankTransfer_ ? RifNostra : RifVostra;
    default:
        return RifVostra;
    }
}

// ---- loading a document ----

void DocumentBankControl::resetState() {
    // Clears what belongs to one document. The binding, the payer and the messages still waiting
    // are kept.
    displays_ = {};
    party_ = {};
    payment_ = {};
    bankName_.clear();
    bank_ = {};
    lastParty_.clear();
    lastPayment_.clear();
    lastBank_.clear();
    lastBankBranch_.clear();
    lastRif_.clear();
    partyFound_ = paymentFound_ = bankFound_ = bankTransfer_ = false;
    rifChanged_ = composing_ = false;
    abiCabOk_ = cinOk_ = ibanOk_ = numContoOk_ = branchOk_ = bankDataOk_ = false;
    firstFill_ = true;
    message_.clear();
}

void DocumentBankControl::InitFromHead() {
    resetState();
    // Taking the stored values as already seen keeps the Changed methods from treating a freshly
    // loaded document as edited, which would replace its bank data. Bank and branch are trimmed
    // and joined just as AgenziaChanged builds its key.
    lastParty_ = headText(S("C_CLIFOR"));
    lastBank_ = headText(S("BANCA_APPOGGIO"));
    lastPayment_ = headText(S("CO_PAGAMENTO"));
    lastRif_ = headText(S("RIF_BANCA"));
    lastBankBranch_ = headText(S("BANCA_APPOGGIO")).trimmed() + headText(S("BANCA_AGENZIA_CODICE")).trimmed();

    loadBankFromHead();
    showNationality();
    partyFound_ = lookupParty(lastParty_);
    showPartyName();

    bankTransfer_ = false;
    paymentFound_ = lookupPayment(lastPayment_);
    // The reference is worked out anew only when party and payment are both known; otherwise the
    // one stored on the head stands.
    if (paymentFound_) {
        bankTransfer_ = payment_.RIMESSA_DIRETTA.trimmed() == QLatin1String("B");
        if (partyFound_) {
            lastRif_ = ChooseRifBanca();
            setHead(S("RIF_BANCA"), lastRif_);
        }
    }

    // The name is looked up for display in any case, but a missing one counts against the document
    // only when the payment goes through a bank.
    const bool named = lookupBankName(bank_.banca_appoggio);
    bankFound_ = IsBankPayment() ? named : true;
    showPaymentDescription();
    showReference();
    showBankName();

    // Without a bank payment the flags stay true, as nothing is required. The checks used here are
    // the inner ones, so an incomplete field on a stored document sets its flag without queueing a
    // message for that field.
    abiCabOk_ = cinOk_ = ibanOk_ = numContoOk_ = bankDataOk_ = true;
    if (IsBankPayment()) {
        abiCabOk_ = checkAbiCab();
        cinOk_ = checkCin();
        ibanOk_ = checkIban();
        numContoOk_ = checkNumConto();
        if (bankTransfer_) bankDataOk_ = StoreBban();
    }
}

// ---- party ----

DocumentBankControl::Change DocumentBankControl::CliForChanged() {
    Change c;
    const QString code = headText(S("C_CLIFOR"));
    if (code != lastParty_) {
        lastParty_ = code;
        partyFound_ = lookupParty(code);
        c.changed = true;
    }
    if (c.changed) {
        // The reset empties the displays, so the name is shown after it. It also forgets the last
        // payment, which makes PagamentoChanged see the party's term as new and fill the bank.
        // When the party is not found, the payment and bank on the head stay as they are.
        if (partyFound_) {
            ResetForNewParty();
            showPartyName();
            // The party's payment term, whatever the payer: it gives the document its due dates.
            if (editing()) {
                setHead(S("CO_PAGAMENTO"), party_.PAGAMENTO);
                PagamentoChanged();
            }
        } else {
            showPartyName();
        }
    }
    c.found = partyFound_;
    return c;
}

// Empties the payment and bank columns and takes the nationality from the new party. firstFill_ is
// raised so that the next bank payment copies the coordinates from that party's card. The final
// reload makes bank_ agree with the head even when the writes were skipped because it is not being
// edited.
void DocumentBankControl::ResetForNewParty() {
    lastPayment_.clear();
    lastBank_.clear();
    lastRif_ = RifVostra;
    bankName_.clear();
    firstFill_ = true;
    paymentFound_ = bankFound_ = bankTransfer_ = false;
    rifChanged_ = false;
    abiCabOk_ = cinOk_ = ibanOk_ = numContoOk_ = branchOk_ = bankDataOk_ = false;
    if (bound_) displays_ = {};

    setHead(S("C_CLIFOR"), lastParty_);
    setHead(S("BANCA_APPOGGIO"), QString());
    setHead(S("CO_PAGAMENTO"), QString());
    setHead(S("RIF_BANCA"), lastRif_);
    showReference();
    setHead(S("BANCA_ABI_CAB"), QString());
    setHead(S("BANCA_CIN"), QString());
    setHead(S("BANCA_IBAN"), QString());
    setHead(S("BANCA_N_CC"), QString());
    setHead(S("NAZIONALITA"), party_.NAZIONALITA);
    setHead(S("BANCA_SWIFT"), QString());
    setHead(S("BANCA_CODICE_ISO"), QString());
    setHead(S("BANCA_AGENZIA"), QString());
    setHead(S("BANCA_AGENZIA_CODICE"), QString());
    setHead(S("BANCA_COD_BBAN"), QString());
    loadBankFromHead();
}

// ---- payment ----

DocumentBankControl::Change DocumentBankControl::PagamentoChanged() {
    Change c;
    if (GetPayer() == Payer::NoBank) {
        // No bank coordinates: the payment term is only looked up and shown; none is also right.
        const QString code = headText(S("CO_PAGAMENTO"));
        if (code != lastPayment_) {
            lastPayment_ = code;
            paymentFound_ = lookupPayment(code);
            bankTransfer_ = false;
            c.changed = true;
            showPaymentDescription();
        }
        c.found = paymentFound_ || code.trimmed().isEmpty();
        return c;
    }
    const QString code = headText(S("CO_PAGAMENTO"));
    if (code != lastPayment_) {
        lastPayment_ = code;
        paymentFound_ = lookupPayment(code);
        // The transfer flag is set before the reference is chosen, since it decides the side. With
        // the recipient paying and the reference at V, moving to a term with RIMESSA_DIRETTA at B
        // gives N, and rifChanged_ makes the fill below fetch the other side's bank.
        if (paymentFound_) {
            bankTransfer_ = payment_.RIMESSA_DIRETTA.trimmed() == QLatin1String("B");
            const QString rif = ChooseRifBanca();
            rifChanged_ = rif != lastRif_;
            lastRif_ = rif;
            setHead(S("RIF_BANCA"), rif);
        } else {
            bankTransfer_ = false;
        }
        c.changed = true;
    }
    if (c.changed) {
        showPaymentDescription();
        // A term that does not go through a bank must leave no coordinates on the document; the
        // nationality survives.
        if (!IsBankPayment()) {
            ClearBank();
        } else {
            showReference();
            FillBankFromParty();
        }
    }
    c.found = paymentFound_;
    return c;
}

PartyBankSide DocumentBankControl::bankSide() const {
    return lastRif_ == RifNostra ? PartyBankSide::Firm : PartyBankSide::Party;
}

bool DocumentBankControl::FillBankFromParty() {
    if (!partyFound_ || !paymentFound_) return false;
    // The card is copied on the first fill or when the side has changed. Otherwise bank_ is kept
    // and written back, so a change of term on the same side does not bring back the card's data.
    if (firstFill_ || rifChanged_) {
        const QString kept = bank_.banca_cod_bban;
        bank_ = PartyBank(party_, bankSide());
        // The code is composed from the columns; only a foreign IBAN comes whole from the card.
        if (!ForeignIbanCode(bank_.banca_iban, bank_.banca_cod_bban)) bank_.banca_cod_bban = kept;
        firstFill_ = false;
    }
    bankFound_ = lookupBankName(bank_.banca_appoggio);
    // StoreBban below reads the columns from the head, so they have to be written before it.
    // lastBank_ follows the new code, or BancaChanged would take the fill for a new pick and wipe
    // the coordinates.
    writeBankToHead();
    lastBank_ = bank_.banca_appoggio;
    showBankName();
    showNationality();
    const bool ok = StoreBban();
    rifChanged_ = false;
    return ok;
}

bool DocumentBankControl::foreignIban() const {
    // An open head has precedence, as it may hold values not yet copied into bank_; the working
    // copy serves when there is none.
    const bool onHead = head_ && head_->isOpen();
    const QString prefix = (onHead ? headText(S("BANCA_IBAN")) : bank_.banca_iban).trimmed();
    const QString code = (onHead ? headText(S("BANCA_COD_BBAN")) : bank_.banca_cod_bban).trimmed();
    return ForeignIbanCode(prefix, code);
}

// The head holds the coordinates of the IBAN typed on the card without a branch on file: its
// ABI-CAB, or a foreign IBAN whole. They need no branch (nor a bank of the firm's table).
bool DocumentBankControl::coordinatesWithoutBranch() const {
    return headText(S("BANCA_AGENZIA_CODICE")).trimmed().isEmpty() &&
           (!headText(S("BANCA_ABI_CAB")).trimmed().isEmpty() || foreignIban());
}

// A branch picked in the head whose ABI-CAB are those of the IBAN on the party's card takes the
// card's CIN and account again (the bank pick empties them).
void DocumentBankControl::takePartyAccount(const QString& abiCab) {
    // The side matters here too: with the reference at N the card compared is the firm's own bank.
    // If either the CIN or the account is already filled in on the head, nothing is taken, so
    // typed values are not overwritten.
    const BankRecord card = PartyBank(party_, bankSide());
    if (card.banca_abi_cab.trimmed() != abiCab.trimmed()) return;
    if (!headText(S("BANCA_CIN")).trimmed().isEmpty() || !headText(S("BANCA_N_CC")).trimmed().isEmpty())
        return;
    bank_.banca_cin = card.banca_cin.trimmed();
    bank_.banca_iban = card.banca_iban.trimmed();
    bank_.banca_N_CC = card.banca_N_CC.trimmed();
    setHead(S("BANCA_CIN"), bank_.banca_cin);
    setHead(S("BANCA_IBAN"), bank_.banca_iban);
    setHead(S("BANCA_N_CC"), bank_.banca_N_CC);
}

// The nationality is kept because SettaLaBanca and checkIban depend on it and it does not belong
// to one bank. Outside editing bank_ is emptied while the head and the name display stay.
void DocumentBankControl::ClearBank(const QString& code) {
    const QString nat = bank_.nazionalita;
    bank_ = {};
    bank_.banca_appoggio = code;
    bank_.nazionalita = nat;
    if (editing()) {
        writeBankToHead();
        if (bound_) displays_.bankName.clear();
    }
}

// ---- bank and branch ----

DocumentBankControl::Change DocumentBankControl::BancaChanged() {
    Change c;
    if (!IsBankPayment()) ClearBank();
    if (GetPayer() == Payer::NoBank || !IsBankPayment()) {
        bankFound_ = true;
        c.found = true;
        return c;
    }
    const QString code = headText(S("BANCA_APPOGGIO")).trimmed();
    // A new bank makes the old branch, CIN and account meaningless, so they are cleared and just
    // the code is kept. An empty code is accepted when the head has coordinates that stand without
    // a branch.
    c.changed = code != lastBank_;
    bankFound_ = !code.isEmpty() || coordinatesWithoutBranch();
    if (c.changed && !code.isEmpty()) {
        ClearBank(code);
        bankFound_ = lookupBankName(code);
        showBankName();
        if (!bankFound_) {
            ClearBank(code);
            showBankName();
        }
    }
    lastBank_ = code;
    c.found = bankFound_;
    return c;
}

DocumentBankControl::Change DocumentBankControl::AgenziaChanged() {
    Change c;
    bank_.banca_appoggio = headText(S("BANCA_APPOGGIO")).trimmed();
    bank_.banca_agenzia_codice = headText(S("BANCA_AGENZIA_CODICE")).trimmed();
    if (!IsBankPayment()) ClearBank();
    if (GetPayer() == Payer::NoBank || !IsBankPayment()) {
        branchOk_ = true;
        c.found = true;
        return c;
    }
    // Bank and branch form one key, so the same branch code under another bank counts as a change
    // and is looked up again.
    const QString key = bank_.banca_appoggio + bank_.banca_agenzia_codice;
    c.changed = key != lastBankBranch_;
    lastBankBranch_ = key;

    branchOk_ = true;
    bank_.banca_agenzia = headText(S("BANCA_AGENZIA"));
    // Coordinates typed without a branch are complete in themselves. Leaving here keeps the
    // missing branch name from clearing them further down.
    if (coordinatesWithoutBranch()) {
        if (!composing_) StoreBban();
        c.found = true;
        return c;
    }
    // A new branch code is looked up even without its name, so that an editor may take a
    // branch by code alone; an unchanged branch without a name is cleared.
    const bool lookUp = c.changed && !bank_.banca_agenzia_codice.isEmpty();
    if (bank_.banca_agenzia.trimmed().isEmpty() && !lookUp) {
        ClearBranch();
        branchOk_ = false;
    }
    if (lookUp) {
        QString descri, abicab, bic;
        // The branch supplies its name, ABI-CAB and SWIFT. They go to bank_ and to the head alike,
        // since the composition reads the ABI-CAB from the head. An unknown branch is cleared
        // whole, so no half of it remains.
        if (GetAgenzia(bank_.banca_appoggio, bank_.banca_agenzia_codice, descri, abicab, bic)) {
            bank_.banca_agenzia = descri;
            bank_.banca_abi_cab = abicab;
            bank_.banca_swift = bic;
            setHead(S("BANCA_AGENZIA"), descri);
            setHead(S("BANCA_ABI_CAB"), abicab);
            setHead(S("BANCA_SWIFT"), bic);
            takePartyAccount(abicab);
        } else {
            ClearBranch();
            branchOk_ = false;
        }
    }
    if (branchOk_ && !composing_) StoreBban();
    c.found = branchOk_;
    return c;
}

// Removes the branch with the ABI-CAB and SWIFT that came from it, but keeps the bank, CIN and
// account. The composed code goes as well, because it contains the ABI-CAB.
void DocumentBankControl::ClearBranch() {
    bank_.banca_agenzia.clear();
    bank_.banca_agenzia_codice.clear();
    bank_.banca_abi_cab.clear();
    bank_.banca_swift.clear();
    branchOk_ = false;
    abiCabOk_ = false;
    setHead(S("BANCA_AGENZIA"), QString());
    setHead(S("BANCA_AGENZIA_CODICE"), QString());
    setHead(S("BANCA_ABI_CAB"), QString());
    setHead(S("BANCA_SWIFT"), QString());
    ClearBban();
}

// Outside editing neither the head nor bank_ is touched, so the two stay equal.
void DocumentBankControl::ClearBban() {
    // A foreign IBAN is no composed code: it goes only with the bank columns.
    if (!editing() || foreignIban()) return;
    setHead(S("BANCA_COD_BBAN"), QString());
    bank_.banca_cod_bban.clear();
}

// ---- checks ----

// The start of every check: without a bank payment the bank is cleared and nothing is
// checked. True when the check passes at once.
bool DocumentBankControl::passesWithoutBank() {
    // The clearing takes no code, so running a check under a term that does not use the bank
    // empties the bank code on an editable head too.
    if (!IsBankPayment()) ClearBank();
    return GetPayer() == Payer::NoBank || !IsBankPayment();
}

// Answers false so that a check can return it directly. The text and field are left for
// queueFailure, or for StoreBban to put its own heading before the text.
bool DocumentBankControl::fail(BankField field, const QString& text, bool clearBban) {
    message_ = text;
    failedField_ = field;
    if (clearBban) ClearBban();
    return false;
}

// StoreBban runs the checks and each check may end here, so without this test they would call each
// other without end. The result is dropped because a check answers for its own field alone.
void DocumentBankControl::composeIfIdle() {
    if (!composing_) StoreBban();
}

bool DocumentBankControl::checkAbiCab() {
    bank_.banca_abi_cab = headText(S("BANCA_ABI_CAB")).trimmed();
    if (passesWithoutBank()) return true;
    // A foreign IBAN is held whole and has no ABI-CAB. Unlike the three checks below, this one
    // does not pass for a payment other than a transfer: each bank payment needs the ABI-CAB.
    if (bank_.banca_abi_cab.isEmpty() && foreignIban()) {
        composeIfIdle();
        return true;
    }
    QString msg;
    if (bank_.banca_abi_cab.isEmpty())
        return fail(BankField::AbiCab, QStringLiteral("Banca AbiCab Non Valorizzati"), true);
    // The qualifier is needed because the member function of the same name hides the free one.
    if (!quarvo::CheckAbiCab(bank_.banca_abi_cab, msg)) return fail(BankField::AbiCab, msg, true);
    composeIfIdle();
    return true;
}

bool DocumentBankControl::checkCin() {
    bank_.banca_cin = headText(S("BANCA_CIN")).trimmed();
    if (passesWithoutBank()) return true;
    // A payment that is not a transfer needs no CIN and no composed code, so a code left from an
    // earlier term is removed while the check passes.
    if (!bankTransfer_) {
        ClearBban();
        return true;
    }
    if (bank_.banca_cin.isEmpty() && foreignIban()) {
        composeIfIdle();
        return true;
    }
    if (bank_.banca_cin.size() != 1)
        return fail(BankField::Cin, QStringLiteral("Banca Cin Non Corretto"), true);
    composeIfIdle();
    return true;
}

bool DocumentBankControl::checkIban() {
    bank_.banca_iban = headText(S("BANCA_IBAN")).trimmed();
    if (passesWithoutBank()) return true;
    if (!bankTransfer_) {
        ClearBban();
        return true;
    }
    // A national bank passes with an empty prefix; any other nationality, an unset one included,
    // needs it. A failure here leaves the composed code in place, unlike the other checks.
    const bool national = bank_.nazionalita.trimmed() == QLatin1String("N");
    if (!national && bank_.banca_iban.isEmpty())
        return fail(BankField::Iban, QStringLiteral("Banca Iban Non Valorizzato"), false);
    if (!national) composeIfIdle();
    return true;
}

bool DocumentBankControl::checkNumConto() {
    bank_.banca_N_CC = headText(S("BANCA_N_CC")).trimmed();
    if (passesWithoutBank()) return true;
    if (!bankTransfer_) {
        ClearBban();
        return true;
    }
    const QString& ncc = bank_.banca_N_CC;
    if (ncc.isEmpty() && foreignIban()) {
        composeIfIdle();
        return true;
    }
    if (ncc.isEmpty())
        return fail(BankField::NumConto, QStringLiteral("Banca Numero Conto Corrente Non Valorizzato"), true);
    // SettaLaBanca pads the account to twelve places, so 123456 is filled up with zeros while
    // thirteen digits would break the fixed length. Only digits are accepted: 12A4 is refused.
    if (ncc.size() > 12)
        return fail(BankField::NumConto,
                    QStringLiteral("Banca Num.Conto Corrente errato : lunghezza max 12! "), true);
    QChar bad;
    if (!AllDigitsOrBadChar(ncc, bad))
        return fail(BankField::NumConto,
                    QStringLiteral("Banca Num.Conto Corrente errato : ") + bad +
                        QStringLiteral(" non ammesso!"),
                    true);
    composeIfIdle();
    return true;
}

// Just a bank transfer is verified. The checks stop at the first failure, so message_ and
// failedField_ describe one field, the first wrong one in the order ABI-CAB, CIN, IBAN, account.
bool DocumentBankControl::CheckBankData() {
    if (!bankTransfer_ || GetPayer() == Payer::NoBank || !IsBankPayment()) return true;
    if (!paymentFound_) return false;
    return checkAbiCab() && checkCin() && checkIban() && checkNumConto();
}

// The guard has to stand before CheckBankData, whose checks would otherwise start a composition
// each. On bad data the old code is removed, so the head does not keep one that no longer matches
// its columns.
bool DocumentBankControl::StoreBban() {
    Composing guard(composing_);
    bankDataOk_ = CheckBankData();
    if (!bankDataOk_) {
        message_ =
            QStringLiteral(" Informazioni costruzione BBAN non corrette:") + QLatin1Char('\n') + message_;
        ClearBban();
        return false;
    }
    bool ok = true;
    if (foreignIban()) {
        // A foreign IBAN is taken from the head as it stands, since composing from the Italian
        // parts would destroy it. Bank payments other than transfers fall to the last branch and
        // get an empty code.
        bank_.banca_cod_bban = headText(S("BANCA_COD_BBAN")).trimmed();
    } else if (paymentFound_ && bankTransfer_) {
        const QString fatal = SettaLaBanca(bank_);
        if (!fatal.isEmpty()) {
            // A configuration fault: the code stays empty and the document cannot be saved.
            ok = false;
            message_ = fatal;
            queue({BankMessage::Severity::Fatal, fatal, true, BankField::None});
        }
    } else {
        bank_.banca_cod_bban.clear();
    }
    setHead(S("BANCA_COD_BBAN"), bank_.banca_cod_bban);
    return ok;
}

// ---- the editor's checks ----

bool DocumentBankControl::queueFailure(bool ok) {
    // A failure without a field, such as the configuration fault in StoreBban, has already queued
    // its own message and is not repeated. The field is reset so that it cannot be blamed on the
    // next check.
    if (!ok && failedField_ != BankField::None)
        queue({BankMessage::Severity::Error, message_, true, failedField_});
    failedField_ = BankField::None;
    return ok;
}

bool DocumentBankControl::CheckAbiCab() {
    // Composing may have left the field of another failure behind; clearing it first ties what is
    // queued to this check. The three checks below and UpdateBban do the same.
    failedField_ = BankField::None;
    abiCabOk_ = checkAbiCab();
    return queueFailure(abiCabOk_);
}

bool DocumentBankControl::CheckCin() {
    failedField_ = BankField::None;
    cinOk_ = checkCin();
    return queueFailure(cinOk_);
}

bool DocumentBankControl::CheckIban() {
    failedField_ = BankField::None;
    ibanOk_ = checkIban();
    return queueFailure(ibanOk_);
}

bool DocumentBankControl::CheckNumConto() {
    failedField_ = BankField::None;
    numContoOk_ = checkNumConto();
    return queueFailure(numContoOk_);
}

bool DocumentBankControl::UpdateBban() {
    failedField_ = BankField::None;
    return queueFailure(StoreBban());
}

// The chain stops at the first failure, so one wrong field is reported and not its consequences.
// Its result is not needed: the caller judges by the messages, which include those already waiting
// from earlier edits.
std::vector<BankMessage> DocumentBankControl::CheckBeforeSave() {
    (void)(CheckAbiCab() && CheckCin() && CheckIban() && CheckNumConto() && UpdateBban());
    return takeMessages();
}

std::vector<BankMessage> DocumentBankControl::takeMessages() {
    std::vector<BankMessage> out;
    // The swap hands the messages over and empties the queue in one step, so a message is
    // delivered once.
    out.swap(pending_);
    return out;
}

} // namespace quarvo
