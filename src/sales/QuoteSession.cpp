/*
 * Keeps one quote in edit on top of the shared proposal session: it reacts to a change of party,
 * checks the head before a save and writes lines into the open edit. Entered lines and assemblies
 * go through AppendLine, while descriptive lines are written straight to the line data set. One
 * flag records whether the quote takes no VAT; it is set when the type or the party changes and
 * read when the line editor is given its head.
 */
#include "sales/QuoteSession.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentValues.h"
#include "documents/LinePrice.h"
#include "documents/NewLineDefaults.h"
#include "partners/PartnerChecks.h"

#include <algorithm>

namespace quarvo {

using docvalue::dec;
using docvalue::is;
using docvalue::S;

QuoteSession::QuoteSession(DataModule& dm)
    : ProposalSessionBase(dm, S("FTPREVC"), S("FDPREVC"), S("PREVENTIVO"), S("PREV_DELETE_LINE")) {}

// ---- entry ----

void QuoteSession::applyEditTypeState() {
    applyTypeState();
    // Only noVat() decides at this point; a letter of intent joins in when PartyChanged sees a
    // changed party.
    noVatDocument_ = noVat();
}

// ---- what the quote allows ----

bool QuoteSession::linesEditable() const {
    // The state is the one held in the session's key. A new quote passes whatever that key holds.
    return mode_ == Mode::New || !is(key_.documentata, "S");
}

LineHead QuoteSession::quoteLineHead() const {
    LineHead h = lineHead();
    // Only the copy handed out is altered, so the session's own type keeps its IVA while the line
    // editor sees a type without VAT.
    if (noVatDocument_) h.type.IVA = S("N");
    return h;
}

QString QuoteSession::caption() const {
    const QString name = typeName();
    return mode_ == Mode::New ? name : S("Modifica ") + name;
}

// ---- party ----

bool QuoteSession::PartyChanged() {
    const DocumentHeadRules::PartyResult r = rules_.PartyChanged(Clock::today(), partyDiscountKind_);
    if (!r.found) return false;
    // An unchanged party leaves the head alone. ValidateHead calls this method again at each
    // check, and without this exit it would overwrite the NOTA1, means and port the operator had
    // typed since.
    if (!r.changed) return true;
    const bool letterOfIntent = letterOfIntentInForce();
    if (isCustomerType()) setField(S("NOTA1"), bank_->party().RESPONSABILE.trimmed());
    noVatDocument_ = noVat() || letterOfIntent;
    // A stored quote keeps its own means and port even when its party changes.
    if (mode_ == Mode::New) proposeMeansAndPort();
    return true;
}

void QuoteSession::proposeMeansAndPort() {
    // Columns and display texts are emptied before the new proposal, so that the previous party's
    // means or port cannot stay behind when the new party has none that can be proposed.
    for (const char* column : {"A_MEZZO", "PORTO"})
        setField(S(column), QString());
    rules_.setDisplay(transportbox::MeansText, QString());
    rules_.setDisplay(transportbox::PortText, QString());
    // The head is blank now: the party's means and port, a port not in its table left out.
    proposePartyMeans();
    (void)proposePartyPort();
}

// ---- validation ----

HeadCheck QuoteSession::ValidateHead(bool checks, bool needLines) {
    HeadCheck v;
    const auto fail = [&v](const QString& message, const QString& focus) { v.fail(message, focus); };
    // The one check that ends the validation at once, because those below read the head.
    if (!headLoaded()) {
        fail(headError_, quotefield::Party);
        return v;
    }
    // This check can also write: a party changed since the last call has its values put into the
    // head here.
    if (!PartyChanged())
        fail(isCustomerType() ? S("Cliente errato") : S("Fornitore errato"), quotefield::Party);
    // A quote may go without a payment term; a term typed must exist.
    checkOptionalPayment(v);
    checkBankRows(v);
    if (!CheckTransportMeans()) fail(S("Mezzo errato !"), quotefield::Means);
    if (!CheckPort()) fail(S("Porto errato !"), quotefield::Port);
    if (!rules_.CheckDocumentDate()) fail(DocumentDateWrong, quotefield::Date);
    // Lines are demanded only when both flags are set. Coming last, this failure replaces an
    // earlier one, such as a wrong port, in message and focus.
    if (checks && needLines) checkHasLines(v, quotefield::ArticlesButton);
    return v;
}

// ---- lines ----

bool QuoteSession::AppendLine(const DocumentLine& line) {
    LineValues typed = NewLineDefaults(lineTable(), NoOrderMark::Number, EntryTime::Now);
    // The causal is read from the head at this moment, so each line gets the one in force when it
    // is entered.
    SetLineHead(typed, field(S("CAUSALE")), startNumber_);
    return appendEnteredLine(line, typed);
}

// ---- assembly ----

QuoteSession::AssemblyResult QuoteSession::AddAssembly(const DocumentLine& assembly) {
    AssemblyResult r;
    // Marks the edit for closing as well as setting the message, since lines may already have been
    // written when a step fails.
    const auto failed = [&r](const QString& message) {
        r.step = docsteps::StepFailed(message, quotefield::Lines);
        r.closeCancelled = true;
        return r;
    };
    const QDate delivery = head_.isOpen() ? head_.date(S("DATARICHIESTA")) : BlankDate();
    const QString code = assembly.CodArt.trimmed();
    const Decimal quantity = assembly.Qta;
    const Decimal d1 = assembly.Sconto1, d2 = assembly.Sconto2, d3 = assembly.Sconto3;

    DocumentLine header;
    header.IsArticolo = true;
    header.ConDataConsegna = true;
    header.CodArt = code;
    header.DescArt = assembly.DescArt;
    header.DescrEstesa = assembly.DescrEstesa;
    header.UnMisura = S("PZ");
    header.DataConsegna = delivery.isValid() ? delivery : BlankDate();
    // The header line is written before the bill is read, which is why an article without a bill
    // still leaves its header in the quote.
    if (!AppendLine(header)) return failed(S("Errore in acquisizione assieme !"));

    BomComponents components;
    try {
        // The quantity goes into the explosion, so each component comes back with its total and is
        // used below without multiplying again: for 3 assemblies with 2 pieces each, the
        // component's quantity is 6.
        ExplodeDistintaAllLevels(dm_, code, components, quantity);
    } catch (const db::DbError& e) {
        return failed(e.message());
    }
    if (components.empty()) {
        // Set directly and not through `failed`, so closeCancelled stays false and the editor can
        // remain open with the header line.
        r.step = docsteps::StepFailed(S("Articolo senza distinta !"), quotefield::Lines);
        return r;
    }
    for (const BomComponent& component : components) {
        std::optional<records::TFART2Record> article;
        try {
            article = GetArticolo(dm_, component.code);
        } catch (const db::DbError& e) {
            return failed(e.isStoppedCall() ? e.message()
                                            : S("Errore in FINDARTRECORD per Articolo:") + component.code +
                                                  S(": ") + e.message());
        }
        if (!article) return failed(S("Errore in FINDARTRECORD per Articolo:") + component.code);
        const QString vatCode = article->COD_IVA.trimmed();
        // A code that is not in the table takes no rate; one that cannot be read stops here.
        Decimal rate;
        try {
            if (const auto vat = ReadVatCode(dm_, vatCode)) rate = vat->rate;
        } catch (const db::DbError& e) {
            return failed(e.isStoppedCall()
                              ? e.message()
                              : S("Lettura del codice Iva ") + vatCode + S(" non riuscita: ") + e.message());
        }
        // The price starts from the component's own PZ_IMPONIBILE; from the assembly line come
        // only the three discounts, applied to every component alike.
        const StorablePrice priced = PriceStorableLine(component.quantity, article->PZ_IMPONIBILE,
                                                       {d1, d2, d3}, AssemblyComponentRule(dm_));
        if (!priced.refusal.isEmpty())
            return failed(S("Articolo ") + component.code + S(": ") + priced.refusal);
        const LinePrice& price = priced.price;
        DocumentLine line;
        line.IsArticolo = true;
        line.ConDataConsegna = true;
        line.CodArt = component.code;
        line.DescArt = article->DESCART.trimmed();
        line.DescrEstesa = article->DESCR_ESTESA;
        line.Qta = component.quantity;
        line.UnMisura = article->UMACQ.trimmed();
        line.Sconto1 = d1;
        line.Sconto2 = d2;
        line.Sconto3 = d3;
        line.Iva = rate;
        line.ListNetto = price.list;
        line.Importo = price.amount;
        line.DataConsegna = header.DataConsegna;
        // Components are written one at a time, so a failure at the third leaves the header and
        // two components in the open transaction.
        if (!AppendLine(line)) return failed(S("Errore in acquisizione dettaglio !"));
    }
    return r;
}

// ---- save support ----

bool QuoteSession::AppendDescriptiveLine(const DocumentLine& line) {
    if (!lines_.isOpen()) RefreshLines();
    // Asked a second time because RefreshLines may leave the data set closed, and nothing can be
    // inserted then.
    if (!lines_.isOpen()) return false;
    try {
        // The number is taken before the insert and not given back here on failure.
        ++lineCounter_;
        lines_.last();
        lines_.insert();
        SetNewLineDefaults(lines_);
        for (const auto& [column, value] : lineKey(lineCounter_))
            lines_.setValue(column, value);
        // A descriptive line carries no causal.
        LineValues own = NewLineDefaults(lineTable());
        SetLineColumn(own, S("TRANSNUM"), startNumber_);
        // These values follow the defaults in the list and are set in list order, so they win over
        // a default for the same column.
        own.insert(own.end(), {{S("DESCART"), line.DescArt},
                               {S("DESCR_ESTESA"), line.DescrEstesa},
                               {S("DATACONSEGNA"), BlankDate()},
                               {S("CONTROPARTITA"), 0},
                               {S("CDC"), 0}});
        for (const auto& [column, value] : own)
            lines_.setValue(column, value);
        postLine();
    } catch (const db::DbError&) {
        // The pending insert is dropped first, if there still is one, so that the refresh does not
        // meet a half-filled row. No message is shown here; the caller learns of the failure by
        // the false.
        if (lines_.state() == DataSet::State::Insert) lines_.cancel();
        RefreshLines();
        return false;
    }
    return true;
}

} // namespace quarvo
