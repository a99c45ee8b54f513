/*
 * Turns a customer quote into a customer order, using FDOCAP as the working area for the
 * operator's choice. The calls share one transNum and follow an order: StageQuoteLines fills the
 * area, StagedQuoteRows reads it for display, SaveStagedQuoteChoices stores ticks and quantities,
 * and GenerateOrderFromQuote builds the order from the ticked rows. In a staged row QTARICH is the
 * quoted quantity and QTA the chosen one. The order is saved before the quote is closed, in
 * separate transactions, so a failed closing is answered by moving the new order into the archive.
 */
#include "purchasing/QuoteConversion.h"

#include "app/data/ArchiveCopy.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentValues.h"
#include "documents/StagedDocuments.h"
#include "orders/OrderSave.h"
#include "orders/OrderSession.h"

#include <algorithm>
#include <map>

namespace quarvo {

using docvalue::dec;
using docvalue::S;

namespace {

// The placeholders are bound by position: customer, type, date, number. headKey and the parameter
// lists written out below follow this order, with transNum in front where the statement asks for
// it first.
const QString HeadKeySql =
    QStringLiteral("C_CLIFOR = ? and TIPO = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

db::Params headKey(const QuoteKey& k) {
    return {k.cliFor, k.tipo, k.date, k.number};
}

// The head columns the order takes from its quote as they are.
const char* const CopiedHeadColumns[] = {
    "CO_PAGAMENTO", "BANCA_APPOGGIO", "BANCA_AGENZIA", "BANCA_AGENZIA_CODICE", "BANCA_ABI_CAB",
    "BANCA_IBAN",   "BANCA_CIN",      "BANCA_SWIFT",   "BANCA_CODICE_ISO",     "NAZIONALITA",
    "RIF_BANCA",    "A_MEZZO",        "PORTO",         "ASPETTOBENI",          "C_AGENTE",
    "C_VETTORE",    "SCONTO",         "SPESE_NOIVA",   "DSPESE_NOIVA",         "SPESE_IVA",
    "PSPESE_IVA",   "BOLLI",          "DBOLLI",        "SPESE_TRASPORTO",      "VALUTA",
    "NOTA1",        "NOTA2",          "VOLUME",        "BANCA_N_CC",           "BANCA_COD_BBAN",
    "PESO_NETTO",   "PESO_IMBALLO"};

} // namespace

// Gives the reason a quote cannot become an order, or an empty text when it can. Database errors
// are not caught here; GenerateOrderFromQuote makes the call inside its own try block.
QString QuoteOrderRefusal(DataModule& dm, const QuoteKey& quote) {
    if (quote.number.trimmed().startsWith(QLatin1String("FSV")))
        return S("Preventivo non confermato: stamparlo e confermarne la stampa prima di generare l'ordine !");
    const auto head = dm.ReadOne(S("select DOCUMENTATA from FTPREVC where ") + HeadKeySql, headKey(quote));
    if (!head) return S("Preventivo non trovato !");
    // Anything other than "N" counts as closed, a blank mark included.
    if (head->text(S("DOCUMENTATA")).trimmed() != QLatin1String("N"))
        return S("Preventivo gia' chiuso: l'ordine e' gia' stato generato !");
    return {};
}

std::vector<QuoteOrderType> QuoteOrderTypes(DataModule& dm) {
    std::vector<QuoteOrderType> out;
    for (const db::Row& r : dm.ReadRows(S("select CODICE, DESCRIZIONE from FTIPDOC where CF = 'C' and "
                                          "ORDINE = 'S' order by CODICE")))
        out.push_back({r.text(S("CODICE")).trimmed(), r.text(S("DESCRIZIONE")).trimmed()});
    return out;
}

// Reads and stages the open lines in one transaction, so a failure part way leaves no half-filled
// area. A quote of a type other than "PRV" matches no line, and the result is then an empty text
// with nothing staged.
QString StageQuoteLines(DataModule& dm, int transNum, const QuoteKey& quote) {
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) throw db::DbError(scope.error());
        // Only quotes of the type "PRV" are staged; quotes consume nothing, so the whole quantity.
        const std::vector<db::Row> lines = scope.db().query(
            scope.tx(),
            S("select * from FDPREVC where TIPO = 'PRV' and TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? "
              "and "
              "D_DOCUMENTO = ? and DOCUMENTATA = 'N' and N_DOCUMENTO not starting with 'FSV' order by "
              "PROGRESSIVO"),
            {quote.tipo, quote.cliFor, quote.number, quote.date});
        // With QTA 10 and QTACONS 0 the row is offered for 10.
        for (const db::Row& line : lines)
            StageOrderRow(scope.db(), scope.tx(), transNum, line.text(S("TIPO")).trimmed(), line,
                          line.text(S("CODART")).trimmed(), S("N"),
                          line.decimal(S("QTA")) - line.decimal(S("QTACONS")));
        // commit reports failure as text; throwing it sends it down the same path as a failed
        // statement.
        if (const QString err = scope.commit(); !err.isEmpty()) throw db::DbError(err);
    } catch (const db::DbError&) {
        return S("Errore in creazione spazio di appoggio !");
    }
    return {};
}

