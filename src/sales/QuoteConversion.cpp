#include "sales/QuoteConversion.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/Lookups.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/db/Transaction.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentValues.h"
#include "documents/NewLineDefaults.h"
#include "documents/StagedDocuments.h"
#include "orders/SourcedOrder.h"

#include <algorithm>
#include <map>

namespace quarvo {

using docvalue::S;

namespace {

using sourcedoc::HeadKey;
using sourcedoc::HeadKeySql;
using sourcedoc::Quotes;

const char* const NotGeneratedHeading = "Ordine cliente non generato: ";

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

QString QuoteOrderRefusal(DataModule& dm, const QuoteKey& quote) {
    return sourcedoc::Refusal(
        dm, Quotes, quote,
        {"Preventivo non confermato: stamparlo e confermarne la stampa prima di generare l'ordine !",
         "Preventivo non trovato !", sourcedoc::QuoteClaim.closed});
}

std::vector<QuoteOrderType> QuoteOrderTypes(DataModule& dm) {
    std::vector<QuoteOrderType> out;
    for (auto& [code, description] : sourcedoc::OrderTypes(dm, "C"))
        out.push_back({code, description});
    return out;
}

QString StageQuoteLines(DataModule& dm, int transNum, const QuoteKey& quote) {
    // Only quotes of the type "PRV" are staged; quotes consume nothing, so the whole quantity.
    if (!sourcedoc::StageLines(dm, Quotes, transNum, quote, S("PRV"), true))
        return S("Errore in creazione spazio di appoggio !");
    return {};
}

std::vector<db::Row> StagedQuoteRows(DataModule& dm, int transNum, const QString& sortColumn) {
    return sourcedoc::StagedRows(dm, Quotes, transNum, sortColumn, true);
}

QString SaveStagedQuoteChoices(DataModule& dm, int transNum, const QuoteKey& quote,
                               const std::vector<StagedQuoteChoice>& choices, int* refusedRow) {
    if (refusedRow) *refusedRow = -1;
    std::map<int, Decimal> quoted;
    try {
        db::Params params{transNum};
        const db::Params key = HeadKey(quote);
        params.insert(params.end(), key.begin(), key.end());
        for (const db::Row& r : dm.ReadRows(
                 S("select PROGRESSIVO, QTARICH from FDOCAP where TRANSNUM = ? and ") + HeadKeySql, params))
            quoted[static_cast<int>(r.integer(S("PROGRESSIVO")))] = r.decimal(S("QTARICH"));
    } catch (const db::DbError& e) {
        return S("Errore in aggiornamento :") + e.message();
    }
    bool any = false;
    for (size_t i = 0; i < choices.size(); ++i) {
        const StagedQuoteChoice& c = choices[i];
        if (!c.selected) continue;
        any = true;
        const Decimal limit = quoted[c.progressivo];
        // A row kept at its quoted quantity goes as it is, 0 included (an assembly's header line
        // or a descriptive one); only a quantity the operator changed is checked.
        if (c.quantity == limit) continue;
        if (c.quantity <= Decimal() || c.quantity > limit) {
            if (refusedRow) *refusedRow = static_cast<int>(i);
            return S("Qta.: la quantita' deve essere maggiore di zero e non superiore a quella del "
                     "preventivo (") +
                   limit.toString() + S(") !");
        }
    }
    if (!any) return S("Nessuna riga selezionata: selezionare almeno una riga del preventivo !");
    return sourcedoc::WriteChoices(dm, transNum, quote, choices);
}

QString CustomerAlternativeDestination(DataModule& dm, const QString& customer) {
    const auto row = dm.ReadOne(S("select CODDEST from FANAC where C_CLIFOR = ?"), {customer});
    return row ? row->text(S("CODDEST")).trimmed() : QString();
}

QuoteOrderResult GenerateOrderFromQuote(DataModule& dm, const QuoteKey& quote,
                                        const QuoteOrderRequest& request, int transNum) {
    QuoteOrderResult out;
    const auto failed = [&out](const QString& why) {
        return sourcedoc::NotGenerated(out, NotGeneratedHeading, why);
    };
    std::optional<db::Row> quoteHead;
    std::vector<db::Row> staged;
    std::map<int, db::Row> quoteLines;
    std::optional<records::TFTIPDOCRecord> type;
    QString destination;
    bool national = true;
    // The order carries the whole quote as quoted: every line ticked at its quoted quantity.
    bool wholeQuote = true;
    db::Params stagedKey{transNum};
    const db::Params key = HeadKey(quote);
    stagedKey.insert(stagedKey.end(), key.begin(), key.end());
    try {
        if (const QString refusal = QuoteOrderRefusal(dm, quote); !refusal.isEmpty()) return failed(refusal);
        type = GetTipoDoc(dm, request.orderType);
        quoteHead = dm.ReadOne(S("select * from FTPREVC where ") + HeadKeySql, key);
        for (const db::Row& r :
             dm.ReadRows(S("select * from FDOCAP where TRANSNUM = ? and ") + HeadKeySql +
                             S(" and DOCUMENTATA = 'N' and CARICATO = 0 order by PROGRESSIVO"),
                         stagedKey)) {
            if (r.text(S("SELEZIONA")).trimmed() != QLatin1String("S")) {
                wholeQuote = false;
                continue;
            }
            if (r.decimal(S("QTA")) != r.decimal(S("QTARICH"))) wholeQuote = false;
            staged.push_back(r);
        }
        for (const db::Row& l : dm.ReadRows(S("select * from FDPREVC where ") + HeadKeySql, key))
            quoteLines.emplace(static_cast<int>(l.integer(S("PROGRESSIVO"))), l);
        if (request.takeDestination) destination = CustomerAlternativeDestination(dm, quote.cliFor);
        if (type) national = IsNationalCliFor(dm, *type, quote.cliFor);
    } catch (const db::DbError& e) {
        return failed(e.message());
    }
    if (!type) return failed(S("FATAL: tipo ordine non codificato :") + request.orderType);
    if (!quoteHead) return failed(S("preventivo non trovato !"));
    const bool anyArticle = std::any_of(staged.begin(), staged.end(), [](const db::Row& r) {
        return !r.text(S("CODART")).trimmed().isEmpty() || r.decimal(S("QTA")) > Decimal();
    });
    if (!anyArticle) return failed(S("nessuna riga selezionata !"));
    if (staged.size() != quoteLines.size()) wholeQuote = false;

    const QDate orderDate = request.orderDate.isValid() ? request.orderDate : Clock::today();
    SourcedOrder order(dm);
    if (const QString why = order.Open(*type, quote.cliFor, S("Cliente errato")); !why.isEmpty())
        return failed(why);
    order.setField(S("D_DOCUMENTO"), orderDate);
    for (const char* column : CopiedHeadColumns) {
        const QVariant v = quoteHead->value(S(column));
        if (!v.isNull()) order.setField(S(column), v);
    }
    const QDate quoteRequested =
        quoteHead->isNull(S("DATARICHIESTA")) ? BlankDate() : quoteHead->date(S("DATARICHIESTA"));
    // The order is wanted by the date the quote asked. An order wanted by no date, or before its
    // own date, is one the order editor refuses to save: it is then wanted on its own date.
    const QDate requested =
        quoteRequested.isValid() && quoteRequested >= orderDate ? quoteRequested : orderDate;
    order.setField(S("DATARICHIESTA"), requested);
    order.setField(S("D_ORDINE"), quoteRequested);
    // The transport has not started: its date is the empty one, as the order editor keeps it for
    // an order that travels with no transport document.
    order.setField(S("D_INIZIOTRAS"), BlankDate());
    order.setField(S("H_INIZIOTRAS"), S("00"));
    order.setField(S("M_INIZIOTRAS"), S("00"));
    order.setField(S("VS_RIFERIMENTO"), quote.number);
    order.setField(S("L_DESTINAZIONE"), destination);
    order.setField(S("N_COLLI"), 1);

    const bool agents = !docvalue::is(type->Gest_age, "N") && Settings().SwAgenti;
    for (const db::Row& r : staged) {
        const int progressivo = static_cast<int>(r.integer(S("PROGRESSIVO")));
        const auto source = quoteLines.find(progressivo);
        // The quote line itself (its agents, extended description), with the quantity chosen.
        DocumentLine line = LineFromRow(source != quoteLines.end() ? source->second : r);
        const bool article = !r.text(S("CODART")).trimmed().isEmpty() || r.decimal(S("QTA")) > Decimal();
        line.ConDataConsegna = true;
        line.DataConsegna = requested;
        if (article) {
            line.IsArticolo = true;
            const Decimal chosen = r.decimal(S("QTA"));
            // A lowered quantity is priced again; an untouched one keeps the quoted amount.
            if (chosen != r.decimal(S("QTARICH"))) {
                const StorablePrice priced =
                    StagedRowAmount(dm, chosen, line.ListNetto, line.Sconto1, line.Sconto2, line.Sconto3);
                if (!priced.refusal.isEmpty())
                    return failed(
                        S("riga %1 del preventivo %2 del %3: ")
                            .arg(QString::number(progressivo), quote.number.trimmed(), DateText(quote.date)) +
                        priced.refusal);
                line.Importo = priced.price.amount;
            }
            line.Qta = chosen;
        }
        if (!agents) ClearLineAgents(line.Agenti);
        try {
            line.Contropartita = sourcedoc::OrderLineCounterAccount(dm, *type, national, line);
        } catch (const db::DbError& e) {
            return failed(e.message());
        }
        LineValues values;
        SetSourceOrder(values, quote.tipo, quote.number, quote.date.startOfDay(), progressivo);
        SetLineColumn(values, S("TRANSNUM"), quote.number);
        SetLineColumn(values, S("MOVITRANS"), docvalue::dec(Decimal(transNum)));
        if (const QString why = order.AddLine(progressivo, line, values); !why.isEmpty()) return failed(why);
        ++out.lines;
    }
    // The quote's totals when the order is the whole quote as quoted. Of a part of it, the
    // quote's totals would misstate the order: its taxable total is then its lines' (as the
    // order editor keeps it, set by AddLine) and its document total is left to the order editor.
    if (wholeQuote)
        for (const char* total : {"TOT_IMPONIBILE", "TOT_DOCUMENTO"})
            if (!quoteHead->isNull(S(total))) order.setField(S(total), quoteHead->value(S(total)));
    // The order, the quote's closing (head and every line) and the staging mark, in one commit.
    const QString stored =
        sourcedoc::StoreOrder(dm, Quotes, &order, transNum, quote, sourcedoc::QuoteClaim, out.order);
    return sourcedoc::AfterStore(out, NotGeneratedHeading, stored);
}

} // namespace quarvo
