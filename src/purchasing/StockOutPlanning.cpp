/*
 * Turns planned stock-out rows of fstkout into supplier orders or production orders, and reads the
 * same table for the planning list, the selection, the planning report and the client material
 * list. A generation works on one supplier and order type: Begin opens a transaction and marks the
 * group's rows, Rows reads them, Confirm checks and stores the operator's choices, and Generate
 * writes the order, closes the rows and commits. Two columns carry the state between these steps:
 * stk_documentato says whether a row is selected, stk_caricato whether an order has taken it.
 * Confirm and Generate refuse to run without the scope that Begin leaves open, and dropping that
 * scope uncommitted undoes the work.
 */
#include "purchasing/StockOutPlanning.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/LookupSupport.h"
#include "app/data/Lookups.h"
#include "app/data/Numbering.h"
#include "app/records/PartnerRecords.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "articles/ArticleServices.h"
#include "documents/DocumentWriter.h"
#include "documents/LinePrice.h"
#include "documents/NewLineDefaults.h"

#include <QVariant>

#include <stdexcept>

namespace quarvo {

namespace {
// The rows of a planning group: its supplier and type, never the material to request from a
// client nor the production requirements (a client may have a supplier's code).
const char* const GroupRows =
    " stk_clifor = ? and stk_tipord = ? and coalesce(stk_derivaz, '') not in ('RMCLI', 'RPROD') ";

// The planned rows the selection offers and the generation orders.
const char* const OrderableRow = " and s.stk_caricato = 0 and (s.stk_codart > ' ' or s.stk_qta > 0)";

// The digits are positions in the select list of PlanningGroupRows: 1 data, 2 tipord, 4 codfor, 5
// ragionesociale. Adding or moving a column there means changing them here. A click on CODFOR that
// sorts downwards gives "4 desc"; an empty or unknown column gives "1, 2, 4", whatever the
// direction.
QString planningOrderBy(const GridSortState& sort) {
    const QString dir = sort.descending ? S(" desc") : S(" asc");
    // Identifiers only from this fixed list.
    if (sort.column == S("TIPORD")) return S("2") + dir;
    if (sort.column == S("CODFOR")) return S("4") + dir;
    if (sort.column == S("RAGIONESOCIALE")) return S("5") + dir;
    if (sort.column == S("DATA")) return S("1") + dir;
    return S("1, 2, 4");
}

// The direction applies to the first column only; the second one breaks ties and always ascends.
// CodArt descending gives "s.stk_codart desc, s.stk_data_out". The columns carry the alias s, so
// the query using this must name fstkout that way.
QString selectionOrderBy(SelectionSortColumn sort, bool descending) {
    const QString dir = descending ? S(" desc") : S(" asc");
    switch (sort) {
    case SelectionSortColumn::CodArt:
        return S("s.stk_codart") + dir + S(", s.stk_data_out");
    case SelectionSortColumn::Selected:
        return S("s.stk_documentato") + dir + S(", s.stk_data_out");
    case SelectionSortColumn::DataOut:
        // Leaves the switch for the return below, which is also the order used for a value outside
        // the enumeration.
        break;
    }
    return S("s.stk_data_out") + dir + S(", s.stk_codart");
}

PlannedStockOut plannedRowOf(const db::Row& r) {
    PlannedStockOut p;
    // Read with its time, unlike the dates of the report: this value goes back into the where
    // clauses of ApplySelectionChanges and refuseLoadedRows as part of the row's key, so cutting
    // it to a date could make them miss the row.
    p.dataOut = r.dateTime(S("STK_DATA_OUT"));
    p.codArt = r.text(S("STK_CODART")).trimmed();
    p.descArt = r.text(S("STK_DESCART")).trimmed();
    p.orderType = r.text(S("STK_TIPORD")).trimmed();
    p.supplier = r.text(S("STK_CLIFOR")).trimmed();
    p.qtaRich = r.decimal(S("STK_QTARICH"));
    p.qta = r.decimal(S("STK_QTA"));
    p.listNetto = r.decimal(S("STK_LISTNETTO"));
    p.selected = r.text(S("STK_DOCUMENTATO")).trimmed() == S("S");
    return p;
}

// GroupRows brings two placeholders, supplier first and order type second, and the parameters must
// keep that order. OrderableRow then leaves out the rows already loaded and those with neither an
// article code nor a positive quantity.
std::vector<PlannedStockOut> readSelectionRows(DataModule& dm, const QString& supplier,
                                               const QString& orderType, SelectionSortColumn sort,
                                               bool descending) {
    std::vector<PlannedStockOut> out;
    for (const db::Row& r :
         dm.ReadRows(S("select s.* from fstkout s where") + S(GroupRows) + S(OrderableRow) + S(" order by ") +
                         selectionOrderBy(sort, descending),
                     {supplier, orderType}))
        out.push_back(plannedRowOf(r));
    return out;
}

} // namespace

// The direction is worked out while `column` still holds the previous name, so the two assignments
// cannot be swapped. Clicking DATA twice gives ascending, then descending; a click on CODFOR after
// that starts ascending again.
void GridSortState::clicked(const QString& name) {
    descending = name == column ? !descending : false;
    column = name;
}

// One row per type, supplier code and supplier name, dated with the earliest stock-out of its
// rows. The left join keeps production orders that have no row in ftipdoc, while the test on
// t.codice drops the other types unknown there. The description is wrapped in max() because it is
// not a grouping column. Only rows still at 'N' with an article found in fart2 make a group
// appear; the selection does not repeat these two tests.
std::vector<db::Row> PlanningGroupRows(DataModule& dm, const GridSortState& sort) {
    const QString sql =
        S("select min(s.stk_data_out) as data, s.stk_tipord as tipord, max(coalesce(t.descrizione, "
          "'ORDINE DI PRODUZIONE')) as tipodesc, s.stk_clifor as codfor, s.stk_ragionesociale as "
          "ragionesociale "
          "from fstkout s left join ftipdoc t on t.codice = s.stk_tipord "
          "where s.stk_clifor is not null and s.stk_clifor > ' ' "
          "and (t.codice is not null or s.stk_tipord = ?) "
          "and exists (select 1 from fart2 a where a.codart = s.stk_codart) "
          "and coalesce(s.stk_derivaz, '') not in ('RMCLI', 'RPROD') and s.stk_documentato = 'N' "
          "group by s.stk_tipord, s.stk_clifor, s.stk_ragionesociale order by ") +
        planningOrderBy(sort);
    return dm.ReadRows(sql, {S(ProductionOrderType)});
}

// The names read here are the column aliases given by PlanningGroupRows, not columns of fstkout,
// so both must change together. firstDate later becomes the requested date of the production
// orders.
PlanningGroup PlanningGroupOf(const db::Row& r) {
    PlanningGroup g;
    g.firstDate = r.date(S("DATA"));
    g.orderType = r.text(S("TIPORD")).trimmed();
    g.typeDescription = r.text(S("TIPODESC")).trimmed();
    g.supplier = r.text(S("CODFOR")).trimmed();
    g.supplierName = r.text(S("RAGIONESOCIALE")).trimmed();
    return g;
}

std::vector<PlanningGroup> LoadPlanningGroups(DataModule& dm, const GridSortState& sort) {
    std::vector<PlanningGroup> out;
    for (const db::Row& r : PlanningGroupRows(dm, sort))
        out.push_back(PlanningGroupOf(r));
    return out;
}

// Shares its reading with PlanningGeneration::Rows, so the list shown without a generation and the
// one inside it have the same filter and order.
std::vector<PlannedStockOut> LoadSelectionRows(DataModule& dm, const QString& supplier,
                                               const QString& orderType, SelectionSortColumn sort,
                                               bool descending) {
    return readSelectionRows(dm, supplier, orderType, sort, descending);
}

// Writes only the rows flagged as changed and stops at the first error, returning its message; an
// empty string means success. The condition stk_caricato = 0 keeps a row already taken by an order
// from being altered.
QString ApplySelectionChanges(DataModule& dm, std::vector<PlannedStockOut>& rows) {
    for (PlannedStockOut& r : rows) {
        if (!r.changed) continue;
        QString error;
        // By the row's key within its group (the type too: the same article may be planned
        // for the same supplier under two types).
        if (!dm.ExecSqlOk(
                S("Errore in aggiornamento "),
                S("update fstkout set stk_qta = ?, stk_documentato = ? where stk_data_out = ? and "
                  "stk_codart = ? and stk_clifor = ? and stk_tipord = ? and stk_caricato = 0"),
                error,
                {dec(r.qta), r.selected ? S("S") : S("N"), r.dataOut, r.codArt, r.supplier, r.orderType}))
            return error;
        // Cleared only after the row's own update succeeded, so a row that failed stays flagged,
        // as do the changed ones after it.
        r.changed = false;
    }
    return {};
}

PriceRule PlannedLineRule(DataModule& dm) {
    return OrderRowRule(dm, S("T"));
}

// Fills in the line's amount and returns an empty string when the price can be stored; otherwise
// returns the refusal with the article and delivery date in front, so the operator can find the
// row. Importo is assigned in both cases, so the caller must look at the result before using the
// line.
QString PriceGeneratedLine(SupplierOrderLine& line, const PriceRule& rule) {
    const StorablePrice p =
        PriceStorableLine(line.Qta, line.ListNetto, {line.Sconto1, line.Sconto2, line.Sconto3}, rule);
    line.Importo = p.price.amount;
    if (p.refusal.isEmpty()) return {};
    // The refusal is appended after arg() has run, so a percent sign in its text is not taken for
    // a placeholder.
    return S("Riga dell'articolo %1 con consegna %2: ")
               .arg(line.CodArt.trimmed(), DateText(line.DataConsegna)) +
           p.refusal;
}

// ---- generation ----

PlanningGeneration::PlanningGeneration(DataModule& dm, PlanningGroup group)
    : dm_(dm), group_(std::move(group)) {}

// Destroying the object with its scope still open drops the scope just as Cancel does.
PlanningGeneration::~PlanningGeneration() = default;

// Called by Begin with a row holding only PAGAMENTO and by generateSupplierOrder with the whole
// fanaf row. Reading another column here means adding it to the select in Begin. An absent row
// means the supplier code is unknown; a blank payment code is refused too, because the order head
// takes its payment from it.
std::optional<PlanningRefusal>
PlanningGeneration::refuseSupplier(const std::optional<db::Row>& supplier) const {
    if (!supplier)
        return PlanningRefusal{
            S("Fornitore: il codice %1 non è in anagrafica fornitori.").arg(group_.supplier), S("Fornitore")};
    if (supplier->text(S("PAGAMENTO")).trimmed().isEmpty())
        return PlanningRefusal{
            S("Pagamento: il fornitore %1 non ha un codice di pagamento; indicarlo nella sua "
              "anagrafica prima di generare l'ordine.")
                .arg(group_.supplier),
            S("Pagamento")};
    return std::nullopt;
}

std::optional<PlanningRefusal> PlanningGeneration::Begin() {
    // Production orders skip the supplier check: generateProductionOrders reads nothing from
    // fanaf. For the others the check comes before the transaction is opened, so a refusal leaves
    // nothing to undo.
    if (group_.orderType != S(ProductionOrderType)) {
        try {
            if (auto refusal = refuseSupplier(
                    dm_.ReadOne(S("select pagamento from fanaf where c_clifor = ?"), {group_.supplier})))
                return refusal;
        } catch (const std::exception& e) {
            return PlanningRefusal{S("FSTKOUT:Errore rilettura dati  !") + lookup::errorText(e), {}};
        }
    }
    scope_ = std::make_unique<TransactionScope>(dm_);
    if (!scope_->ok()) {
        const QString e = S("Errore generazione pianifica ordini:") + scope_->error();
        // A scope that failed to open must not stay in place, since Confirm and Generate take its
        // presence as the sign that the generation has started.
        scope_.reset();
        return PlanningRefusal{e, {}};
    }
    QString error;
    // Every row of the group starts out selected; Confirm later writes 'N' on those the operator
    // has taken out. The update also makes this transaction hold the rows until it ends, which
    // generateInto relies on when it reads them again.
    if (!dm_.ExecSqlOk(S("Errore generazione pianifica ordini"),
                       S("update fstkout set stk_documentato = 'S' where") + S(GroupRows), error,
                       {group_.supplier, group_.orderType})) {
        scope_.reset();
        return PlanningRefusal{error, {}};
    }
    return std::nullopt;
}

// Meant to be read after Begin, when the rows come back with `selected` set by its update.
std::vector<PlannedStockOut> PlanningGeneration::Rows(SelectionSortColumn sort, bool descending) {
    return readSelectionRows(dm_, group_.supplier, group_.orderType, sort, descending);
}

// The checks that write nothing come first: quantities of the selected rows, then rows already
// loaded. A refusal leaves the scope open, so the operator can correct the rows and confirm again
// within the same generation. Quantities of unselected rows are not checked: a row with quantity 0
// passes if it is not selected, and is refused if it is.
std::optional<PlanningRefusal> PlanningGeneration::Confirm(std::vector<PlannedStockOut>& rows) {
    if (!scope_) return PlanningRefusal{S("Generazione non avviata."), {}};
    for (const PlannedStockOut& r : rows)
        if (r.selected && r.qta <= Decimal(0))
            return PlanningRefusal{
                S("Qta: la quantità da ordinare dell'articolo %1 del %2 deve essere maggiore di "
                  "zero.")
                    .arg(r.codArt, DateText(r.dataOut.date())),
                S("Qta")};
    try {
        if (auto refusal = refuseLoadedRows(rows)) return refusal;
    } catch (const std::exception& e) {
        return PlanningRefusal{S("FSTKOUT:Archivio non accessibile!") + lookup::errorText(e), {}};
    }
    // Stored before looking for a selected row, so when nothing is selected the 'N' marks are
    // already in the open transaction and a later Generate finds no row to order either.
    if (const QString e = ApplySelectionChanges(dm_, rows); !e.isEmpty()) return PlanningRefusal{e, {}};
    bool any = false;
    for (const PlannedStockOut& r : rows)
        any = any || r.selected;
    if (!any) return PlanningRefusal{S("Nessuna riga da riportare in ordine !!"), S("Seleziona")};
    return std::nullopt;
}

std::optional<PlanningRefusal>
PlanningGeneration::refuseLoadedRows(const std::vector<PlannedStockOut>& rows) {
    // A row loaded into an order by another generation is never taken again.
    for (const PlannedStockOut& r : rows) {
        // An unselected row will not enter the order, so it does not matter here whether it has
        // been loaded.
        if (!r.selected) continue;
        if (!dm_.ReadOne(
                S("select first 1 stk_caricato from fstkout where stk_data_out = ? and stk_codart = ? and "
                  "stk_clifor = ? and stk_tipord = ? and stk_caricato = 0"),
                {r.dataOut, r.codArt, r.supplier, r.orderType}))
            return PlanningRefusal{
                S("Seleziona: la riga dell'articolo %1 del %2 è già caricata in un ordine.")
                    .arg(r.codArt, DateText(r.dataOut.date())),
                S("Seleziona")};
    }
    return std::nullopt;
}

// Undoes the marks made by Begin and the changes stored by Confirm. Afterwards Confirm and
// Generate answer "Generazione non avviata." until Begin is called again. Calling it with no scope
// open does nothing.
void PlanningGeneration::Cancel() {
    scope_.reset();
}

// Writes, commits and ends the generation in one call. Whatever the result, the scope is gone at
// the end, so another attempt has to start from Begin. Exceptions from the steps below become a
// refusal here, which is why the article and discount reads in generateSupplierOrder have no
// handler of their own.
PlanningGeneration::Outcome PlanningGeneration::Generate() {
    Outcome out;
    if (!scope_) {
        out.refusal = PlanningRefusal{S("Generazione non avviata."), {}};
        return out;
    }
    // Kept apart from the outcome until the commit has succeeded: generateInto may fill it in and
    // a later step still fail, and that order must not be reported as made.
    GeneratedOrder order;
    std::optional<PlanningRefusal> refusal;
    try {
        refusal = generateInto(order);
    } catch (const std::exception& e) {
        refusal = PlanningRefusal{S("Errore generazione pianifica ordini:") + lookup::errorText(e), {}};
    }
    if (!refusal) {
        // Reached only when everything was written; a commit error is treated like any other
        // refusal.
        if (const QString e = scope_->commit(); !e.isEmpty()) refusal = PlanningRefusal{e, {}};
    }
    scope_.reset(); // rolls back what was not committed
    if (refusal)
        out.refusal = refusal;
    else
        out.order = order;
    return out;
}

std::optional<PlanningRefusal> PlanningGeneration::generateInto(GeneratedOrder& out) {
    // The rows to order, read again in the generation's transaction: the group's rows are held
    // since Begin, so what another workstation did meanwhile is seen here or waits for us.
    std::vector<db::Row> rows;
    try {
        rows = dm_.ReadRows(S("select s.* from fstkout s where") + S(GroupRows) +
                                S("and "
                                  "s.stk_documentato = 'S'") +
                                S(OrderableRow) + S(" order by s.stk_data_out, s.stk_codart"),
                            {group_.supplier, group_.orderType});
    } catch (const std::exception& e) {
        return PlanningRefusal{S("FSTKOUT:Archivio non accessibile!") + lookup::errorText(e), {}};
    }
    // Both generators read rows.front(), so the list must not be empty beyond this point.
    if (rows.empty()) return PlanningRefusal{S("Nessuna riga da riportare in ordine !!"), S("Seleziona")};
    std::optional<PlanningRefusal> refusal = group_.orderType == S(ProductionOrderType)
                                                 ? generateProductionOrders(rows, out)
                                                 : generateSupplierOrder(rows, out);
    if (refusal) return refusal;

    QString error;
    // The first update repeats the filter used to read the rows, written without the alias s, and
    // the two must stay the same: otherwise a row could be ordered without being marked as loaded,
    // or the reverse. The order of the updates matters as well. The second turns the remaining 'N'
    // rows into 'S'; run first, it would make the first one mark rows as loaded that were left out
    // of the order.
    if (!dm_.ExecSqlOk(
            S("Errore chiusura Pianifica Ordine A Fornitore"),
            S("update fstkout set stk_caricato = 1 where") + S(GroupRows) +
                S("and "
                  "stk_documentato = 'S' and stk_caricato = 0 and (stk_codart > ' ' or stk_qta > 0)"),
            error, {group_.supplier, group_.orderType}) ||
        !dm_.ExecSqlOk(S("Errore chiusura Pianifica Ordine A Fornitore"),
                       S("update fstkout set stk_documentato = 'S' where") + S(GroupRows) +
                           S("and "
                             "stk_documentato = 'N'"),
                       error, {group_.supplier, group_.orderType}))
        return PlanningRefusal{error, {}};
    // Comes before the commit in Generate, so a failure here also rolls back the order and the row
    // marks.
    if (!UpdateMrpStatus(dm_, S("N"), error)) return PlanningRefusal{error, {}};
    return std::nullopt;
}

std::optional<PlanningRefusal> PlanningGeneration::generateProductionOrders(const std::vector<db::Row>& rows,
                                                                            GeneratedOrder& out) {
    // One number serves the whole group: each planned row becomes a row of fpproduz under it, told
    // apart by dp_progressivo counting from 1.
    const auto number = NextDocumentNumber(dm_, S(ProductionOrderType));
    if (!number) return PlanningRefusal{S("Numerazione degli ordini di produzione non disponibile."), {}};
    // Taken once, so that all the rows and the returned order carry the same date even if midnight
    // passes during the loop.
    const QDate today = Clock::today();
    // The date as digits followed by 01, the same for every row: 15 March 2024 gives 2024000000 +
    // 30000 + 1500 + 1 = 2024031501. This fits a 32-bit int up to the year 2147.
    const int priority = today.year() * 1000000 + today.month() * 10000 + today.day() * 100 + 1;
    int progressive = 0;
    for (const db::Row& r : rows) {
        ++progressive;
        QString error;
        if (!dm_.ExecSqlOk(
                S("Insert ord. prod"),
                S("insert into fpproduz (dp_tipordp, dp_tipo, dp_numordp, dp_n_documento, dp_codart, "
                  "dp_datarich, "
                  "dp_qta_richiesta, dp_qta_eseguita, dp_qta_scartata, dp_qta_saldata, dp_linea, "
                  "dp_priorita, "
                  "dp_cadenza, dp_data_ini, dp_data_fin, dp_dataordp, dp_saldato, dp_c_clifor, "
                  "dp_d_documento, "
                  "dp_progressivo) values (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ' ', ?, 0, ?, ?, ?, 'N', ?, ?, ?)"),
                error,
                {S(ProductionOrderType), S(ProductionOrderType), *number, *number, r.text(S("STK_CODART")),
                 group_.firstDate.isValid() ? group_.firstDate : rows.front().date(S("STK_DATA_OUT")),
                 dec(r.decimal(S("STK_QTA"))), priority, QDateTime(today, QTime(0, 0)),
                 QDateTime(today, QTime(0, 0)), today, group_.supplier, today, progressive}))
            return PlanningRefusal{S("Errore Inserimento Ordine di Produzione ") + error, {}};
    }
    // `progressive` now equals the number of rows inserted, because an insert that fails returns
    // before this point.
    out.production = true;
    out.rows = progressive;
    out.order = {S(ProductionOrderType), S("N"), group_.supplier, *number, today};
    return std::nullopt;
}

std::optional<PlanningRefusal> PlanningGeneration::generateSupplierOrder(const std::vector<db::Row>& rows,
                                                                         GeneratedOrder& out) {
    // The type gives the order its causale and its number series, so without it no head can be
    // built.
    const auto type = GetTipoDoc(dm_, group_.orderType);
    if (!type) return PlanningRefusal{S("FATAL:ordine acquisto materiale non codificato !"), {}};
    std::optional<db::Row> supplier;
    try {
        supplier = dm_.ReadOne(S("select * from fanaf where c_clifor = ?"), {group_.supplier});
    } catch (const std::exception& e) {
        return PlanningRefusal{S("FSTKOUT:Errore rilettura dati  !") + lookup::errorText(e), {}};
    }
    // Read again in the generation: changed meanwhile, it is refused as at the start.
    if (auto refusal = refuseSupplier(supplier)) return refusal;
    const QDate today = Clock::today();
    records::TFANACRecord party;
    records::ReadFANACRecordFromFANAF(*supplier, party);
    SupplierOrderHead head;
    head.tipo = group_.orderType;
    head.supplier = group_.supplier;
    head.date = today;
    // Not blank: refuseSupplier has just checked this same row.
    head.pagamento = party.PAGAMENTO;
    head.bank = PartyBank(party, PartyBankSide::Party);
    head.dOrdine = today;
    head.causale = type->CAUSALE;
    // The earliest date of the order, because generateInto reads the rows by stk_data_out.
    head.dataRichiesta = rows.front().date(S("STK_DATA_OUT"));

    std::vector<SupplierOrderLine> lines;
    // Read once before the loop, so all the lines are priced under the same rule.
    const PriceRule rule = PlannedLineRule(dm_);
    for (const db::Row& r : rows) {
        const QString code = r.text(S("STK_CODART"));
        const auto article = GetArticolo(dm_, code);
        // Declared inside the loop, so a row whose article is not found gets the default rate and
        // not the one left by the previous line. A found article whose rate cannot be read refuses
        // the whole order.
        Decimal rate;
        QString vatDescription;
        if (article && !GetVatRate(dm_, article->COD_IVA, rate, vatDescription))
            return PlanningRefusal{S("Errore inserimento dettaglio per ordine:") +
                                       S("aliquota IVA dell'articolo %1 non leggibile").arg(code.trimmed()),
                                   {}};
        SupplierOrderLine line;
        // Without a fart1 row for this supplier and article, the line keeps the default discounts
        // of SupplierOrderLine.
        if (const auto link =
                dm_.ReadOne(S("select first 1 ultimo_sconto_p1, ultimo_sconto_p2, ultimo_sconto_p3 "
                              "from fart1 where codfor = ? and codart = ?"),
                            {group_.supplier, code})) {
            line.Sconto1 = link->decimal(S("ULTIMO_SCONTO_P1"));
            line.Sconto2 = link->decimal(S("ULTIMO_SCONTO_P2"));
            line.Sconto3 = link->decimal(S("ULTIMO_SCONTO_P3"));
        }
        line.DataConsegna = r.date(S("STK_DATA_OUT"));
        line.CodArt = code;
        line.DescArt = r.text(S("STK_DESCART"));
        line.UnMisura = article ? article->UNMISURA : QString();
        line.Qta = r.decimal(S("STK_QTA"));
        line.ListNetto = r.decimal(S("STK_LISTNETTO"));
        // Must follow the quantity, list price and discounts, which the amount is calculated from.
        // One refused line stops the whole order.
        if (const QString e = PriceGeneratedLine(line, rule); !e.isEmpty())
            return PlanningRefusal{e, S("Qta")};
        line.CodIva = article ? article->COD_IVA : QString();
        line.Iva = rate;
        // The article's extended description if it is not blank, otherwise its short one; for an
        // article that is not found, the description of the planned row.
        line.DescrEstesa = article && !article->DESCR_ESTESA.trimmed().isEmpty() ? article->DESCR_ESTESA
                           : article                                             ? article->DESCART
                                                                                 : r.text(S("STK_DESCART"));
        lines.push_back(line);
    }
    // The number last, drawn by the writer: a refused order leaves the series as it was (rolled
    // back with the rest).
    const QString series = type->NUME.trimmed();
    // Holds a reference to the local `series`, so it may be called only while this method is
    // running, as WriteSupplierOrder does.
    const NumberDraw draw = [this, &series](QString& error) -> std::optional<QString> {
        const auto number = GetDefinitiveNumDoc(dm_, series);
        if (!number) error = S("Numerazione dell'ordine non disponibile.");
        return number;
    };
    if (const QString error = WriteSupplierOrder(dm_, head, lines, draw); !error.isEmpty())
        return PlanningRefusal{error, {}};
    const int progressive = static_cast<int>(lines.size());
    out.production = false;
    out.rows = progressive;
    // head.number was empty until WriteSupplierOrder put the drawn number into it, so the result
    // can be filled in only after the write.
    out.order = {group_.orderType, S("N"), group_.supplier, head.number, today};
    return std::nullopt;
}

// ---- supplier order writing ----

QString WriteSupplierOrder(DataModule& dm, SupplierOrderHead& h, const std::vector<SupplierOrderLine>& lines,
                           const NumberDraw& drawNumber) {
    // Works in the transaction the caller has open and refuses when there is none. In a generation
    // the commit stays with Generate, after the planned rows have been closed.
    db::Transaction* tx = dm.transaction();
    if (!tx) return S("Errore inserimento testata per ordine:nessuna transazione aperta");
    DocumentToWrite doc(HeadRowTable::Orders);
    SetHeadBank(doc.head, h.bank);
    doc.head.set(S("TIPO"), h.tipo)
        .set(S("C_CLIFOR"), h.supplier)
        .set(S("D_DOCUMENTO"), h.date)
        .set(S("N_DOCUMENTO"), h.number)
        .set(S("TRANSNUM"), h.number)
        .set(S("CO_PAGAMENTO"), h.pagamento)
        .set(S("RIF_BANCA"), h.rifBanca)
        .set(S("L_DESTINAZIONE"), h.destinazione)
        .set(S("A_MEZZO"), h.aMezzo)
        .set(S("PORTO"), h.porto)
        .set(S("D_ORDINE"), h.dOrdine)
        .set(S("CAUSALE"), h.causale)
        .set(S("DATARICHIESTA"), h.dataRichiesta);
    doc.headError = S("Errore inserimento testata per ordine:");
    doc.lineError = S("Errore inserimento dettaglio per ordine:");
    doc.lineTable = S("FDORD");
    // The generated orders leave commissions, counter-account and cost centre unwritten.
    doc.lineColumns = LineTableColumns(doc.lineTable);
    // Taken out of the full column list of FDORD, so a column added to that table is included
    // unless its name starts with BP_.
    for (const char* unwritten : {"CONTROPARTITA", "CDC"})
        doc.lineColumns.removeAll(S(unwritten));
    doc.lineColumns.removeIf([](const QString& c) { return c.startsWith(S("BP_")); });
    // Each line names the order itself as its source.
    doc.lineCommon = NewLineDefaults(doc.lineTable);
    // With a number still to be drawn, h.number is not yet the definitive one here or in the head
    // above; the columns holding it are listed below for the writer.
    SetSourceOrder(doc.lineCommon, h.tipo, h.number, h.date.startOfDay());
    SetLineHead(doc.lineCommon, h.causale, h.number);
    doc.lineCommon.insert(doc.lineCommon.begin(), {S("DOCUMENTATA"), S("N")});
    doc.headNumberColumns = {S("N_DOCUMENTO"), S("TRANSNUM")};
    doc.lineNumberColumns = {S("N_DOCUMENTO"), S("NU_DOCUMENTO"), S("NUMORD"), S("TRANSNUM")};
    for (const SupplierOrderLine& l : lines)
        doc.lines.push_back({l, {}, {}, {}});
    DocumentWriterHooks hooks;
    hooks.drawNumber = drawNumber;
    // The message of a failed write is returned as it is; an empty string from this function means
    // the order was written.
    const docsteps::StepResult written = DocumentWriter(dm.DB1(), *tx).write(doc, hooks);
    if (!written.ok) return written.message;
    // Only a drawn number is copied back into the caller's head; without a draw function the order
    // keeps the number it was given.
    if (drawNumber) h.number = doc.head.value(S("N_DOCUMENTO")).toString();
    return {};
}

// ---- report ----

std::vector<PlanningReportRow> LoadPlanningReport(DataModule& dm, bool assigned) {
    // The production orders "XOP" need no document type, as in the planning list.
    const QString from =
        S("select s.*, coalesce(t.descrizione, 'ORDINE DI PRODUZIONE') as tipodesc from fstkout s "
          "left join ftipdoc t on t.codice = s.stk_tipord where s.stk_caricato = 0 and "
          "(t.codice is not null or s.stk_tipord = 'XOP') and ");
    // The common part ends in "and", so each branch must begin with a condition. Unlike the
    // planning list, the report does not filter on stk_derivaz. The assigned rows also need an
    // article code or a positive quantity; the unassigned ones do not.
    const QString sql =
        from +
        (assigned
             ? S("s.stk_clifor is not null and s.stk_clifor > ' ' and "
                 "(s.stk_codart > ' ' or s.stk_qta > 0) "
                 "order by s.stk_clifor, coalesce(t.descrizione, 'ORDINE DI PRODUZIONE'), s.stk_data_out, "
                 "s.stk_descart")
             : S("(s.stk_clifor is null or s.stk_clifor = '') "
                 "order by coalesce(t.descrizione, 'ORDINE DI PRODUZIONE'), s.stk_data_out, s.stk_descart"));
    std::vector<PlanningReportRow> out;
    for (const db::Row& r : dm.ReadRows(sql)) {
        PlanningReportRow p;
        // Rows without a supplier all get the same fixed text in place of the code.
        p.supplier = assigned ? r.text(S("STK_CLIFOR")).trimmed() : S(" -- NON ASSEGNAT0 -- ");
        p.supplierName = r.text(S("STK_RAGIONESOCIALE")).trimmed();
        p.orderType = r.text(S("STK_TIPORD")).trimmed();
        p.typeDescription = r.text(S("TIPODESC")).trimmed();
        p.dataOut = r.date(S("STK_DATA_OUT"));
        p.codArt = r.text(S("STK_CODART")).trimmed();
        p.descArt = r.text(S("STK_DESCART")).trimmed();
        p.qtaRottura = r.decimal(S("STK_QTAROTTURA"));
        p.qtaOutPer = r.decimal(S("STK_QTAOUTPER"));
        // Left at its default for unassigned rows.
        if (assigned) p.qtaRich = r.decimal(S("STK_QTARICH"));
        out.push_back(p);
    }
    return out;
}

MrpStatusDisplay ReadMrpStatusDisplay(DataModule& dm) {
    MrpStatusDisplay s;
    QDate last;
    s.aligned = ReadMrpStatus(dm, last);
    // An invalid date, as when no status date was read, becomes an empty string.
    s.date = last.toString(S("dd.MM.yyyy"));
    return s;
}

// ---- client material ----

std::vector<db::Row> ClientMaterialRows(DataModule& dm, const QString& client) {
    // A blank client means all clients. The condition and its parameter are added together, so the
    // number of placeholders always matches the parameters.
    const QString code = client.trimmed();
    QString sql = S("select * from fstkout where stk_clifor is not null and stk_clifor > ' ' and "
                    "stk_documentato = 'N' and stk_derivaz = 'RMCLI'");
    db::Params params;
    if (!code.isEmpty()) {
        sql += S(" and stk_clifor = ?");
        params.push_back(code);
    }
    sql += S(" order by stk_codart, stk_data_out");
    return dm.ReadRows(sql, params);
}

// Takes its rows from ClientMaterialRows, so any change to that filter shows here as well. These
// are the 'RMCLI' rows that the planning groups leave out.
std::vector<ClientMaterialRow> LoadClientMaterial(DataModule& dm, const QString& client) {
    std::vector<ClientMaterialRow> out;
    for (const db::Row& r : ClientMaterialRows(dm, client)) {
        ClientMaterialRow m;
        m.client = r.text(S("STK_CLIFOR")).trimmed();
        m.codArt = r.text(S("STK_CODART")).trimmed();
        m.dataOut = r.date(S("STK_DATA_OUT"));
        m.descArt = r.text(S("STK_DESCART")).trimmed();
        m.qtaRottura = r.decimal(S("STK_QTAROTTURA"));
        m.ragioneSociale = r.text(S("STK_RAGIONESOCIALE")).trimmed();
        out.push_back(m);
    }
    return out;
}

} // namespace quarvo