// The sort column is matched against known names and never put into the SQL itself, so an unknown
// name falls back to line order. PROGRESSIVO as the second key keeps rows with equal values in the
// quote's order.
std::vector<db::Row> StagedQuoteRows(DataModule& dm, int transNum, const QString& sortColumn) {
    QString order = S("s.PROGRESSIVO");
    if (sortColumn == QLatin1String("DATACONSEGNA"))
        order = S("l.DATACONSEGNA, s.PROGRESSIVO");
    else if (sortColumn == QLatin1String("VS_RIFERIMENTO"))
        order = S("h.VS_RIFERIMENTO, s.PROGRESSIVO");
    else if (sortColumn == QLatin1String("CODART"))
        order = S("s.CODART, s.PROGRESSIVO");
    else if (sortColumn == QLatin1String("SELEZIONA"))
        order = S("s.SELEZIONA desc, s.PROGRESSIVO");
    // The head is joined on DOCUMENTATA too, so the rows disappear from the list once the quote's
    // head is closed. Customer and type are left joins: a missing name does not hide a row. Rows
    // with neither an article code nor a quantity are left out here, but GenerateOrderFromQuote
    // reads FDOCAP directly and still copies them when they are ticked.
    return dm.ReadRows(
        S("select s.*, l.DATACONSEGNA, h.NOTA1, h.VS_RIFERIMENTO, c.RAGIONESOCIALE, t.DESCRIZIONE as "
          "TIPODESCR "
          "from FDOCAP s "
          "join FTPREVC h on h.TIPO = s.TIPO and h.C_CLIFOR = s.C_CLIFOR and h.D_DOCUMENTO = s.D_DOCUMENTO "
          "and "
          "h.N_DOCUMENTO = s.N_DOCUMENTO and h.DOCUMENTATA = s.DOCUMENTATA "
          "join FDPREVC l on l.TIPO = s.TIPO and l.C_CLIFOR = s.C_CLIFOR and l.D_DOCUMENTO = s.D_DOCUMENTO "
          "and "
          "l.N_DOCUMENTO = s.N_DOCUMENTO and l.PROGRESSIVO = s.PROGRESSIVO "
          "left join FANAC c on c.C_CLIFOR = s.C_CLIFOR left join FTIPDOC t on t.CODICE = s.TIPO "
          "where s.TRANSNUM = ? and s.DOCUMENTATA = 'N' and s.CARICATO = 0 and "
          "((s.CODART is not null and s.CODART > ' ') or s.QTA > 0) order by ") +
            order,
        {transNum});
}

