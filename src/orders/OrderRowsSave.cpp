/*
 * Saves a document built from order rows, from the validation of its head to the printout, the
 * consumption of the orders and the stock movements. Save::run takes both kinds of document
 * through validation and numbering; a new one then gets its automatic lines and is renumbered,
 * printed, confirmed and archived, while a stored one branches off to saveStored. The order rows
 * are locked and checked before the print and consumed only after the operator confirms it. When
 * another workstation has consumed rows meanwhile, the save stops with a question in its result,
 * and the caller starts it again with the options from AnsweredAgain. The euro line helpers at the
 * end serve the text print.
 */
#include "orders/OrderRowsSave.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/Numbering.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/records/DocumentRecords.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentTotals.h"
#include "documents/DocumentValues.h"
#include "documents/PurchasedArticles.h"
#include "orders/OrderConsumption.h"
#include "orders/OrderRowsSession.h"
#include "partners/BillingMonths.h"
#include "partners/Destinations.h"
#include "partners/PartnerLookups.h"
#include "warehouse/FifoQueue.h"
#include "warehouse/StockPosting.h"

#include <optional>

namespace quarvo {

using docvalue::is;
using docvalue::S;

namespace {

const QString FifoFailure = QStringLiteral("Attenzione aggiornamento FIFO\r\nnon effettuato correttamente !");

// One object serves one save: the result and the flags below build up along run() and are not
// reset, so another attempt needs a new object.
class Save : docsteps::DocumentSave<OrderRowsSession, OrderRowsSaveOptions, OrderRowsSaveResult> {
public:
    using DocumentSave::DocumentSave;

    OrderRowsSaveResult run();

private:
    OrderRowsSaveResult saveStored();
    bool addAutomaticLines();
    // Whether to print the package labels after the commit, asked before the number is taken.
    void askPackageLabels();
    // A descriptive line; false when refused, its message told (and kept in `error`).
    bool addNote(const QString& text, QString& error);
    bool addNote(const QString& text) {
        QString error;
        return addNote(text, error);
    }
    bool addLeavingFromBlock();
    docsteps::PrintEnd print();
    bool reserveOrderRows();
    bool consumeRows();
    bool renumber();
    bool moveStock();
    void applyFifo();
    void afterCommit();

