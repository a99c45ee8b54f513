/*
 * Turns stock shortages, subcontract orders, terminal readings and finished job orders into
 * delivery-note lines. Queries through DataModule yield candidate rows, a blank article line is
 * filled from the row and, except for terminal rows, the article master, and the caller either
 * receives that line or has it passed to a store callback. Terminal rows and job orders also go
 * through an edit callback first, and what gets stored is the line it returns. Job orders carry
 * one extra piece of state, the JobOrderBuffer: it is filled after each successful store and read
 * back to hide job orders already taken. The list queries let database errors reach the caller,
 * while the component listing turns failures of its two main queries into a message.
 */
#include "documents/DeliveryNoteSources.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "documents/DocumentLineRow.h"
#include "documents/JobOrderBuffer.h"

#include <QSet>

namespace quarvo {

namespace {

// Shown here just when a material line cannot be built from its article; a store callback that
// fails reports the same text itself.
const QString StoreFailed = QStringLiteral("Errore in acquisizione dettaglio !");

// A blank code skips the lookup and returns a default Decimal, the value this code uses as zero in
// its comparisons.
Decimal vatRate(DataModule& dm, const QString& code) {
    Decimal rate;
    QString description;
    if (!code.trimmed().isEmpty()) GetVatRate(dm, code.trimmed(), rate, description);
    return rate;
}

// The article's own part of a source line.
void fillArticle(DocumentLine& l, const records::TFART2Record& a) {
    l.CodArt = a.CODART.trimmed();
    l.DescArt = a.DESCART.trimmed();
    l.DescrEstesa = a.DESCR_ESTESA;
}

} // namespace

// ---- restock ----

RestockWarehouse RestockWarehouseFor(const QString& causalLoadWarehouse, const QString& typeCf,
                                     const QString& party) {
    RestockWarehouse w;
    // For example, EXTF with type F and party 123 gives warehouse 123 of type F, while EXTF with
    // another type gives skip.
    if (causalLoadWarehouse.trimmed() == QLatin1String("EXTF")) {
        if (typeCf.trimmed() != QLatin1String("F")) {
            // Code and type stay empty in this case, so the caller must test skip before using
            // them.
            w.skip = true;
            return w;
        }
        w.code = party.trimmed();
        w.type = S("F");
        return w;
    }
    // An ordinary causal restocks its own load warehouse.
    w.code = causalLoadWarehouse.trimmed();
    w.type = S("I");
    return w;
}

std::vector<RestockRow> ListRestockArticles(DataModule& dm, const QString& code, const QString& type) {
    // Thresholds come from the article master; PRODUZ_PROPRIA may be null.
    const QString sql = S(
        "select f.CODART, f.DESCART, s.SA_QTA_GIAC, f.MINSCORTA, f.MAXSCORTA from SALDIMAG s join FART2 f on "
        "f.CODART = s.SA_CODICE_ART where s.SA_CODICE_MAG = ? and s.SA_TIPOMAG = ? and "
        "coalesce(s.SA_QTA_GIAC, 0) < coalesce(f.MINSCORTA, 0) and coalesce(f.PRODUZ_PROPRIA, '') <> 'O' "
        "order by f.CODART");
    std::vector<RestockRow> out;
    // The comparison in the query is strict and treats null as zero: an article exactly at its
    // minimum is left out, and one with no stock figure is listed as soon as its minimum is above
    // zero.
    for (const db::Row& r : dm.ReadRows(sql, {code.trimmed(), type.trimmed()})) {
        RestockRow row;
        row.code = r.text(S("CODART")).trimmed();
        row.description = r.text(S("DESCART")).trimmed();
        row.stock = r.decimal(S("SA_QTA_GIAC"));
        row.minimum = r.decimal(S("MINSCORTA"));
        row.maximum = r.decimal(S("MAXSCORTA"));
        // The shortfall measures the distance to the minimum, not the quantity to load: with stock
        // 4, minimum 10 and maximum 25 it is 6, while RestockLine asks for 21.
        row.shortfall = row.minimum - row.stock;
        out.push_back(row);
    }
    return out;
}

// The article is read again here because the row holds no unit, VAT code or extended description.
std::optional<DocumentLine> RestockLine(DataModule& dm, const RestockRow& row, const QString& priceClass) {
    const auto a = GetArticolo(dm, row.code);
    if (!a) return std::nullopt;
    DocumentLine l = BlankArticleLine(priceClass);
    fillArticle(l, *a);
    l.Qta = row.maximum - row.stock;
    l.UnMisura = a->UMACQ.trimmed();
    l.Iva = vatRate(dm, a->COD_IVA);
    return l;
}

// ---- materials for a subcontractor ----

std::vector<db::Row> ListOpenSubcontractOrders(DataModule& dm, const QString& supplier, const QDate& from,
                                               const QDate& to) {
    // Both ends of the date range are included. The inner join drops orders whose type has no
    // FTIPDOC row, and the flags on that row decide which types count as outgoing work-on-account
    // orders.
    return dm.ReadRows(
        S("select o.TIPO, o.N_DOCUMENTO, o.D_DOCUMENTO, o.DATARICHIESTA, t.DESCRIZIONE, o.NS_RIFERIMENTO, "
          "o.VS_RIFERIMENTO from FTORD o join FTIPDOC t on t.CODICE = o.TIPO where o.C_CLIFOR = ? and "
          "o.DOCUMENTATA = 'N' and o.DATARICHIESTA between ? and ? and o.N_DOCUMENTO not starting with 'FSV' "
          "and t.CF = 'F' and t.ORDINE = 'S' and t.CLAVORO = 'S' and t.USCITA = 'S' order by "
          "o.DATARICHIESTA"),
        {supplier.trimmed(), from, to});
}

// Number and article are trimmed here because ListOrderComponents compares them exactly with
// trimmed values.
std::vector<NoteLineSource> NoteLineSources(const std::vector<db::Row>& lines) {
    std::vector<NoteLineSource> out;
    for (const db::Row& r : lines)
        out.push_back(
            {r.text(S("NU_DOCUMENTO")).trimmed(), r.date(S("DA_DOCUMENTO")), r.text(S("CODART")).trimmed()});
    return out;
}

// Works in two queries and then row by row: the articles still open on the order, their
// components, and for each component what the supplier holds and what the order still needs. An
// empty result with an empty message means that every component found is already on the note.
std::vector<OrderComponent> ListOrderComponents(DataModule& dm, const SubcontractOrder& order,
                                                const std::vector<NoteLineSource>& onNote, QString& message) {
    message.clear();
    std::vector<OrderComponent> out;
    std::vector<db::Row> parents;
    try {
        parents = dm.ReadRows(
            S("select distinct CODART from FDORD where D_DOCUMENTO = ? and CODART is not null and "
              "CODART > ' ' and N_DOCUMENTO = ? and DOCUMENTATA = 'N' and "
              "(coalesce(QTA, 0) - coalesce(QTACONS, 0)) > 0 and C_CLIFOR = ?"),
            {order.date, order.number.trimmed(), order.supplier.trimmed()});
    } catch (const db::DbError& e) {
        message = S("Errore apertura query2:") + e.message();
        return out;
    }
    // Returning here also guarantees that the IN list built below has at least one entry, as an
    // empty one would be invalid SQL.
    if (parents.empty()) {
        message = S("Ordine evaso ");
        return out;
    }
    // One placeholder per parent keeps the article codes as bound values: three parents give "?,
    // ?, ?" and three parameters in the same order.
    db::Params params;
    QStringList marks;
    for (const db::Row& p : parents) {
        marks << S("?");
        params.push_back(p.text(S("CODART")).trimmed());
    }
    std::vector<db::Row> rows;
    try {
        // Grouping gives one row per parent and component pair. If the pair occurs several times,
        // the smallest usage is taken, not the sum. A component shared by two parents still gives
        // two rows.
        rows = dm.ReadRows(
            S("select d.DB_CODICE_PADRE, d.DB_CODICE_FIGLIO, min(f.DESCART) as DESCART, "
              "min(d.DB_QTA_UTILIZZO) as DB_QTA_UTILIZZO from DISBASE d join FART2 f on f.CODART = "
              "d.DB_CODICE_FIGLIO where d.DB_DISEGNO = 'S' and d.DB_CODICE_PADRE in (") +
                marks.join(S(", ")) + S(") group by d.DB_CODICE_PADRE, d.DB_CODICE_FIGLIO"),
            params);
    } catch (const db::DbError& e) {
        message = S("Errore apertura query1:") + e.message();
        return out;
    }
    for (const db::Row& r : rows) {
        OrderComponent c;
        c.parent = r.text(S("DB_CODICE_PADRE")).trimmed();
        c.component = r.text(S("DB_CODICE_FIGLIO")).trimmed();
        c.description = r.text(S("DESCART")).trimmed();
        c.usage = r.decimal(S("DB_QTA_UTILIZZO"));
        // The parent is not part of the match, so a component already on the note for this order
        // is dropped under each of its parents. The check comes before the stock and order
        // lookups, which are then saved.
        const bool present = std::any_of(onNote.begin(), onNote.end(), [&](const NoteLineSource& l) {
            return l.sourceNumber == order.number.trimmed() && l.sourceDate == order.date &&
                   l.article == c.component;
        });
        if (present) continue;
        GetQtaInFornMag(dm, order.supplier.trimmed(), c.component, c.held);
        // A failed read of the open quantity does not stop the listing: the component is still
        // shown, with nothing needed, and no message is set.
        bool readable = true;
        try {
            // The parent still open on this order, of the order's own type.
            const auto sum =
                dm.ReadOne(S("select sum(QTA - coalesce(QTACONS, 0)) as RES from FDORD where TIPO = ? and "
                             "CODART = ? and N_DOCUMENTO = ? and DOCUMENTATA = 'N' and D_DOCUMENTO = ? "
                             "and C_CLIFOR = ?"),
                           {order.type.trimmed(), c.parent, order.number.trimmed(), order.date,
                            order.supplier.trimmed()});
            c.remaining = sum ? sum->decimal(S("RES")) : Decimal();
        } catch (const db::DbError&) {
            readable = false;
        }
        const Decimal need = c.remaining * c.usage;
        // With 11 parents open and a usage of 2 the need is 22: 8 held leaves 14 to send, while 30
        // held gives zero instead of a negative quantity.
        c.needed = readable && need >= c.held ? need - c.held : Decimal();
        c.toSend = c.needed;
        out.push_back(c);
    }
    // Distinguishes an order whose articles have no matching components from one whose components
    // were all filtered out; the second case gets no message.
    if (out.empty() && message.isEmpty() && rows.empty()) message = S("archivio vuoto ");
    return out;
}

// Uses the article's UNMISURA, where RestockLine takes the purchase unit UMACQ.
std::optional<DocumentLine> MaterialLine(DataModule& dm, const QString& component, const Decimal& quantity,
                                         const QString& priceClass) {
    const auto a = GetArticolo(dm, component.trimmed());
    if (!a) return std::nullopt;
    DocumentLine l = BlankArticleLine(priceClass);
    fillArticle(l, *a);
    l.Qta = quantity;
    l.UnMisura = a->UNMISURA.trimmed();
    l.Iva = vatRate(dm, a->COD_IVA);
    l.CodIva = a->COD_IVA.trimmed();
    return l;
}

// Lines stored before a failure are not undone here, so on false the caller must discard the
// document's changes.
bool StoreMaterialLines(DataModule& dm, const std::vector<OrderComponent>& components,
                        const QString& priceClass, const SourceLineStore& store) {
    for (const OrderComponent& c : components) {
        // Skips components already covered by the held stock as well as those whose quantity was
        // set to zero.
        if (c.toSend <= Decimal()) continue;
        const auto line = MaterialLine(dm, c.component, c.toSend, priceClass);
        if (!line) {
            Messages::error(StoreFailed);
            return false;
        }
        if (!store(*line)) return false;
    }
    return true;
}

// ---- barcode terminal ----

TerminalOutcome TakeTerminalRows(TerminalReader& reader, const QString& priceClass,
                                 const SourceLineEditor& edit, const SourceLineStore& store) {
    TerminalOutcome out;
    if (!reader.Execute()) return out;
    // The list is returned by value and lives for the whole loop, so it is read from the terminal
    // once.
    for (const TerminalRow& row : reader.rows()) {
        DocumentLine l = BlankArticleLine(priceClass);
        l.CodArt = row.article.trimmed();
        l.Qta = row.quantity;
        const auto confirmed = edit(l, true);
        // Ending here leaves storeFailed as it was, so lines already stored still count as a
        // normal result.
        if (!confirmed) break;
        // If the second of three rows fails to store, the outcome is 2 stored with storeFailed
        // true.
        if (store(*confirmed))
            ++out.stored;
        else
            out.storeFailed = true;
    }
    return out;
}

// ---- finished job orders ----

bool JobOrderInBuffer(const db::Row& jobOrder, const JobOrderBuffer& buffer) {
    // Number, calendar day and priority together identify a job order. Both numbers are trimmed
    // and the time of day is ignored, because BufferJobOrder keeps the raw text and the full
    // timestamp.
    const QString number = jobOrder.text(S("CM_NUMERO")).trimmed();
    const QDate day = jobOrder.dateTime(S("CM_DATA")).date();
    const qint64 priority = jobOrder.integer(S("CM_PRIORITA"));
    // Buffer entries are numbered from 1 to count() inclusive.
    for (int n = 1; n <= buffer.count(); ++n) {
        const JobOrderEntry& e = buffer.entry(n);
        if (e.cmPriorita == priority && e.cmNumero.trimmed() == number && e.cmData.date() == day) return true;
    }
    return false;
}

std::vector<db::Row> ListFinishedJobOrders(DataModule& dm, const QString& party, const QString& destination,
                                           const JobOrderBuffer* buffer) {
    // The order line is found by its article, as the job order names no line of its own there.
    std::vector<db::Row> rows = dm.ReadRows(
        S("select c.*, t.DESCRIZIONE, o.VS_RIFERIMENTO, o.NS_RIFERIMENTO, d.DATACONSEGNA from FCOMMESSE c "
          "join FTIPDOC t on t.CODICE = c.CM_TIPOORD join FTORD o on o.TIPO = c.CM_TIPOORD and "
          "o.N_DOCUMENTO = c.CM_NUMORD and o.D_DOCUMENTO = c.CM_DATAORD and o.C_CLIFOR = c.CM_C_CLIFOR "
          "join FDORD d on d.TIPO = o.TIPO and d.N_DOCUMENTO = o.N_DOCUMENTO and d.D_DOCUMENTO = "
          "o.D_DOCUMENTO and d.C_CLIFOR = o.C_CLIFOR and d.CODART = c.CM_CODART where c.CM_C_CLIFOR = ? "
          "and coalesce(c.CM_QTA_SALDATA, 0) = 0 and c.CM_QTA_RICHIESTA = c.CM_QTA_ESEGUITA and "
          "coalesce(c.DESTINAZIONE, '') = ? order by c.CM_NUMERO, c.CM_DATA, c.CM_PRIORITA"),
        {party.trimmed(), destination.trimmed()});
    // Without a buffer nothing is filtered; with one, the remaining rows keep the query's order.
    if (buffer) std::erase_if(rows, [&](const db::Row& r) { return JobOrderInBuffer(r, *buffer); });
    return rows;
}

// One filled reference is enough for a text: order A1 with no job-order reference gives "
// (Rif.Vs.Ord.N.A1- Comm. N.)". The references are inserted untrimmed.
QString JobOrderReferenceText(const QString& orderReference, const QString& jobOrderReference) {
    if (orderReference.trimmed().isEmpty() && jobOrderReference.trimmed().isEmpty()) return QString();
    return S("   (Rif.Vs.Ord.N.") + orderReference + S("- Comm. N.") + jobOrderReference + S(")");
}

LineAgents JobOrderLineAgents(DataModule& dm, const db::Row& jobOrder, const QString& party) {
    LineAgents agents;
    ClearLineAgents(agents);
    const auto r =
        dm.ReadOne(S("select * from FDORD where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and "
                     "N_DOCUMENTO = ? and PROGRESSIVO = ?"),
                   {jobOrder.text(S("CM_TIPOORD")).trimmed(), party.trimmed(), jobOrder.date(S("CM_DATAORD")),
                    jobOrder.text(S("CM_NUMORD")).trimmed(), jobOrder.integer(S("CM_RIGORD"))});
    // The lookup uses the exact line number, so an article repeated on the order still gets the
    // agents of its own line. Without a match the cleared set is returned.
    return r ? LineFromRow(*r).Agenti : agents;
}

JobOrderOutcome TakeJobOrders(DataModule& dm, const std::vector<db::Row>& selected, const QString& party,
                              const QString& priceClass, const QString& agentsMode, JobOrderBuffer& buffer,
                              const JobOrderSteps& steps) {
    JobOrderOutcome out;
    // Both start empty, so leading job orders with two empty references produce no reference line.
    QString lastOrder;
    QString lastJobOrder;
    for (const db::Row& r : selected) {
        const QString jobOrderRef = r.text(S("CM_COMMESSACLI"));
        const QString orderRef = r.text(S("CM_ORDINECLI"));
        // Compares with the previous row only, so the selection should keep equal references
        // together: A/1, A/1, A/2, B/2 writes a reference before the first, third and fourth.
        if (orderRef != lastOrder || jobOrderRef != lastJobOrder) {
            if (!steps.addReference(JobOrderReferenceText(orderRef, jobOrderRef))) {
                Messages::error(S("Errore in add rif. commesa ed ordine cliente"));
                break;
            }
            lastOrder = orderRef;
            lastJobOrder = jobOrderRef;
        }
        const QString article = r.text(S("CM_CODART")).trimmed();
        DocumentLine l = BlankArticleLine(priceClass);
        l.CodArt = article;
        // An article that cannot be read does not end the walk; the line goes to the editor with
        // its code and quantity but no descriptions or VAT code.
        if (const auto a = GetArticolo(dm, article)) {
            l.DescArt = a->DESCART.trimmed();
            l.DescrEstesa =
                a->DESCR_ESTESA.trimmed().isEmpty() ? a->DESCART.trimmed() : a->DESCR_ESTESA.trimmed();
            l.CodIva = a->COD_IVA.trimmed();
        }
        l.Qta = r.decimal(S("CM_QTA_RICHIESTA"));
        if (agentsMode.trimmed() != QLatin1String("N")) l.Agenti = JobOrderLineAgents(dm, r, party);
        const auto confirmed = steps.edit(l, false);
        if (!confirmed) break;
        if (!steps.store(*confirmed)) {
            out.storeFailed = true;
            break;
        }
        ++out.stored;
        // Must follow the store, since lastStoredLine() refers to the line just written and the
        // entry ties the job order to it. Buffering earlier would record job orders whose line was
        // cancelled or failed.
        BufferJobOrder(buffer, r, steps.lastStoredLine(), r.decimal(S("CM_QTA_RICHIESTA")), party, article);
    }
    return out;
}

void BufferJobOrder(JobOrderBuffer& buffer, const db::Row& r, int line, const Decimal& quantity,
                    const QString& party, const QString& article) {
    JobOrderEntry e;
    e.documentLine = line;
    e.cmNumero = r.text(S("CM_NUMERO"));
    e.cmData = r.dateTime(S("CM_DATA"));
    e.cmPriorita = static_cast<int>(r.integer(S("CM_PRIORITA")));
    e.quantity = quantity;
    e.orderType = r.text(S("CM_TIPOORD"));
    e.orderNumber = r.text(S("CM_NUMORD"));
    e.orderLine = static_cast<int>(r.integer(S("CM_RIGORD")));
    e.orderDate = r.dateTime(S("CM_DATAORD"));
    e.cClifor = party;
    e.codArt = article;
    // By now the document line is already stored and stays there; a refusal is only reported, and
    // TakeJobOrders goes on with the next job order.
    if (!buffer.Add(e))
        Messages::error(S("Errore in memorizzazione commessa !la commessa non verra' chiusa    !"));
}

} // namespace quarvo