// Checks the ticked choices first and writes afterwards, so a refusal leaves FDOCAP as it was.
// refusedRow receives the index within choices, not the PROGRESSIVO, and stays at -1 when the
// error belongs to no single row.
QString SaveStagedQuoteChoices(DataModule& dm, int transNum, const QuoteKey& quote,
                               const std::vector<StagedQuoteChoice>& choices, int* refusedRow) {
    if (refusedRow) *refusedRow = -1;
    // The limit comes from QTARICH because QTA is overwritten by each save: a row quoted for 10
    // and lowered to 4 can still be raised to 10 later.
    std::map<int, Decimal> quoted;
    try {
        for (const db::Row& r :
             dm.ReadRows(S("select PROGRESSIVO, QTARICH from FDOCAP where TRANSNUM = ? and ") + HeadKeySql,
                         {transNum, quote.cliFor, quote.tipo, quote.date, quote.number}))
            quoted[static_cast<int>(r.integer(S("PROGRESSIVO")))] = r.decimal(S("QTARICH"));
    } catch (const db::DbError& e) {
        return S("Errore in aggiornamento :") + e.message();
    }
    bool any = false;
    for (size_t i = 0; i < choices.size(); ++i) {
        const StagedQuoteChoice& c = choices[i];
        // Unticked rows are not checked, yet they are written below with whatever quantity they
        // hold.
        if (!c.selected) continue;
        any = true;
        // A PROGRESSIVO that is not staged yields a limit of zero, so the test below refuses it
        // whatever its quantity.
        const Decimal limit = quoted[c.progressivo];
        // With 10 quoted, 0 and 10.5 are refused while 10 passes.
        if (c.quantity <= Decimal() || c.quantity > limit) {
            if (refusedRow) *refusedRow = static_cast<int>(i);
            return S("Qta.: la quantita' deve essere maggiore di zero e non superiore a quella del "
                     "preventivo (") +
                   limit.toString() + S(") !");
        }
    }
    if (!any) return S("Nessuna riga selezionata: selezionare almeno una riga del preventivo !");
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) throw db::DbError(scope.error());
        // Unticked rows are written as well; otherwise a tick from an earlier save would remain
        // and its line would enter the order.
        for (const StagedQuoteChoice& c : choices)
            scope.db().execute(
                scope.tx(),
                S("update FDOCAP set QTA = ?, SELEZIONA = ? where TRANSNUM = ? and TIPO = ? and "
                  "C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? and DOCUMENTATA = 'N' and "
                  "PROGRESSIVO = ?"),
                {dec(c.quantity), c.selected ? S("S") : S("N"), transNum, quote.tipo, quote.cliFor,
                 quote.date, quote.number, c.progressivo});
        if (const QString err = scope.commit(); !err.isEmpty()) throw db::DbError(err);
    } catch (const db::DbError& e) {
        return S("Errore in aggiornamento :") + e.message();
    }
    return {};
}

// Empty both for an unknown customer and for one without a destination code.
QString CustomerAlternativeDestination(DataModule& dm, const QString& customer) {
    const auto row = dm.ReadOne(S("select CODDEST from FANAC where C_CLIFOR = ?"), {customer});
    return row ? row->text(S("CODDEST")).trimmed() : QString();
}

