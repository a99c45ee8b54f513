/*
 * Turns the open lines of customer orders linked to a quote into purchase proposals, held as
 * scratch rows in FSTKOUT1, and writes the selected ones as one supplier order. The constructor
 * draws a run number that keys those rows; Fill writes them, Rows reads them back, and the assign
 * and preselect methods edit copies in memory. Generate reads the table and not those copies, so
 * edits must first go through ApplyChanges, which Check also calls. Fill also remembers the
 * customer order in customerOrder_, and Generate links the new lines to it. An ordered proposal
 * gets stk1_caricato 1, which hides it from Rows until Reopen clears the mark.
 */
#include "purchasing/SupplierOrderProposals.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/LookupSupport.h"
#include "app/data/Lookups.h"
#include "app/data/Numbering.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/records/PartnerRecords.h"
#include "app/util/DateHelpers.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"

#include <QVariant>

#include <algorithm>
#include <set>

namespace quarvo {

namespace {
// The proposals of the run still to order, with whether their article needs a supplier.
const char* const RunRows = "select s.*, coalesce(a.produz_propria, '') as produz_propria from fstkout1 s "
                            "left join fart2 a on a.codart = s.stk1_codart where s.stk1_run = ? and "
                            "s.stk1_caricato = 0";

// The direction applies to the clicked column alone: supplier stays the leading ascending key, so
// the rows of one supplier remain together, and stk1_progressivo settles ties. CodArt descending
// gives "s.stk1_clifor, s.stk1_codart desc, s.stk1_progressivo". Progressivo ignores both the
// supplier and the direction.
QString proposalOrderBy(ProposalSortColumn sort, bool descending) {
    const QString dir = descending ? S(" desc") : S(" asc");
    switch (sort) {
    case ProposalSortColumn::Progressivo:
        return S("s.stk1_progressivo");
    case ProposalSortColumn::CodArt:
        return S("s.stk1_clifor, s.stk1_codart") + dir + S(", s.stk1_progressivo");
    case ProposalSortColumn::Selected:
        return S("s.stk1_clifor, s.stk1_documentato") + dir + S(", s.stk1_progressivo");
    case ProposalSortColumn::DataOut:
        break;
    }
    // DataOut breaks out of the switch to reach this line, which also gives a valid sort for a
    // value outside the enum.
    return S("s.stk1_clifor, s.stk1_data_out") + dir + S(", s.stk1_progressivo");
}

// Needs a row read through RunRows, since PRODUZ_PROPRIA comes from the joined article and not
// from fstkout1. An article missing from fart2 gives an empty text there, so its proposal counts
// as one that needs a supplier.
SupplierProposal proposalOf(const db::Row& r) {
    SupplierProposal p;
    p.progressivo = static_cast<int>(r.integer(S("STK1_PROGRESSIVO")));
    p.dataOut = r.dateTime(S("STK1_DATA_OUT"));
    p.codArt = r.text(S("STK1_CODART")).trimmed();
    p.descArt = r.text(S("STK1_DESCART")).trimmed();
    p.qtaRich = r.decimal(S("STK1_QTARICH"));
    p.qta = r.decimal(S("STK1_QTA"));
    p.listNetto = r.decimal(S("STK1_LISTNETTO"));
    p.orderType = r.text(S("STK1_TIPORD")).trimmed();
    p.supplier = r.text(S("STK1_CLIFOR")).trimmed();
    p.supplierName = r.text(S("STK1_RAGIONESOCIALE")).trimmed();
    p.selected = r.text(S("STK1_DOCUMENTATO")).trimmed() == S("S");
    p.ownProduction = r.text(S("PRODUZ_PROPRIA")).trimmed() == S("D");
    return p;
}

} // namespace

// Fifteen "z" characters stored in stk1_clifor in place of a supplier code. Fill writes it and
// assigned() compares with it, so both must go on using this one value.
const QString& UnassignedSupplier() {
    static const QString code(15, QLatin1Char('z'));
    return code;
}

QString SecondRunQuestion() {
    return S("Attenzione !Ordini a Fornitori già fatti per il preventivo .\r\nContinuare comunque?");
}

std::vector<QuoteOrderType> QuoteSupplierOrderTypes(DataModule& dm) {
    // The supplier order types do not move stock out (the starter "OF" has USCITA "N"): offered
    // by being supplier orders, as the purchase proposals offer them.
    std::vector<QuoteOrderType> out;
    // Without the coalesce a type whose MENU is null would be dropped, because null <> 'XX' is not
    // true in SQL.
    for (const db::Row& r :
         dm.ReadRows(S("select CODICE, DESCRIZIONE from FTIPDOC where CF = 'F' and ORDINE = 'S' "
                       "and coalesce(MENU, '') <> 'XX' order by CODICE")))
        out.push_back({r.text(S("CODICE")).trimmed(), r.text(S("DESCRIZIONE")).trimmed()});
    return out;
}

// The empty code is tested as well as the placeholder, because Fill copies the code of the last
// purchase link as it is, even when it is blank.
bool SupplierProposal::assigned() const {
    return !supplier.isEmpty() && supplier != UnassignedSupplier();
}

// Follows two links: line a of a customer order carries the quote's key in tipord, numord and
// dataord, and line b of a supplier order carries the key of a's order in the same columns and
// again in nu_documento and da_documento. Generate fills those five columns. With exists, b counts
// once however many lines of the customer order match: 2 supplier lines against 3 customer lines
// give 2, where a join would give 6.
int LinkedSupplierOrderLines(DataModule& dm, const QuoteKey& quote) {
    const auto row = dm.ReadOne(
        S("select count(*) as n from fdord b where exists (select 1 from fdord a where a.tipord = ? and "
          "a.numord = ? and a.dataord = ? and a.c_clifor = ? and b.tipord = a.tipo and b.numord = "
          "a.n_documento and b.dataord = a.d_documento and b.nu_documento = a.n_documento and "
          "b.da_documento = a.d_documento)"),
        {quote.tipo, quote.number, quote.date, quote.cliFor});
    return row ? static_cast<int>(row->integer(S("N"))) : 0;
}

// Groups the article's links by supplier and price and takes the group with the latest purchase
// date. Links without a date sort last, so one of them is chosen only when no dated link exists.
// Empty when the article has no row in fart1.
std::optional<LastSupplier> GetLastSupplier(DataModule& dm, const QString& article) {
    const auto row =
        dm.ReadOne(S("select first 1 codfor, ultimo_importo, max(ultimo_acquisto) as ultimo from fart1 "
                     "where codart = ? group by codfor, ultimo_importo order by 3 desc nulls last"),
                   {article});
    if (!row) return std::nullopt;
    LastSupplier s;
    s.code = row->text(S("CODFOR")).trimmed();
    // The price counts only with a dated purchase behind it; otherwise the supplier is still
    // proposed and the price keeps its default.
    if (!row->isNull(S("ULTIMO"))) s.price = row->decimal(S("ULTIMO_IMPORTO"));
    return s;
}

// The number comes from a database sequence, which works outside transaction control, so two
// sessions get different runs even when they start together. Throws db::DbError when no number
// comes back.
SupplierProposalRun::SupplierProposalRun(DataModule& dm) : dm_(dm) {
    const auto row = dm_.ReadOne(S("select next value for gen_fstkout1_run as run from rdb$database"));
    if (!row) throw db::DbError(S("Numero di elaborazione delle proposte non disponibile"));
    run_ = static_cast<int>(row->integer(S("RUN")));
}

// Removes the ordered rows too, so Reopen has to be called while this object is still alive.
SupplierProposalRun::~SupplierProposalRun() {
    // Scratch rows: a failure here leaves them to no one, and no one reads another run's rows.
    (void)dm_.ExecSql(S("FSTKOUT1"), S("delete from fstkout1 where stk1_run = ?"), {run_});
}

// Rebuilds the run from nothing: deletes its rows, then inserts one proposal per open line, all in
// one transaction. The remembered customer order is dropped first, so a failed fill cannot leave
// Generate linking to the previous one. An empty result means success, even when no line was
// found.
QString SupplierProposalRun::Fill(const QuoteKey& quote, const QString& orderType) {
    customerOrder_.reset();
    TransactionScope scope(dm_);
    if (!scope.ok()) return S("Errore in prep:") + scope.error();
    QString error;
    // The replace only changes the layout of the message, putting the database text on a line of
    // its own.
    if (!dm_.ExecSqlOk(S(" Errore in ripulitura tabella FSTKOUT1"),
                       S(" delete from FSTKOUT1 where stk1_run = ? "), error, {run_}))
        return error.replace(S(" Errore in ripulitura tabella FSTKOUT1:"),
                             S(" Errore in ripulitura tabella FSTKOUT1:\r\n"));
    std::vector<db::Row> lines;
    try {
        lines = dm_.ReadRows(S("select * from fdord where tipord = ? and numord = ? and dataord = ? and "
                               "c_clifor = ? and documentata = 'N' and n_documento not starting with 'FSV' "
                               "and codart is not null and codart > ' ' and qta - qtacons >= 0 "
                               "order by tipo, d_documento, n_documento, progressivo"),
                             {quote.tipo, quote.number, quote.date, quote.cliFor});
    } catch (const std::exception& e) {
        return S("Errore in prep:") + lookup::errorText(e);
    }
    for (const db::Row& line : lines) {
        const QString article = line.text(S("CODART")).trimmed();
        std::optional<LastSupplier> last;
        try {
            last = GetLastSupplier(dm_, article);
        } catch (const std::exception& e) {
            return S(" Archivio Fart1 non diponibile:") + lookup::errorText(e);
        }
        // An article without any purchase link keeps this placeholder, and the operator has to
        // name a supplier before it can be ordered, unless it is of own production.
        QString supplier = UnassignedSupplier();
        QString name = S(UnassignedSupplierName);
        Decimal price;
        if (last) {
            supplier = last->code;
            price = last->price;
            // The lookup works on a copy, whose content is tested afterwards. The proposal keeps
            // the code from the purchase link in any case, so a supplier that is not found is
            // stored with its code and an empty name.
            QString found = supplier;
            const auto n = suppliers::GetRagioneSociale(dm_, found);
            name = n && !found.isEmpty() ? n->trimmed() : QString();
        }
        // What is still to deliver: 10 ordered and 4 delivered give 6. The same figure starts all
        // four quantity columns; ApplyChanges later rewrites stk1_qta alone, so stk1_qtarich keeps
        // the original need.
        const Decimal rest = line.decimal(S("QTA")) - line.decimal(S("QTACONS"));
        // New rows start unselected ('N') and not ordered (0), the state RunRows looks for. The
        // line's delivery date becomes stk1_data_out, from which Check and Generate work out the
        // order's dates.
        if (!dm_.ExecSqlOk(
                S(" Errore inserimento in FSTKOUT1:Errore inserimento FSTKOUT1"),
                S("insert into fstkout1 (stk1_progressivo, stk1_run, stk1_data_out, stk1_codart, "
                  "stk1_descart, "
                  "stk1_qtarich, stk1_qta, stk1_qtarottura, stk1_qtaoutper, stk1_listnetto, stk1_tipord, "
                  "stk1_clifor, stk1_ragionesociale, stk1_derivaz, stk1_documentato, stk1_caricato, "
                  "stk1_descr_estesa) values (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'RACQ', 'N', 0, ?)"),
                error,
                {run_, line.value(S("DATACONSEGNA")), article, line.text(S("DESCART")).trimmed(), dec(rest),
                 dec(rest), dec(rest), dec(rest), dec(price), orderType, supplier, name,
                 line.text(S("DESCR_ESTESA"))}))
            return S("Errore in prep:") + error;
    }
    if (const QString e = scope.commit(); !e.isEmpty()) return S("Errore in prep:") + e;
    // Set only once the proposals are committed. The query sorts by type, date and number, so the
    // first line names the customer order that comes first in that sort.
    if (!lines.empty())
        customerOrder_ =
            QuoteOrder{lines.front().text(S("TIPO")).trimmed(),
                       lines.front().text(S("N_DOCUMENTO")).trimmed(), lines.front().date(S("D_DOCUMENTO"))};
    return {};
}

// Reads what is stored, so edits still held in memory do not show here. Database errors are not
// turned into a message as in the other methods: they reach the caller.
std::vector<SupplierProposal> SupplierProposalRun::Rows(ProposalSortColumn sort, bool descending) {
    std::vector<SupplierProposal> out;
    for (const db::Row& r :
         dm_.ReadRows(S(RunRows) + S(" order by ") + proposalOrderBy(sort, descending), {run_}))
        out.push_back(proposalOf(r));
    return out;
}

// Writes all changed rows or none. The condition on stk1_caricato leaves a proposal already
// ordered as it is, even if the caller still holds an old copy of it.
QString SupplierProposalRun::ApplyChanges(std::vector<SupplierProposal>& rows) {
    TransactionScope scope(dm_);
    if (!scope.ok()) return S("Errore in aggiornamento :") + scope.error();
    for (const SupplierProposal& r : rows) {
        if (!r.changed) continue;
        QString error;
        if (!dm_.ExecSqlOk(S("Errore in aggiornamento "),
                           S("update fstkout1 set stk1_qta = ?, stk1_documentato = ?, stk1_clifor = ?, "
                             "stk1_ragionesociale = ?, stk1_listnetto = ? where stk1_progressivo = ? and "
                             "stk1_run = ? and stk1_caricato = 0"),
                           error,
                           {dec(r.qta), r.selected ? S("S") : S("N"), r.supplier, r.supplierName,
                            dec(r.listNetto), r.progressivo, run_}))
            return error;
    }
    if (const QString e = scope.commit(); !e.isEmpty()) return S("Errore in aggiornamento :") + e;
    // The flags are cleared after the commit, so after a failure the same rows can be passed again
    // and nothing edited is lost.
    for (SupplierProposal& r : rows)
        r.changed = false;
    return {};
}

// Leaves exactly the first row's supplier selected, so the result depends on the sort the rows
// were read with. Only rows whose flag flips become changed: suppliers A, A, B with just B
// selected end as selected, selected, unselected, all three changed. Nothing is stored until
// ApplyChanges.
void SupplierProposalRun::PreselectFirstSupplier(std::vector<SupplierProposal>& rows) {
    if (rows.empty()) return;
    const QString first = rows.front().supplier;
    for (SupplierProposal& r : rows) {
        const bool selected = r.supplier == first;
        if (r.selected != selected) {
            r.selected = selected;
            r.changed = true;
        }
    }
}

// Changes the row in memory only. The fields are set after the lookup has succeeded, so a refusal
// or an exception leaves the row as it was.
QString SupplierProposalRun::AssignSupplier(SupplierProposal& row, const QString& supplier,
                                            const Decimal& price) {
    try {
        QString found = supplier.trimmed();
        const auto name = suppliers::GetRagioneSociale(dm_, found);
        if (!name || found.isEmpty())
            return S(" Errore assegnazione fornitore:") +
                   S("il fornitore %1 non è in anagrafica").arg(supplier);
        // Takes the code as the lookup left it in found, not the text that was passed in.
        row.supplier = found;
        row.supplierName = name->trimmed();
        row.listNetto = price;
        row.changed = true;
    } catch (const std::exception& e) {
        return S(" Errore assegnazione fornitore:") + lookup::errorText(e);
    }
    return {};
}

// Asks for a supplier for each row that lacks one and is not of own production, working on a copy.
// Ended stops the questions but keeps the answers so far; Left discards them. With three open
// rows, two answers and then Ended store two suppliers, while two answers and then Left store
// none. Both return empty, so an empty result does not prove that anything was written.
QString
SupplierProposalRun::AssignSuppliers(std::vector<SupplierProposal>& rows,
                                     const std::function<SupplierPick(const SupplierProposal&)>& pick) {
    std::vector<SupplierProposal> working = rows;
    bool keep = true;
    for (SupplierProposal& r : working) {
        if (r.assigned() || r.ownProduction) continue;
        const SupplierPick p = pick(r);
        if (p.outcome == SupplierPick::Outcome::Ended) break;
        if (p.outcome == SupplierPick::Outcome::Left) {
            keep = false;
            break;
        }
        // One refused supplier ends the whole round: the copy is dropped, and the caller's rows
        // lose the earlier answers too.
        if (const QString e = AssignSupplier(r, p.supplier, p.listPrice); !e.isEmpty()) return e;
    }
    if (!keep) return {};
    // The copy carries the flags of edits made before the round, so those are written here as
    // well.
    if (const QString e = ApplyChanges(working); !e.isEmpty()) return e;
    rows = std::move(working);
    return {};
}

// Prepares a generation for the supplier of the current row. The two supplier checks come before
// any write; the search for selected rows comes after, so the "Nessuna riga" refusal leaves the
// operator's edits stored.
SupplierProposalRun::Checked SupplierProposalRun::Check(std::vector<SupplierProposal>& rows, int current) {
    Checked out;
    for (const SupplierProposal& r : rows)
        if (r.selected && !r.ownProduction && !r.assigned()) {
            out.refusal = PlanningRefusal{S("Fornitore non asseganto !"), S("Fornitore")};
            return out;
        }
    // The range test comes first and protects the index: an empty list or a current of -1 is
    // refused here.
    if (current < 0 || current >= static_cast<int>(rows.size()) ||
        !rows[static_cast<size_t>(current)].assigned()) {
        out.refusal = PlanningRefusal{S("Attenzione!Fornitore selezionato non asseganto !"), S("Fornitore")};
        return out;
    }
    const QString supplier = rows[static_cast<size_t>(current)].supplier;
    if (const QString e = ApplyChanges(rows); !e.isEmpty()) {
        out.refusal = PlanningRefusal{e, {}};
        return out;
    }
    // Takes the earliest date among the selected rows of this supplier: 12 May and 3 May give 3
    // May. Selected rows of other suppliers do not count, and a date still invalid after the loop
    // is read as nothing to order.
    QDate delivery;
    for (const SupplierProposal& r : rows)
        if (r.selected && r.supplier == supplier && (!delivery.isValid() || r.dataOut.date() < delivery))
            delivery = r.dataOut.date();
    if (!delivery.isValid()) {
        out.refusal = PlanningRefusal{S("Nessuna riga da riportare in ordine !!"), S("Selezionata")};
        return out;
    }
    try {
        // A supplier without a row in fanaf gives an empty destination here, not a refusal;
        // Generate does refuse him.
        const auto dest = dm_.ReadOne(S("select coddest from fanaf where c_clifor = ?"), {supplier});
        out.plan = Plan{supplier, delivery, dest ? dest->text(S("CODDEST")).trimmed() : QString()};
    } catch (const std::exception& e) {
        out.refusal = PlanningRefusal{lookup::errorText(e), {}};
    }
    return out;
}

// Runs in one transaction: hold the run's rows, read the selected ones, draw the number, write the
// order, mark the proposals, link the lines, commit. The order of the steps matters, since the
// marks and the link describe an order that must already be written.
SupplierProposalRun::Outcome SupplierProposalRun::Generate(const Request& request) {
    Outcome out;
    // The loop over the lines may already have collected proposals when a later step fails.
    // Clearing them keeps the caller from treating rows that were not ordered as ordered.
    const auto refuse = [&out](const QString& message, const QString& field = {}) {
        out.refusal = PlanningRefusal{message, field};
        out.proposals.clear();
        return out;
    };
    TransactionScope scope(dm_);
    if (!scope.ok()) return refuse(scope.error());
    try {
        // The run's proposals held until the order is committed: the marks below are written
        // on what is read here.
        (void)dm_.ReadRows(S("select stk1_progressivo from fstkout1 where stk1_run = ? with lock"), {run_});
        // Selected articles of own production join the order whatever supplier code they carry;
        // every other row must belong to the requested supplier.
        const std::vector<db::Row> rows = dm_.ReadRows(
            S(RunRows) + S(" and s.stk1_documentato = 'S' and (s.stk1_clifor = ? or a.produz_propria = 'D') "
                           "order by s.stk1_progressivo"),
            {run_, request.supplier});
        // Own production rows under another code do not count, so a selection made of them alone
        // is refused before a number is drawn.
        QDate delivery;
        for (const db::Row& r : rows)
            if (r.text(S("STK1_CLIFOR")).trimmed() == request.supplier) {
                const QDate d = r.date(S("STK1_DATA_OUT"));
                if (!delivery.isValid() || d < delivery) delivery = d;
            }
        if (!delivery.isValid()) return refuse(S("Nessuna riga da riportare in ordine !!"), S("Selezionata"));

        const auto type = GetTipoDoc(dm_, request.orderType);
        if (!type) return refuse(S("FATAL:ordine acquisto materiale non codificato !"));
        const auto supplier = dm_.ReadOne(S("select * from fanaf where c_clifor = ?"), {request.supplier});
        if (!supplier)
            return refuse(S("Fornitore: il codice %1 non è in anagrafica fornitori.").arg(request.supplier),
                          S("Fornitore"));
        const auto col = [&](const char* name) { return supplier->text(S(name)); };
        // With an unknown payment there is no bank transfer to recognise, so the order takes the
        // firm's bank and rifBanca "N".
        const auto payment = GetDescrPagamento(dm_, col("PAGAMENTO"));
        // Paid by bank transfer: the supplier's own bank; else the firm's bank named for him.
        const bool own = payment && payment->bankTransfer;
        records::TFANACRecord party;
        records::ReadFANACRecordFromFANAF(*supplier, party);
        // Drawn after the checks on selection, order type and supplier, so those refusals use no
        // number. WriteSupplierOrder is called without a draw of its own and relies on the number
        // put in the head here.
        const auto number = GetDefinitiveNumDoc(dm_, type->NUME.trimmed());
        if (!number) return refuse(S("Numerazione dell'ordine non disponibile."));

        SupplierOrderHead head;
        head.tipo = request.orderType;
        head.supplier = request.supplier;
        head.date = request.orderDate;
        head.number = *number;
        head.pagamento = col("PAGAMENTO");
        head.bank = PartyBank(party, own ? PartyBankSide::Party : PartyBankSide::Firm);
        head.rifBanca = own ? S("V") : S("N");
        head.destinazione = request.takeDestination ? col("CODDEST").trimmed() : QString();
        head.porto = col("FLAG1").trimmed();
        head.aMezzo = col("FLAG2").trimmed();
        head.dOrdine = BlankDate();
        head.causale = type->CAUSALE;
        // The earliest delivery less the days of anticipation: 20 June with 5 days gives 15 June.
        // Each line applies the same days to its own date.
        head.dataRichiesta = delivery.addDays(-request.anticipationDays);

        std::vector<SupplierOrderLine> lines;
        for (const db::Row& r : rows) {
            const QString code = r.text(S("STK1_CODART")).trimmed();
            // An article no longer found does not stop the order: its line takes the description
            // from the proposal and has no unit or VAT code. An article that is found but whose
            // VAT rate cannot be read does stop it.
            const auto article = GetArticolo(dm_, code);
            Decimal rate;
            QString vatDescription;
            if (article && !GetVatRate(dm_, article->COD_IVA, rate, vatDescription))
                return refuse(S("Errore inserimento dettaglio per ordine:") +
                              S("aliquota IVA dell'articolo %1 non leggibile").arg(code));
            SupplierOrderLine line;
            QString supplierCode;
            // The link of the proposal's own supplier (none for an article that needs none).
            if (const auto link =
                    dm_.ReadOne(S("select first 1 codartfor, ultimo_list_netto, ultimo_sconto_p1, "
                                  "ultimo_sconto_p2, ultimo_sconto_p3 from fart1 where codfor = ? "
                                  "and codart = ?"),
                                {r.text(S("STK1_CLIFOR")).trimmed(), code})) {
                // Price and discounts are read from the purchase link at this moment, not from the
                // proposal's stk1_listnetto. Without a link they keep the line's defaults.
                line.ListNetto = link->decimal(S("ULTIMO_LIST_NETTO"));
                line.Sconto1 = link->decimal(S("ULTIMO_SCONTO_P1"));
                line.Sconto2 = link->decimal(S("ULTIMO_SCONTO_P2"));
                line.Sconto3 = link->decimal(S("ULTIMO_SCONTO_P3"));
                supplierCode = link->text(S("CODARTFOR")).trimmed();
            }
            // Under the switch the supplier's own code leads the description of a bought article.
            const QString prefix = Settings().SwCodFornitoreInDescrizione && !supplierCode.isEmpty() &&
                                           !(article && article->PRODUZ_PROPRIA.trimmed() == S("D"))
                                       ? supplierCode + S("_____")
                                       : QString();
            line.DataConsegna = r.date(S("STK1_DATA_OUT")).addDays(-request.anticipationDays);
            line.CodArt = code;
            // With supplier code "AB12" and description "Vite" the line reads "AB12_____Vite".
            line.DescArt = prefix + (article ? article->DESCART : r.text(S("STK1_DESCART"))).trimmed();
            line.UnMisura = article ? article->UNMISURA : QString();
            line.Qta = r.decimal(S("STK1_QTA"));
            // Has to follow the quantity, net price and discounts set above, because the amount is
            // worked out from them. An amount too large for its column refuses the whole order.
            if (const QString e = PriceGeneratedLine(line, ProposalOrderRule()); !e.isEmpty())
                return refuse(e, S("Qta"));
            line.CodIva = article ? article->COD_IVA : QString();
            line.Iva = rate;
            const QString extended = r.text(S("STK1_DESCR_ESTESA"));
            // DescArt already holds the prefix, so it is added only when the proposal has an
            // extended text of its own.
            line.DescrEstesa = !extended.trimmed().isEmpty() ? prefix + extended : line.DescArt;
            lines.push_back(line);
            out.proposals.push_back(static_cast<int>(r.integer(S("STK1_PROGRESSIVO"))));
        }
        if (const QString e = WriteSupplierOrder(dm_, head, lines); !e.isEmpty()) return refuse(e);

        QString error;
        // Marks just the proposals that became lines, which leaves the rest of the run open for an
        // order to another supplier.
        for (const int p : out.proposals)
            if (!dm_.ExecSqlOk(S("Errore ins. dettaglio upd car."),
                               S("update fstkout1 set stk1_caricato = 1 where stk1_progressivo = ? and "
                                 "stk1_run = ? and stk1_caricato = 0"),
                               error, {p, run_}))
                return refuse(error);
        // Writes the customer order's key on the new order's lines, in the columns
        // LinkedSupplierOrderLines reads to find earlier orders for the quote. Skipped when the
        // last Fill found no lines.
        if (customerOrder_) {
            const QString linkError =
                S("Errore sistema creazione legame ") + customerOrder_->tipo + S("-") + request.orderType;
            if (!dm_.ExecSqlOk(
                    S("Errore aggiornamento "),
                    S("update fdord set tipord = ?, numord = ?, dataord = ?, nu_documento = ?, "
                      "da_documento = ? where tipo = ? and n_documento = ? and d_documento = ? and "
                      "c_clifor = ? and documentata = 'N'"),
                    error,
                    {customerOrder_->tipo, customerOrder_->number, customerOrder_->date,
                     customerOrder_->number, customerOrder_->date, request.orderType, *number,
                     request.orderDate, request.supplier}))
                return refuse(linkError + S("\r\n") + error);
        }
        if (const QString e = scope.commit(); !e.isEmpty()) return refuse(e);
        // Set only after the commit, so a caller that finds an order here can open it.
        out.order = DocumentEditKey{request.orderType, S("N"), request.supplier, *number, request.orderDate};
    } catch (const std::exception& e) {
        return refuse(S("Errore generazione ordine a fornitore:") + lookup::errorText(e));
    }
    return out;
}

// Clears the ordered mark of the given proposals, such as those in a Generate outcome, all or
// none. The supplier order itself is not touched. Selection flag and quantity stay stored, so the
// rows come back in Rows still selected.
QString SupplierProposalRun::Reopen(const std::vector<int>& proposals) {
    TransactionScope scope(dm_);
    if (!scope.ok()) return scope.error();
    QString error;
    for (const int p : proposals)
        if (!dm_.ExecSqlOk(
                S("Errore in aggiornamento "),
                S("update fstkout1 set stk1_caricato = 0 where stk1_progressivo = ? and stk1_run = ?"), error,
                {p, run_}))
            return error;
    return scope.commit();
}

} // namespace quarvo