    // The sum of the lines before the automatic ones are added, so that the proposed transport
    // charge is not worked out on an amount that already includes it. Set only for a new "FAT" or
    // "BOL" document.
    Decimal taxable_;
    // True when the type has BOLLE "S" and a depot code in FLGCHAR1. The document then gets the
    // "goods leaving from" block, and moveStock posts against the depot instead of the line's
    // party.
    bool goodsLeaving_ = false;
    bool labelsAsked_ = false;
};

OrderRowsSaveResult Save::run() {
    // Validation, then the head as edited; the orders' head values no longer count.
    if (!headValid()) return r_;
    s_.FixHeadValues();
    if (!s_.PostAndReopenHead().isEmpty()) {
        tell(S("FATAL ERROR:Errore inserimento testata"));
        return r_;
    }
    const QString tipoShort = type_.TIPOSHORT.trimmed();
    const bool charged = tipoShort == QLatin1String("FAT") || tipoShort == QLatin1String("BOL");
    if (isNew_ && charged) taxable_ = linesAmount();
    // The questions come before the number is taken: no series stays held while the operator
    // answers.
    if (isNew_ && charged) {
        proposeTransportCharge(taxable_, !s_.noPrices());
        // Handed back even if the save stops later, so that AnsweredAgain can pass the answer on
        // and the operator is not asked twice.
        r_.transportCharge = transport_.has_value();
    }
    if (isNew_ && transportRefused_.isEmpty()) askPackageLabels();
    // A new document is committed under its provisional number: every later abandon returns here.
    if (!commitProvisionalAndNumber()) return restart();
    goodsLeaving_ = is(type_.BOLLE, "S") && !type_.FLGCHAR1.trimmed().isEmpty();
    // Only a new document gets these lines; a stored one has been through this step already, and a
    // second pass would add them again.
    if (isNew_ && !addAutomaticLines()) return restart();
    if (!partyChecked()) return restart();
    // From here on the document is new: saveStored calls neither renumber, moveStock nor
    // afterCommit.
    if (!isNew_) return saveStored();

    // Printed under its definitive number, so that the printout, its PDF and its copies carry
    // the number it keeps; a refused print gives the number back with the rollback.
    if (!openArchive(S("MOR_ARCHIVE"), [this] { return renumber(); })) return rekeyFailed();
    // Before the print, so that it shows what the document really takes.
    if (!reserveOrderRows()) return backToProvisional();
    if (!docsteps::PrintWentOut(print(), teller())) return backToProvisional();
    askConfirmation();
    if (!answer_.confirmed) {
        warn(S("ATTENZIONE documento non archiviato !\rristampare e convalidare la stampa."));
        return backToProvisional();
    }
    (void)docsteps::SettleJobOrders(dm_, s_.jobOrders(), teller());
    wait(true, QString());
    if (!consumeRows()) {
        wait(false, QString());
        tell(S("Errore in documentazione:") + type_.DOCUMENTA.trimmed());
        return backToProvisional();
    }
    // The wait display is already on at this point, so the exits below go through here to switch
    // it off before the archive is abandoned.
    const auto undone = [&] {
        wait(false, QString());
        return archiveFailed();
    };
    if (!moveStock()) return undone();
    // The head with the totals of the print.
    if (const QString e = s_.PostAndReopenHead(); !e.isEmpty()) {
        tell(e);
        return undone();
    }
    // The staging is dropped only now because reserveOrderRows and consumeRows both read it;
    // dropped earlier, the orders would never be consumed.
    if (const QString e = s_.DropStaging(); !e.isEmpty()) {
        tell(e);
        return undone();
    }
    if (!commitArchive()) return undone();
    wait(false, QString());
    if (!commitStored()) return rekeyFailed();
    // Committed under its number: from here on the editor only closes.
    markSaved();
    afterCommit();
    return r_;
}

// Works in two scopes with the print between them. The first settles the quantities taken, so that
// the printout shows them, and a refusal there returns with the edit still open. The second covers
// the head, the consumption of the orders and the removal of the staging, which succeed or are
// rolled back together.
OrderRowsSaveResult Save::saveStored() {
    {
        // Refused, the edit goes on as it was, its rows no longer held.
        AllOrNothingScope held(dm_, S("MOR_TAKEN_ROWS"));
        if (!held.ok()) {
            tell(held.error());
            return r_;
        }
        if (!reserveOrderRows()) {
            held.rollback();
            return r_;
        }
        if (const QString e = held.commit(); !e.isEmpty()) {
            tell(e);
            return r_;
        }
    }
    if (!docsteps::PrintWentOut(print(), teller())) return restart();
    askConfirmation();
    if (!answer_.confirmed) {
        // The changes stay in the open transaction.
        warn(S("ATTENZIONE modifiche non archiviate !\rristampare e convalidare la stampa."));
        return r_;
    }
    // Under a savepoint, so that a caller's transaction never keeps half of it.
    AllOrNothingScope scope(dm_, S("MOR_CHANGES"));
    (void)docsteps::SettleJobOrders(dm_, s_.jobOrders(), teller());
    wait(true, QString());
    // The chain stops at the first failure, so the order matters: the staging goes last, after
    // consumeRows has read it, and the scope is committed only if every step succeeded.
    bool ok = scope.ok() && s_.PostAndReopenHead().isEmpty() && consumeRows() && s_.DropStaging().isEmpty();
    if (ok) ok = scope.commit().isEmpty();
    wait(false, QString());
    if (!ok) {
        scope.rollback();
        tell(S("Errore in chiusura modifiche, operazione annullata !"));
        if (own_) return restart();
        s_.RestartTransaction(s_.key().number);
        return r_;
    }
    // Runs inside the still open transaction, unlike the unload in afterCommit. A failure is told,
    // but the changes are committed all the same.
    applyFifo();
    if (!commitStored()) return restart();
    markSaved();
    return r_;
}

// ---- automatic lines ----

bool Save::addNote(const QString& text, QString& error) {
    // The code and unit are a single blank, which trims to empty: that is how moveStock recognises
    // a line without an article and skips it. The text fills both description fields.
    DocumentLine line;
    line.IsArticolo = false;
    line.CodArt = S(" ");
    line.UnMisura = S(" ");
    line.DescArt = text;
    line.DescrEstesa = text;
    return s_.AppendLine(line, tellingInto(error));
}

// The question arises only with the setting on, at least one package on the head and one of three
// report kinds. An answer already in the options is used without asking, and any reply other than
// No counts as yes.
void Save::askPackageLabels() {
    const QString report = type_.REPORT.trimmed();
    if (Settings().SwEtichetteImballo && s_.head().integer(S("N_COLLI")) > 0 &&
        (report == QLatin1String("FAT") || report == QLatin1String("DDT") ||
         report == QLatin1String("FATTACC"))) {
        labelsAsked_ = o_.packageLabels
                           ? *o_.packageLabels
                           : Messages::ask(S("Stampa etichette imballo ?")) != Messages::Answer::No;
        r_.packageLabels = labelsAsked_;
    }
}

// The depot code is looked up as a supplier. A missing depot or a refused line fails the whole
// block; lines added before the failure are not removed here, since run() answers it with
// restart().
bool Save::addLeavingFromBlock() {
    const QString depot = type_.FLGCHAR1.trimmed();
    records::TFANACRecord from;
    bool found = false;
    try {
        found = suppliers::GetFornitore(dm_, depot, from);
    } catch (const db::DbError& e) {
        // A depot that cannot be read is never taken for a missing one.
        tell(e.message());
        return false;
    }
    if (!found) {
        tell(S("Attenzione magaz./dep. di provenienza merce\r\nnon definito nel documento:") +
             type_.CODICE.trimmed() + S(":! "));
        return false;
    }
    const QString rule(50, QLatin1Char('-'));
    const QStringList texts{rule,
                            S("MERCE IN PARTENZA DA :"),
                            S("   ") + from.RAGIONESOCIALE.trimmed(),
                            S("   ") + from.INDIRIZZO.trimmed(),
                            S("   ") + from.CAP.trimmed() + S(" ") + from.CITTA.trimmed() + S(" ") +
                                from.PROVINCIA.trimmed(),
                            rule};
    for (const QString& t : texts)
        if (!addNote(t)) {
            tell(S("Errore inserimento dettagli descrittivi !"));
            return false;
        }
    return true;
}

// The order of the calls is the order of the lines on the document: transport, CONAI, exemption
// notes, then the departure block. CONAI lines go only on a "FAT" type printed as text, and are
// added as plain notes from their extended description.
bool Save::addAutomaticLines() {
    const QString tipoShort = type_.TIPOSHORT.trimmed();
    const bool invoice = tipoShort == QLatin1String("FAT");
    if (invoice || tipoShort == QLatin1String("BOL")) {
        const QString error = addTransportLine(true);
        if (!error.isEmpty()) {
            tell(error);
            return false;
        }
    }
    if (is(type_.RIGACONAI, "S") && invoice && is(type_.TIPOSTAMPA, "T")) {
        if (!addConaiLines([this](const DocumentLine& line) { return addNote(line.DescrEstesa); }))
            return false;
    }
    if (!addExemptionNotes([this](const QString& t, QString& error) { return addNote(t, error); }))
        return false;
    return !goodsLeaving_ || addLeavingFromBlock();
}

// ---- print ----

docsteps::PrintEnd Save::print() {
    // Text types print line by line, the others through a layout hook. A type set to text takes
    // the hook branch as well when noTextPrint is given.
    Printout p(dm_);
    preparePrint(p);
    DocumentPrintRequest& request = p.request;
    request.noPrices = !o_.printPrices;
    const QString report = type_.REPORT.trimmed();

    if (is(type_.TIPOSTAMPA, "T") && !o_.noTextPrint) {
        const QString destination = s_.field(S("L_DESTINAZIONE"));
        if (is(type_.CONTRSOR, "1") && !destination.isEmpty()) {
            std::optional<records::TFLUDERecord> found;
            try {
                found = s_.isCustomerType()
                            ? GetDestinazioneCliente(dm_, s_.field(S("C_CLIFOR")), destination)
                            : GetDestinazioneFornitore(dm_, s_.field(S("C_CLIFOR")), destination);
            } catch (const db::DbError& e) {
                // Never taken for a missing destination: the reason is told first.
                tell(e.message());
            }
            if (!found) {
                tell(S("Errore lettura destinazione alternativa !"));
                return docsteps::PrintEnd::Stopped;
            }
        }
        if (!docsteps::SetTextTitle(request, type_)) request.documentTitle = S(" ");
        if (const auto euro = EuroLineRuleFor(dm_, s_.field(S("C_CLIFOR")), teller())) {
            // The rule is captured by copy: printText calls this after the enclosing block has
            // ended, when a reference to euro would no longer be valid.
            request.lineAfter =
                [rule = *euro](const records::TFDETSRecord& line) -> std::optional<records::TFDETSRecord> {
                // A pure note has no price to convert and gets no euro line. A line without an
                // article but with a net price still gets one.
                if (line.CODART.trimmed().isEmpty() && line.LIST_NETTO.isZero()) return std::nullopt;
                records::TFDETSRecord euroLine;
                euroLine.TIPO = line.TIPO;
                euroLine.C_CLIFOR = line.C_CLIFOR;
                euroLine.DOCUMENTATA = line.DOCUMENTATA;
                euroLine.D_DOCUMENTO = line.D_DOCUMENTO;
                euroLine.N_DOCUMENTO = line.N_DOCUMENTO;
                euroLine.PROGRESSIVO = line.PROGRESSIVO;
                euroLine.DESCART = EuroLineText(rule, line.LIST_NETTO, line.IMPORTO);
                euroLine.DESCR_ESTESA = euroLine.DESCART;
                return euroLine;
            };
        }
        printText(p, S("BO"));
    } else {
        request.totals = &p.calc;
        wait(true, S("STAMPA..."));
        const char* layout = report == QLatin1String("DDT")       ? "DDT"
                             : report == QLatin1String("FATTACC") ? "FATTACC"
                             : report == QLatin1String("FAT")     ? "FATTURA"
                                                                  : nullptr;
        // With no matching layout or no hook nothing is printed, and p.failed keeps the value it
        // had.
        if (layout && h_.printLayout) p.failed = !h_.printLayout(S(layout), request);
        wait(false, QString());
    }
    return endPrint(p, isNew_ && !is(type_.MOVISCAD, "N"));
}

// ---- what the confirmed document settles ----

bool Save::reserveOrderRows() {
    // Conflicts of both stagings are gathered before anything is decided, so that the operator
    // sees the full list in one question and no staged row is reduced while a later one could
    // still fail to lock.
    std::vector<std::pair<StagingKind, TakenRowConflict>> conflicts;
    try {
        for (const StagingKind kind : {StagingKind::Production, StagingKind::Orders}) {
            if (!s_.staged(kind)) continue;
            for (const TakenRowConflict& c :
                 LockTakenOrderRows(dm_, kind == StagingKind::Production, s_.transNumOf(kind)))
                conflicts.emplace_back(kind, c);
        }
    } catch (const db::DbError& e) {
        tell((e.isLockConflict() ? S("Righe d'ordine in uso da un'altra postazione, documento non "
                                     "archiviato: riprovare.\r\n")
                                 : S("Errore lettura righe d'ordine, documento non archiviato:\r\n")) +
             e.message());
        return false;
    }
    if (conflicts.empty()) return true;
    if (!o_.reduceTakenRows) {
        // Never asked here, with the rows locked: the caller asks once the save is undone.
        QString list = S("Righe d'ordine evase nel frattempo da un'altra postazione:");
        for (const auto& [kind, c] : conflicts)
            list += S("\r\n") + TakenRowConflictText(c);
        // Returning false with this text filled in is how the save asks: the caller puts the
        // question once the locks are gone and, on a yes, saves again with reduceTakenRows set.
        // The refusal text is for a no.
        r_.reduceQuestion = list + QStringLiteral("\r\n\r\nRidurre le quantità a quanto resta da evadere ?");
        r_.reduceRefusal = list + S("\r\n\r\nDocumento non archiviato.");
        return false;
    }
    // The limits come from the locks just taken, not from the question shown earlier: if more was
    // consumed while the operator was answering, the rows are reduced to the newer figures.
    for (const auto& [kind, c] : conflicts)
        if (!s_.ReduceTakenRow(kind, c, teller())) return false;
    return true;
}

// The kind decides the production flag: rows of the production staging also lower QTAESE, while
// those of the order staging only raise QTACONS.
bool Save::consumeRows() {
    for (const StagingKind kind : {StagingKind::Production, StagingKind::Orders}) {
        if (!s_.staged(kind)) continue;
        if (!ConsumeStagedRows(dm_, kind == StagingKind::Production, s_.transNumOf(kind), teller()))
            return false;
    }
    return true;
}

// Moves the lines, the e-invoice data and the head from the start number to docNumber_. The
// conditions use the start number because that is what the rows still carry; moveStock and the
// printout afterwards work with the new one.
bool Save::renumber() {
    if (!passed(docsteps::RenumberLines(dm_, S("N_DOCUMENTO = ?"), {docNumber_}, key(s_.startNumber()))))
        return false;
    const QString err = dm_.ExecSql(
        S("Errore in aggiornamento Info e-fatture!"),
        S("update FTESS_DEXT set N_DOCUMENTO = ? where N_DOCUMENTO = ? and C_CLIFOR = ? and TIPO = ? and "
          "D_DOCUMENTO = ?"),
        {docNumber_, s_.startNumber(), s_.field(S("C_CLIFOR")), s_.field(S("TIPO")),
         s_.head().date(S("D_DOCUMENTO"))});
    if (!err.isEmpty()) {
        tell(err);
        return false;
    }
    return passed(docsteps::NumberHead(s_, docNumber_));
}

// Has to run after renumber, since it reads the lines by docNumber_. A failed movement returns
// false and the archive is undone.
bool Save::moveStock() {
    std::vector<db::Row> lines;
    if (!passed(docsteps::ReadLines(
            dm_, S("PROGRESSIVO, C_CLIFOR, CODART, DESCART, QTA, IMPORTO, CAUSALE, D_DOCUMENTO"),
            key(docNumber_), lines)))
        return false;
    const bool sold = is(type_.AGGIORNAVENDUTO, "S");
    const bool moves = is(type_.MOVIMAG, "S");
    const QString headCausal = s_.field(S("CAUSALE"));
    for (const db::Row& line : lines) {
        const QString article = line.text(S("CODART")).trimmed();
        const Decimal qty = line.decimal(S("QTA"));
        // Besides skipping notes, this keeps the unit price below from dividing by zero. That
        // price is the amount over the quantity to six decimals: 100 over 3 gives 33.333333.
        if (article.isEmpty() || qty.isZero()) continue;
        const QString party = line.text(S("C_CLIFOR")).trimmed();
        // The register is a statistic: its failure is shown and the archive goes on.
        if (sold)
            (void)UpdateVenduto(dm_, party, article, line.text(S("DESCART")).trimmed(),
                                Decimal::divide(line.decimal(S("IMPORTO")), qty, 6), qty,
                                line.date(S("D_DOCUMENTO")));
        if (!moves) continue;
        const QString causal = line.text(S("CAUSALE")).trimmed();
        // The counter belongs to the session and is raised before each posting, so that no two
        // lines of this document share a movement number.
        ++s_.movementCounterRef();
        if (!PostStockMovement(dm_, s_.tabTransNum(), s_.movementCounterRef(), s_.field(S("TIPO")),
                               docNumber_, line.date(S("D_DOCUMENTO")),
                               static_cast<int>(line.integer(S("PROGRESSIVO"))),
                               goodsLeaving_ ? type_.FLGCHAR1.trimmed() : party, article,
                               causal.isEmpty() ? headCausal : causal, qty)) {
            tell(S("ATTENZIONE !AGGIORNAMENTO QTA DI MAGAZZINO NON CORRETTA !!"));
            return false;
        }
    }
    return true;
}

void Save::applyFifo() {
    if (Settings().SwFifoContoLavoro == 0 || s_.plannedFifoUnloads().count() == 0) return;
    if (!ApplyFifoUnload(dm_, s_.plannedFifoUnloads())) tell(FifoFailure);
}

// The document is already committed, so nothing here can undo it: a failing schedule or FIFO
// unload is only told, and mail and labels still follow.
void Save::afterCommit() {
    (void)addSchedule(S("Passaggio in scadenzario avvenuto con errori, controllare ! ! !"));
    // The document is committed: the FIFO unload runs in a transaction of its own.
    if (Settings().SwFifoContoLavoro != 0 && s_.plannedFifoUnloads().count() > 0) {
        TransactionScope scope(dm_);
        const bool ok =
            scope.ok() && ApplyFifoUnload(dm_, s_.plannedFifoUnloads()) && scope.commit().isEmpty();
        if (!ok) tell(FifoFailure);
    }
    docsteps::MailDocument(h_, o_.showWait, type_, head_, answer_, teller());
    if (labelsAsked_ && h_.printPackageLabels)
        h_.printPackageLabels(head_.C_CLIFOR, head_.TIPO, docNumber_, head_.D_DOCUMENTO.date(),
                              static_cast<int>(head_.N_COLLI), head_.L_DESTINAZIONE);
}

} // namespace

OrderRowsSaveResult SaveOrderRowsDocument(OrderRowsSession& session, const OrderRowsSaveOptions& options,
                                          const DocumentOutputHooks& hooks) {
    return docsteps::GuardedSave<OrderRowsSaveResult>(
        session, [&] { return Save(session, options, hooks).run(); }, true);
}

// Repeats the save with the reduction accepted and the earlier answers filled in. The other
// options stay as they were on the first attempt.
OrderRowsSaveOptions AnsweredAgain(OrderRowsSaveOptions options, const OrderRowsSaveResult& stopped) {
    options.reduceTakenRows = true;
    if (stopped.transportCharge) options.transportCharge = stopped.transportCharge;
    if (stopped.packageLabels) options.packageLabels = stopped.packageLabels;
    return options;
}

// Gives a rule only when the company currency is "LT" and the party's billing row has A_VAL2
// filled in. A read error is told and treated as no rule, so the document still prints, without
// euro lines.
std::optional<EuroLineRule> EuroLineRuleFor(DataModule& dm, const QString& party, const Tell& tell) {
    if (ValutaDitta().trimmed() != QLatin1String("LT")) return std::nullopt;
    try {
        const BillingMonthsRow billing = GetFanmf(dm, party);
        if (!billing.found || billing.row.A_VAL2.trimmed().isEmpty()) return std::nullopt;
        return EuroLineRule{static_cast<int>(billing.row.A_EDVIRG), billing.row.A_ARROTONDAMENTO.trimmed()};
    } catch (const db::DbError& e) {
        TellOrShow(tell, e.message());
        return std::nullopt;
    }
}

QString EuroLineText(const EuroLineRule& rule, const Decimal& listNetto, const Decimal& importo) {
    // The fixed rate of the lira: 1936.27 lire to the euro.
    const Decimal rate = Decimal::fromString(S("1936.27"));
    const auto euro = [&](const Decimal& lire) {
        // The division keeps six decimals, and the multiplication by 1 is there only to apply the
        // party's decimals and rounding mode. A net price of 193627 lire becomes 100 euro, and an
        // amount of 387254 becomes 200.
        return MultiplyRounded(rule.decimals, rule.rounding, Decimal::divide(lire.normalized(), rate, 6),
                               Decimal(1))
            .toString(rule.decimals);
    };
    return S("*Euro*: ") + euro(listNetto) + S("    ") + euro(importo);
}

} // namespace quarvo