// Works in three stages: read and check everything, build and save the order through an
// OrderSession, then close the quote and mark the staged rows. Failures leave through `failed`,
// which puts the reason in the message; once the session is open, it must be closed before
// returning.
QuoteOrderResult GenerateOrderFromQuote(DataModule& dm, const QuoteKey& quote,
                                        const QuoteOrderRequest& request, int transNum) {
    QuoteOrderResult out;
    const auto failed = [&out](const QString& why) {
        out.ok = false;
        out.message = S("Ordine cliente non generato: ") + why;
        return out;
    };
    std::optional<db::Row> quoteHead;
    std::vector<db::Row> staged;
    std::map<int, db::Row> quoteLines;
    std::optional<records::TFTIPDOCRecord> type;
    QString destination;
    // The reads come before the order session is opened, so a failure among them leaves nothing to
    // undo.
    try {
        if (const QString refusal = QuoteOrderRefusal(dm, quote); !refusal.isEmpty()) return failed(refusal);
        type = GetTipoDoc(dm, request.orderType);
        quoteHead = dm.ReadOne(S("select * from FTPREVC where ") + HeadKeySql, headKey(quote));
        // CARICATO = 0 keeps out rows that an earlier generation has already put into an order.
        staged = dm.ReadRows(S("select * from FDOCAP where TRANSNUM = ? and ") + HeadKeySql +
                                 S(" and DOCUMENTATA = 'N' and CARICATO = 0 and SELEZIONA = 'S' order by "
                                   "PROGRESSIVO"),
                             {transNum, quote.cliFor, quote.tipo, quote.date, quote.number});
        for (const db::Row& l : dm.ReadRows(S("select * from FDPREVC where ") + HeadKeySql, headKey(quote)))
            quoteLines.emplace(static_cast<int>(l.integer(S("PROGRESSIVO"))), l);
        if (request.takeDestination) destination = CustomerAlternativeDestination(dm, quote.cliFor);
    } catch (const db::DbError& e) {
        return failed(e.message());
    }
    if (!type) return failed(S("FATAL: tipo ordine non codificato :") + request.orderType);
    if (!quoteHead) return failed(S("preventivo non trovato !"));
    // Descriptive rows alone do not make an order: at least one ticked row needs an article code
    // or a quantity. An empty selection is refused here as well.
    const bool anyArticle = std::any_of(staged.begin(), staged.end(), [](const db::Row& r) {
        return !r.text(S("CODART")).trimmed().isEmpty() || r.decimal(S("QTA")) > Decimal();
    });
    if (!anyArticle) return failed(S("nessuna riga selezionata !"));

    const QDate orderDate = request.orderDate.isValid() ? request.orderDate : Clock::today();
    OrderSession order(dm);
    if (!order.StartNew(*type)) return failed(S("l'ordine non puo' essere aperto !"));
    order.setField(S("C_CLIFOR"), quote.cliFor);
    // The customer is settled before the quote's columns are copied, so that the terms agreed in
    // the quote replace any the customer check has put in the head.
    if (!order.PartyChanged()) {
        order.Close();
        return failed(S("Cliente errato"));
    }
    order.setField(S("D_DOCUMENTO"), orderDate);
    for (const char* column : CopiedHeadColumns) {
        const QVariant v = quoteHead->value(S(column));
        // A null column in the quote leaves the order's own value in place.
        if (!v.isNull()) order.setField(S(column), v);
    }
    const QDate quoteRequested = quoteHead->date(S("DATARICHIESTA"));
    // The order is wanted by the date the quote asked, unless that is before the order itself.
    const QDate requested =
        quoteRequested.isValid() && quoteRequested >= orderDate ? quoteRequested : orderDate;
    // For an order dated 10 March, a quote asking for 20 March gives 20 March, and one asking for
    // 1 March gives 10 March. D_ORDINE below takes the quote's date unadjusted, so 1 March in the
    // second case.
    order.setField(S("DATARICHIESTA"), requested);
    if (quoteRequested.isValid()) order.setField(S("D_ORDINE"), quoteRequested);
    order.setField(S("VS_RIFERIMENTO"), quote.number);
    order.setField(S("L_DESTINAZIONE"), destination);

    for (const db::Row& r : staged) {
        const int progressivo = static_cast<int>(r.integer(S("PROGRESSIVO")));
        // If the quote line is no longer found, the staged row itself serves as the source.
        const auto source = quoteLines.find(progressivo);
        // The quote line itself (its agents, extended description), with the quantity chosen.
        DocumentLine line = LineFromRow(source != quoteLines.end() ? source->second : r);
        // The same test as for the selection above; a descriptive row skips this block and keeps
        // what LineFromRow read.
        const bool article = !r.text(S("CODART")).trimmed().isEmpty() || r.decimal(S("QTA")) > Decimal();
        if (article) {
            line.IsArticolo = true;
            line.ConDataConsegna = true;
            line.DataConsegna = requested;
            // Quoted for 10 and chosen for 4, the amount is worked out again for 4 from the line's
            // net price and three discounts. Chosen for 10, Importo stays as quoted, even where it
            // differs from that calculation.
            const Decimal chosen = r.decimal(S("QTA"));
            // A lowered quantity is priced again; an untouched one keeps the quoted amount.
            if (chosen != r.decimal(S("QTARICH")))
                line.Importo =
                    StagedRowAmount(dm, chosen, line.ListNetto, line.Sconto1, line.Sconto2, line.Sconto3);
            line.Qta = chosen;
        }
        // These values tie the order line to its quote line: type, number and date of the quote,
        // and in RIGORD the line's PROGRESSIVO.
        const LineValues values{{S("TIPORD"), quote.tipo},
                                {S("NUMORD"), quote.number},
                                {S("DATAORD"), quote.date.startOfDay()},
                                {S("RIGORD"), progressivo},
                                {S("DA_DOCUMENTO"), quote.date},
                                {S("NU_DOCUMENTO"), quote.number}};
        if (!order.AppendSourcedLine(line, values)) {
            // The message and the provisional number are taken before Close; the number is still
            // needed afterwards to drop what was stored under it.
            const QString why = Messages::lastText();
            const QString provisional = order.startNumber();
            order.Close();
            DropProvisionalOrder(dm, type->CODICE.trimmed(), quote.cliFor, provisional);
            return failed(S("riga ") + QString::number(progressivo) + S(": ") + why);
        }
        ++out.lines;
    }
    // Read before the save, because a failed save has to be cleaned up under the provisional
    // number, not the definitive one.
    const QString provisional = order.startNumber();
    const DocumentSaveResult saved = SaveOrder(order, OrderSaveOptions{}, DocumentOutputHooks{});
    if (saved.outcome != DocumentSaveResult::Outcome::Saved) {
        order.Close();
        DropProvisionalOrder(dm, type->CODICE.trimmed(), quote.cliFor, provisional);
        return failed(SaveFailureText(saved));
    }
    // The key is copied while the session is still open. The caller receives it on success, and
    // the handler below needs it to archive the order if the quote cannot be closed.
    out.order = {order.field(S("TIPO")), order.field(S("DOCUMENTATA")), order.field(S("C_CLIFOR")),
                 order.docNumber(), order.head().date(S("D_DOCUMENTO"))};
    order.Close();

    // The quote closed only now that its order is stored; its open state read again under lock.
    QString failure = S("Errore chiusura Preventivo Testata:");
    // `failure` names the step in progress, so the handler can say whether the head or the later
    // updates refused.
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) throw db::DbError(scope.error());
        // The new mark comes first and the key after it, matching the placeholders of both updates
        // that use this list.
        db::Params p{S("S")};
        const db::Params key = headKey(quote);
        p.insert(p.end(), key.begin(), key.end());
        // Test and change are one statement: if the quote was closed in the meantime, no row
        // matches, the count is 0 and the throw leaves before the commit.
        if (scope.db().execute(scope.tx(),
                               S("update FTPREVC set DOCUMENTATA = ? where ") + HeadKeySql +
                                   S(" and DOCUMENTATA = 'N'"),
                               p) != 1)
            throw db::DbError(S("il preventivo non e' piu' aperto"));
        failure = S("Errore chiusura Preventivo Dettagli:");
        // Closes the quote's open lines whether they were ticked or not, so what was left out of
        // this order cannot be ordered from the quote later. The count is not tested, since the
        // head's update has already settled that the quote was open.
        scope.db().execute(
            scope.tx(),
            S("update FDPREVC set DOCUMENTATA = ? where ") + HeadKeySql + S(" and DOCUMENTATA = 'N'"), p);
        // Marks the ticked rows as loaded, which removes them from StagedQuoteRows and from the
        // selection read at the start of a generation.
        scope.db().execute(scope.tx(),
                           S("update FDOCAP set CARICATO = 1 where TRANSNUM = ? and SELEZIONA = 'S' and ") +
                               HeadKeySql,
                           {transNum, quote.cliFor, quote.tipo, quote.date, quote.number});
        if (const QString err = scope.commit(); !err.isEmpty()) throw db::DbError(err);
    } catch (const db::DbError& e) {
        // The order goes again: it must not stand beside an open quote.
        (void)ArchiveDocument(dm, ArchiveKind::Orders, out.order.number, out.order.documentata,
                              out.order.cliFor, out.order.tipo, out.order.date);
        // The key and line count are cleared so that the caller does not open or announce an order
        // that has just been withdrawn.
        out.order = {};
        out.lines = 0;
        return failed(failure + e.message());
    }
    // Set after the second commit, so ok means that the order is stored and the quote closed.
    out.ok = true;
    return out;
}

} // namespace quarvo
