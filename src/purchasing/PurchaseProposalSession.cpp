/*
 * Runs one edit of a purchase proposal: it takes the party's data into the head, validates the
 * head before a save, and writes entered and descriptive lines. ValidateHead starts with
 * PartyChanged, so payment, bank, means and port are judged on what the party brings. Entered
 * lines pass LineRefusal and go through the base's appendEnteredLine, while AppendDescriptiveLine
 * builds its own insert for lines that carry text without an article. Both kinds of line are tied
 * to the edit by startNumber_, the number the proposal had when the edit began.
 */
#include "purchasing/PurchaseProposalSession.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentValues.h"
#include "documents/NewLineDefaults.h"
#include "partners/PartnerChecks.h"

#include <algorithm>

namespace quarvo {

using docvalue::dec;
using docvalue::is;
using docvalue::S;

PurchaseProposalSession::PurchaseProposalSession(DataModule& dm)
    : ProposalSessionBase(dm, S("FTPROPA"), S("FDPROPA"), S("PROPASTA D'ACQUISTO"), S("PROPA_DELETE_LINE")) {}

// ---- what the proposal allows ----

bool PurchaseProposalSession::closed() const {
    // A new proposal is not closed whatever its key says, because the mark counts in Modify mode
    // alone.
    return mode_ == Mode::Modify && is(key_.documentata, "S");
}

bool PurchaseProposalSession::linesEditable() const {
    return !closed();
}

LineHead PurchaseProposalSession::proposalLineHead() const {
    return lineHead();
}

QString PurchaseProposalSession::caption() const {
    const QString name = typeName();
    return mode_ == Mode::New ? S("Proposta d'acquisto ") + name : S("Modifica ") + name;
}

// ---- party ----

bool PurchaseProposalSession::PartyChanged() {
    // ValidateHead calls this again at each validation. An unchanged party must therefore leave
    // early, or a NOTA1 typed since would be overwritten with the party's RESPONSABILE.
    const DocumentHeadRules::PartyResult r = rules_.PartyChanged(Clock::today(), partyDiscountKind_);
    if (!r.found) return false;
    if (!r.changed) return true;
    if (isCustomerType()) setField(S("NOTA1"), bank_->party().RESPONSABILE.trimmed());
    proposeMeansAndPort();
    return true;
}

void PurchaseProposalSession::proposeMeansAndPort() {
    // Only a head without them takes the party's.
    proposePartyMeans();
    // A warning, not a refusal: the edit goes on, and CheckPort decides at validation.
    if (!proposePartyPort()) Messages::warning(S("Valore porto non in anagrafica"));
}

// ---- validation ----

HeadCheck PurchaseProposalSession::ValidateHead(bool checks, bool needLines) {
    HeadCheck v;
    const auto fail = [&v](const QString& message, const QString& focus) { v.fail(message, focus); };
    // Without a loaded head there is nothing to check, so this is the one failure that stops the
    // others from running.
    if (!headLoaded()) {
        fail(headError_, proposalfield::Party);
        return v;
    }
    // The party first, so that its payment and bank are checked as it brings them.
    const bool partyKnown = PartyChanged();
    // A blank payment passes only on a closed proposal of the type "BF".
    const bool blankPaymentAllowed = type_.CODICE.trimmed() == QLatin1String("BF") && closed();
    const bool paymentFound = rules_.CheckPayment();
    // An empty payment is judged by the exemption alone, a filled one by the lookup alone.
    if (field(S("CO_PAGAMENTO")).isEmpty() ? !blankPaymentAllowed : !paymentFound)
        fail(S("pagamento errato !"), proposalfield::Payment);
    if (!rules_.CheckBank()) fail(S("Banca errata !"), proposalfield::Bank);
    (void)bank_->takeMessages();
    if (!CheckTransportMeans()) fail(S("Mezzo errato !"), proposalfield::Means);
    // Passing v.focus back keeps the focus chosen by an earlier failure, as this check has no box
    // of its own.
    if (!rules_.CheckNationality()) fail(S("Nazioanlita Cliente/Fornitore errata !"), v.focus);
    if (!CheckPort()) fail(S("Porto errato !"), proposalfield::Port);
    // Found out first but reported here, so that an unknown party replaces the payment, bank and
    // port messages that may merely follow from it.
    if (!partyKnown)
        fail(isCustomerType() ? S("Cliente errato") : S("Fornitore errato"), proposalfield::Party);
    if (!rules_.CheckDocumentDate()) fail(DocumentDateWrong, proposalfield::Date);
    if (checks && needLines) checkHasLines(v, proposalfield::ArticlesButton);
    return v;
}

// ---- lines ----

QString PurchaseProposalSession::LineRefusal(const DocumentLine& line) const {
    // The quantity rule is for article lines: a descriptive line with quantity 0 goes on to
    // LineStoreError.
    if (line.IsArticolo && line.Qta <= Decimal()) return S("Quantita' errata !");
    return LineStoreError(dm_, line);
}

bool PurchaseProposalSession::AppendLine(const DocumentLine& line) {
    if (const QString refusal = LineRefusal(line); !refusal.isEmpty()) {
        Messages::warning(refusal);
        return false;
    }
    LineValues typed = NewLineDefaults(lineTable(), NoOrderMark::Number, EntryTime::Now);
    SetLineHead(typed, field(S("CAUSALE")), startNumber_);
    return appendEnteredLine(line, typed);
}

QString PurchaseProposalSession::modifyRefusal(const DocumentLine& edited) const {
    return LineRefusal(edited);
}

// Columns and values grow side by side, first the line key, then the line's own values, then the
// defaults; the two lists must stay in step because the insert binds by position.
QString PurchaseProposalSession::AppendDescriptiveLine(int number, const QString& text) {
    QStringList columns;
    db::Params values;
    for (const auto& [column, value] : lineKey(number)) {
        columns << column;
        values.push_back(value);
    }
    // A text of 200 characters leaves its first 80 in DESCART and stays whole in DESCR_ESTESA.
    LineValues own{
        {S("DESCART"), text.left(80)},     {S("DESCR_ESTESA"), text},        {S("DATACONSEGNA"), BlankDate()},
        {S("CODART"), QString()},          {S("UNMISURA"), QString()},       {S("QTA"), dec(Decimal())},
        {S("LIST_NETTO"), dec(Decimal())}, {S("SCONTO_P1"), dec(Decimal())}, {S("SCONTO_P2"), dec(Decimal())},
        {S("SCONTO_P3"), dec(Decimal())},  {S("IMPORTO"), dec(Decimal())},   {S("IVA"), dec(Decimal())}};
    // A descriptive line carries no causal.
    LineValues references = NewLineDefaults(lineTable());
    SetLineColumn(references, S("TRANSNUM"), startNumber_);
    own.insert(own.end(), references.begin(), references.end());
    for (const auto& [column, value] : own) {
        columns << column;
        values.push_back(value);
    }
    // One placeholder per column: three columns give "?, ?, ?".
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << S("?");
    return dm_.ExecSql(S("Errore inserimento dettagli descrittivi"),
                       S("insert into ") + lineTable_ + S(" (") + columns.join(S(", ")) + S(") values (") +
                           marks.join(S(", ")) + S(")"),
                       values);
}

} // namespace quarvo
