/*
 * Divides a supplier's load among the clients its articles are assigned to, giving each client a
 * delivery note and each open note an invoice. GenerateClientDdts works client by client, with one
 * transaction holding the note, its edit and the FTRANSIM row that ties the note to the load.
 * GenerateClientInvoices starts from those rows and makes its invoices in a single transaction.
 * The Build methods write inside the transaction their caller opened and leave commit and rollback
 * to it; they also need ddtType_ or invoiceType_ filled by ReadRunType beforehand. Articles and
 * VAT rates are cached in the object, so checks and documents work from the same figures.
 */
#include "documents/TransitGoodsImport.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "documents/DocumentLineRow.h"
#include "documents/IssuedDocuments.h"
#include "documents/NewLineDefaults.h"
#include "documents/TransitGoodsRows.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"
#include "partners/VatExemptions.h"
#include "warehouse/StockPosting.h"

#include <utility>

namespace quarvo {

namespace {

using transitrows::Columns;
using transitrows::InsertRow;

QDate unsetDate() {
    return transitrows::UnsetDate();
}

// The order is type, supplier, date, number, and LoadLinkWhere and the other queries using these
// values have their placeholders in that same order. DeletePurchaseInvoice has a second key with
// number before date, so the two cannot be swapped.
db::Params loadParams(const LoadingKey& load) {
    return {load.tipo.trimmed(), load.cliFor.trimmed(), load.date, load.number.trimmed()};
}

const QString LoadLinkWhere = S(" where TIPOCAR = ? and C_FORNITORE = ? and D_CARICO = ? and N_CARICO = ?");

qint64 execute(DataModule& dm, const QString& sql, const db::Params& params) {
    return transitrows::Execute(dm, sql, params);
}

// `extra` is appended after the four load conditions, so its values must come in `extraParams` in
// the order of its own placeholders. A failed read is shown and answers false, which means that
// false alone does not prove the load has no links.
bool linkExists(DataModule& dm, const LoadingKey& load, const QString& extra, const QString& errorText,
                const db::Params& extraParams = {}) {
    db::Params params = loadParams(load);
    params.insert(params.end(), extraParams.begin(), extraParams.end());
    try {
        return dm.ReadOne(S("select first 1 C_CLIENTE from FTRANSIM") + LoadLinkWhere + extra, params)
            .has_value();
    } catch (const db::DbError& e) {
        Messages::error(errorText + e.message());
        return false;
    }
}

} // namespace

// ---- lists ----

db::SqlFragment TransitLoadsQuery(const QString& supplier, const QDate& from, const QDate& to) {
    // Both ends of the date range are included. FANAF is joined by equality, so a load whose
    // supplier has no FANAF row does not appear in the list.
    db::SqlFragment q;
    q.add(S("select FTEST.*, FANAF.RAGIONESOCIALE from FTEST, FANAF where FTEST.TIPO = ? and "
            "FTEST.D_DOCUMENTO between ? and ? and FANAF.C_CLIFOR = FTEST.C_CLIFOR"),
          {transit::LoadType, from, to});
    // A supplier of blanks counts as no filter, and the loads of all suppliers are listed.
    if (!supplier.trimmed().isEmpty()) q.add(S(" and FTEST.C_CLIFOR = ?"), {supplier.trimmed()});
    q.add(S(" order by FTEST.C_CLIFOR, FTEST.D_DOCUMENTO"));
    return q;
}

db::SqlFragment ClientDdtLinksQuery(const LoadingKey& load, bool invoicedOnly) {
    db::SqlFragment q;
    // The left join keeps a link whose client is no longer in FANAC; its RAGIONESOCIALE is then
    // null.
    q.add(
        S("select L.C_CLIENTE, L.TIPO, L.D_DOCUMENTO, L.N_DOCUMENTO, L.DOCUMENTATA, L.TIPOFATT, L.D_FATTURA, "
          "L.N_FATTURA, C.RAGIONESOCIALE from FTRANSIM L left join FANAC C on C.C_CLIFOR = L.C_CLIENTE "
          "where L.TIPOCAR = ? and L.C_FORNITORE = ? and L.D_CARICO = ? and L.N_CARICO = ?"),
        loadParams(load));
    if (invoicedOnly) q.add(S(" and L.DOCUMENTATA = 'S'"));
    q.add(S(" order by L.TIPOCAR, L.C_FORNITORE, L.D_CARICO, L.N_CARICO, L.C_CLIENTE"));
    return q;
}

bool LoadHasClientDdts(DataModule& dm, const LoadingKey& load) {
    return linkExists(dm, load, QString(), S("Errore in apertura archivio:"));
}

bool LoadHasClientInvoices(DataModule& dm, const LoadingKey& load) {
    return linkExists(dm, load, S(" and DOCUMENTATA = 'S'"), S("Errore in apertura archivio FTRANSIM:"));
}

// Returns the refusal or error text, otherwise the result of the commit. The links are checked
// twice: first without a transaction, for a quick refusal, then inside it, where the answer
// decides. The second check also covers a first read that failed, since LoadHasClientDdts answers
// false in that case.
QString DeletePurchaseInvoice(DataModule& dm, const LoadingKey& load) {
    if (LoadHasClientDdts(dm, load))
        return S("Operazione non possibile : esistono DDT a Cliente per il carico selezionato");
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    // Number stands before date here, unlike in loadParams, to match the `where` shared by the two
    // deletes.
    const db::Params key = {load.tipo.trimmed(), load.cliFor.trimmed(), load.number.trimmed(), load.date};
    try {
        // The link rows are read again under this transaction: a delivery note made meanwhile
        // by another workstation keeps the load.
        if (scope.db().queryOne(scope.tx(), S("select first 1 C_CLIENTE from FTRANSIM") + LoadLinkWhere,
                                loadParams(load)))
            return S("Operazione non possibile : esistono DDT a Cliente per il carico selezionato");
        const QString where = S(" where TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ?");
        // Lines and head go under the same commit. An error in either delete returns before
        // scope.commit(), so a load is not left with a head and no lines.
        scope.db().execute(scope.tx(), S("delete from FDETT") + where, key);
        scope.db().execute(scope.tx(), S("delete from FTEST") + where, key);
    } catch (const db::DbError& e) {
        return S("Errore cancellazione Fattura d'acquisto:") + e.message();
    }
    return scope.commit();
}

// ---- the choice of lines ----

std::vector<ClientLoadLine> ClientLoadLines(DataModule& dm, const LoadingKey& load, const QString& client) {
    std::vector<ClientLoadLine> out;
    // The join through FCLIXART keeps just the load lines whose article is assigned to this
    // client. An article found on several load lines gives one entry per line, told apart by
    // PROGRESSIVO.
    const auto rows = dm.ReadRows(
        S("select FDETT.PROGRESSIVO, FDETT.CODART, FDETT.DESCART, FDETT.QTA from FCLIXART, FDETT where "
          "FCLIXART.CL_CLIENTE = ? and FCLIXART.CL_CODART = FDETT.CODART and FDETT.TIPO = ? and "
          "FDETT.C_CLIFOR = ? and FDETT.D_DOCUMENTO = ? and FDETT.N_DOCUMENTO = ? "
          "order by FCLIXART.CL_CODART, FDETT.PROGRESSIVO"),
        {client.trimmed(), load.tipo.trimmed(), load.cliFor.trimmed(), load.date, load.number.trimmed()});
    for (const db::Row& r : rows) {
        ClientLoadLine l;
        l.loadLine = static_cast<int>(r.integer(S("PROGRESSIVO")));
        l.codArt = r.text(S("CODART")).trimmed();
        l.descArt = r.text(S("DESCART")).trimmed();
        l.loaded = r.decimal(S("QTA"));
        // The whole loaded quantity is proposed. `loaded` stays beside it as the ceiling that
        // CheckClientLoadLines applies after the operator has changed `qty`.
        l.qty = l.loaded;
        out.push_back(std::move(l));
    }
    return out;
}

// Stops at the first bad line and returns its index with the message, so the caller can point at
// it; -1 means that no single line is to blame. With 12 loaded, a quantity of 12 passes, while
// 12.001 and 0 are refused. Lines not selected are skipped whatever their quantity, and an empty
// list is refused as having nothing selected. An empty message means the choice is good.
LineChoiceCheck CheckClientLoadLines(const std::vector<ClientLoadLine>& lines) {
    bool any = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ClientLoadLine& l = lines[i];
        if (!l.selected) continue;
        any = true;
        if (l.qty <= Decimal())
            return {S("Qta in DDT deve essere maggiore di zero per l'articolo ") + l.codArt + S(" !"),
                    static_cast<int>(i)};
        if (l.qty > l.loaded)
            return {S("Qta in DDT superiore alla quantità caricata (") + l.loaded.toString(3) +
                        S(") per l'articolo ") + l.codArt + S(" !"),
                    static_cast<int>(i)};
    }
    if (!any) return {S("Nessun dettaglio selezionato"), -1};
    return {};
}

// ---- the run ----

TransitGoodsImport::TransitGoodsImport(DataModule& dm, TransitImportPrompts prompts)
    : dm_(dm), prompts_(std::move(prompts)) {}

// A code is read from the archive once and then served from articles_. A code that is not found is
// stored too, with `exists` false and the other members at their defaults, so it is not looked up
// again. The price also stays as first read: clientLinesRefusal and BuildClientDdt therefore value
// a line alike even if the article changes between the two.
const TransitGoodsImport::ArticleInfo& TransitGoodsImport::article(const QString& code) {
    auto it = articles_.find(code);
    if (it != articles_.end()) return it->second;
    ArticleInfo a;
    if (const auto art = GetArticolo(dm_, code)) {
        a.exists = true;
        a.codArt = art->CODART.trimmed();
        a.descArt = art->DESCART.trimmed();
        a.unit = art->UMTEC.trimmed();
        a.codIva = art->COD_IVA.trimmed();
        a.produzPropria = art->PRODUZ_PROPRIA.trimmed();
        a.price = art->PZ_IMPONIBILE;
    }
    return articles_.emplace(code, a).first->second;
}

// The values are passed to one arg() call, which replaces the markers in a single pass. A percent
// sign inside a document number or an article code is then not taken for a marker, as it could be
// with chained calls.
QString TransitGoodsImport::clientLineName(const LoadingKey& load, const QString& client,
                                           const ClientLoadLine& line) {
    return S("DDT al cliente %1 dal carico %2 %3 del %4, riga %5 (articolo %6): ")
        .arg(client, load.tipo.trimmed(), load.number.trimmed(), DateText(load.date),
             QString::number(line.loadLine), line.codArt.trimmed());
}

// Tries the amount of each selected line exactly as BuildClientDdt will compute it, before a
// transaction is open or a number taken. Returns the first refusal with the line's name in front,
// or an empty string when all amounts can be stored.
QString TransitGoodsImport::clientLinesRefusal(const LoadingKey& load, const QString& client,
                                               const std::vector<ClientLoadLine>& lines) {
    const Decimal zero;
    for (const ClientLoadLine& l : lines) {
        if (!l.selected) continue;
        const StorablePrice priced =
            LoadingDocumentSession::LineAmount(dm_, l.qty, article(l.codArt).price, zero, zero, zero);
        if (!priced.refusal.isEmpty()) return clientLineName(load, client, l) + priced.refusal;
    }
    return {};
}

// A blank code gives zero, and so does a code that GetVatRate cannot find. That zero is cached
// like any other rate, so a missing code is looked up once.
Decimal TransitGoodsImport::vatRate(const QString& code) {
    if (code.trimmed().isEmpty()) return Decimal();
    auto it = rates_.find(code);
    if (it != rates_.end()) return it->second;
    Decimal rate;
    QString description;
    if (!GetVatRate(dm_, code.trimmed(), rate, description)) rate = Decimal();
    rates_.emplace(code, rate);
    return rate;
}

// The checks on the whole load come first and write nothing. Then each client is handled alone:
// `continue` leaves out that client and goes on to the next, while `break` ends the run for
// troubles not tied to one client's choice, such as numbering, writing or commit. Notes committed
// before a break stay, and `generated` counts them.
ClientDdtRun TransitGoodsImport::GenerateClientDdts(const LoadingKey& load, const QString& supplierName,
                                                    bool invoiceToo) {
    ClientDdtRun run;
    // This must come before the rest: each client opens and closes a transaction on the main
    // connection, and a commit or rollback here would otherwise end someone else's work.
    if (transitrows::RefuseOpenTransaction(dm_)) return run;
    const db::Params key = loadParams(load);
    // Every article of the load has an owner, named before anything is written.
    std::vector<db::Row> articles;
    try {
        articles = dm_.ReadRows(S("select CODART from FDETT") + S(" where TIPO = ? and C_CLIFOR = ? and "
                                                                  "D_DOCUMENTO = ? and N_DOCUMENTO = ? "
                                                                  "order by PROGRESSIVO"),
                                key);
    } catch (const db::DbError& e) {
        Messages::error(S("Errore in Apertura Archivio:") + e.message());
        return run;
    }
    for (const db::Row& a : articles) {
        const QString code = a.text(S("CODART")).trimmed();
        if (code.isEmpty()) continue; // a description line has no owner to find
        // Stays false when the read fails, so a database error also stops the run instead of
        // letting an unchecked article through.
        bool owned = false;
        try {
            owned = dm_.ReadOne(S("select first 1 CL_CLIENTE from FCLIXART where CL_CODART = ?"), {code})
                        .has_value();
        } catch (const db::DbError& e) {
            Messages::error(S("Errore apertura archivio Clienti per Articolo:") + e.message());
        }
        if (!owned) {
            Messages::error(S("Attenzione ! Non esiste nessun Cliente per l'articolo ") + code + S("! "));
            return run;
        }
    }
    // Fills ddtType_, whose NUME chooses the numbering and whose CAUSALE goes into the note and
    // its stock movements. An unknown type ends the run before the operator is asked for anything.
    if (!transitrows::ReadRunType(dm_, transit::ClientDdtType,
                                  S("FATAL:DDT di C/L effettuato a Cliente  non codificato !"), ddtType_))
        return run;
    QStringList clients;
    try {
        // Distinct, because a client may be assigned several articles of the load and must come up
        // once in the loop.
        for (const db::Row& r :
             dm_.ReadRows(S("select distinct CL_CLIENTE from FCLIXART where CL_CODART in (select CODART from "
                            "FDETT where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?) "
                            "order by CL_CLIENTE"),
                          key))
            clients << r.text(S("CL_CLIENTE")).trimmed();
    } catch (const db::DbError& e) {
        Messages::error(S("Errore in Apertura Archivio:") + e.message());
        return run;
    }
    const QDate proposed = Clock::today();
    // One date serves the notes of all clients in the run. Without a prompt today's date is taken;
    // a cancelled prompt returns with `started` not set, which tells the caller that no client was
    // tried.
    const std::optional<QDate> ddtDate = prompts_.askDdtDate ? prompts_.askDdtDate(proposed) : proposed;
    if (!ddtDate) return run;
    run.started = true;

    for (const QString& client : clients) {
        // A client who already has a note for this load is passed over, so a run that broke off
        // can be repeated. If the first of three clients was committed and the second failed, the
        // next run leaves the first alone and takes up the other two.
        if (linkExists(dm_, load, S(" and TIPO = ? and C_CLIENTE = ?"), S("Errore in apertura archivio:"),
                       {transit::ClientDdtType, client})) {
            run.stepOk = false;
            continue;
        }
        // The choice is made before the transaction: no numbering row waits on the operator.
        std::vector<ClientLoadLine> lines;
        try {
            lines = ClientLoadLines(dm_, load, client);
        } catch (const db::DbError& e) {
            // `lines` stays empty after a failed read, so unless the prompt adds to it,
            // CheckClientLoadLines refuses this client below and nothing is written.
            Messages::error(S("Errore in Apertura Archivio:") + e.message());
        }
        QString c = client;
        ClientLinesRequest request{load, supplierName, client,
                                   customers::GetRagioneSociale(dm_, c).value_or(QString())};
        // Refusing the choice drops this client alone. With no prompt set, the lines go on as
        // ClientLoadLines returned them.
        if (prompts_.selectLines && !prompts_.selectLines(request, lines)) {
            Messages::info(S(" DDT Annullata!! "));
            run.stepOk = false;
            continue;
        }
        if (const LineChoiceCheck check = CheckClientLoadLines(lines); !check.message.isEmpty()) {
            Messages::error(check.message);
            run.stepOk = false;
            continue;
        }
        // A line its delivery note cannot hold leaves the client's note for a later run.
        if (const QString refusal = clientLinesRefusal(load, client, lines); !refusal.isEmpty()) {
            Messages::error(refusal);
            run.stepOk = false;
            continue;
        }
        // Taken before BeginRun, so the rollbacks further down do not cover it. It links the lines
        // of the note with their stock movements.
        const int transNum = GetNextTransNum(dm_, prompts_.pause);
        if (transNum == -1) {
            Messages::error(S("ERRORE Lettura n. transazione Tab:") + LastXtrError());
            run.stepOk = false;
            break;
        }
        if (!transitrows::BeginRun(dm_)) {
            run.stepOk = false;
            break;
        }
        // Asked for after BeginRun, so that the number belongs to the same transaction as the note
        // it is given to.
        const auto number = GetDefinitiveNumDoc(dm_, ddtType_.NUME.trimmed(), prompts_.pause);
        if (!number) {
            Messages::error(transitrows::NumberingBusyText(ddtType_.NUME));
            dm_.RollbackDbTransaction();
            run.stepOk = false;
            break;
        }
        // The method only reports failure; the rollback is done here, as it is for the later
        // steps. Any write it had already made in the transaction goes with it.
        if (!BuildClientDdt(load, client, lines, *ddtDate, *number, transNum)) {
            Messages::error(S(" Errore Inserimento dati in DDT !!!!"));
            dm_.RollbackDbTransaction();
            run.stepOk = false;
            break;
        }
        // The note is written but not committed when the editor opens, so cancelling there can
        // still drop it whole. Without an editor the note counts as saved. NotCreated ends the
        // run, while Cancelled moves on to the next client.
        const EditOutcome edit = prompts_.editDdt
                                     ? prompts_.editDdt(transit::ClientDdtType, client, *number, *ddtDate)
                                     : EditOutcome::Saved;
        if (edit == EditOutcome::NotCreated) {
            Messages::error(S(" FdocMor non creata Create"));
            dm_.RollbackDbTransaction();
            run.stepOk = false;
            break;
        }
        if (edit == EditOutcome::Cancelled) {
            Messages::info(S(" DDT Annullata!! "));
            dm_.RollbackDbTransaction();
            run.stepOk = false;
            continue;
        }
        // The link is part of the delivery note: without it the note is not kept, so a run
        // repeated later makes the client's note once.
        try {
            // The row starts with DOCUMENTATA "N" and no invoice, the state GenerateClientInvoices
            // looks for and later fills in. The load key is trimmed as in loadParams, so the
            // searches by load find the row again.
            InsertRow(dm_, S("FTRANSIM"),
                      {{S("C_CLIENTE"), client},
                       {S("TIPO"), transit::ClientDdtType},
                       {S("D_DOCUMENTO"), *ddtDate},
                       {S("N_DOCUMENTO"), *number},
                       {S("DOCUMENTATA"), S("N")},
                       {S("TIPOFATT"), QString()},
                       {S("D_FATTURA"), unsetDate()},
                       {S("N_FATTURA"), QString()},
                       {S("TIPOCAR"), load.tipo.trimmed()},
                       {S("C_FORNITORE"), load.cliFor.trimmed()},
                       {S("D_CARICO"), load.date},
                       {S("N_CARICO"), load.number.trimmed()}});
        } catch (const db::DbError& e) {
            Messages::error(S("Errore registrazione collegamento DDT - carico:") + e.message());
            dm_.RollbackDbTransaction();
            run.stepOk = false;
            break;
        }
        if (const QString err = dm_.CommitDbTransaction(); !err.isEmpty()) {
            Messages::error(err);
            dm_.RollbackDbTransaction();
            run.stepOk = false;
            break;
        }
        ++run.generated;
        // Holds the outcome of the latest client, not of the whole run: if the first client
        // cancels and the second is committed, it ends true.
        run.stepOk = true;
    }
    if (run.stepOk && run.generated == 0) {
        Messages::info(S("Attenzione !! esistono gia DDT a Cliente per il carico selezionato"));
    } else if (run.stepOk && invoiceToo) {
        // Called after the loop, when no transaction is open, because GenerateClientInvoices
        // refuses to start inside one. It takes the links of the load still at "N", including
        // notes left from earlier runs.
        run.invoiced = GenerateClientInvoices(load);
    }
    return run;
}

// Builds the head, the lines and the totals in memory, then hands them to WriteDocumentTold in one
// go together with the stock to move. It needs the caller's transaction open and ddtType_ filled.
// False means a message was shown and the caller must roll back.
bool TransitGoodsImport::BuildClientDdt(const LoadingKey& load, const QString& client,
                                        const std::vector<ClientLoadLine>& lines, const QDate& ddtDate,
                                        const QString& ddtNumber, int transNum) {
    const records::TFANACRecord cust = customers::GetCliente(dm_, client).value_or(records::TFANACRecord{});
    const QString destination = transitrows::AskAlternativeDestination(cust);
    const auto payment = GetDescrPagamento(dm_, cust.PAGAMENTO.trimmed());
    // A bank transfer is paid to the firm's own bank as recorded at the client.
    const bool own = payment && payment->bankTransfer;
    const Decimal zero;
    DocumentHeadRow head =
        transitrows::PartnerHead(transit::ClientDdtType, client, ddtDate, ddtNumber, S("N"), cust, own);
    transitrows::AddShippingColumns(head, cust, destination, ddtType_.CAUSALE.trimmed(), ddtDate, ddtNumber);
    head.set(S("OPERATORE"), S(" "));
    // These columns are repeated on each line of the note. "N" marks the line as not yet invoiced,
    // the same value BuildClientInvoice requires when it reads the note back.
    Columns common{{S("DOCUMENTATA"), S("N")}};
    for (auto& c : transitrows::ShippedLineColumns(ddtNumber, transNum, ddtType_.CAUSALE.trimmed()))
        common.push_back(std::move(c));
    DocumentToWrite doc = transitrows::TransitDocument(std::move(head), std::move(common));
    doc.headError = S("Errore inserimento testata per Bolla Spedizione:");
    doc.lineError = S("Errore inserimento dettaglio per Bolla Spedizione");
    doc.lineReason = false;
    Decimal total;
    // One code per selected line, in the same order as doc.lines. Anything that skips or adds a
    // line must keep the two in step, or a movement would be matched to the wrong article.
    std::vector<QString> moved;
    for (const ClientLoadLine& l : lines) {
        if (!l.selected) continue;
        const ArticleInfo& a = article(l.codArt);
        moved.push_back(l.codArt);
        // Same arguments as in clientLinesRefusal, so a line accepted there is accepted here. The
        // check stays because the amount has to be storable whoever calls this method.
        const StorablePrice priced =
            LoadingDocumentSession::LineAmount(dm_, l.qty, a.price, zero, zero, zero);
        if (!priced.refusal.isEmpty()) {
            Messages::error(clientLineName(load, client, l) + priced.refusal);
            return false;
        }
        const Decimal& amount = priced.price.amount;
        DocumentLine line;
        line.CodArt = a.codArt;
        line.DescArt = a.descArt;
        line.DescrEstesa = a.descArt;
        line.UnMisura = a.unit;
        line.Qta = l.qty;
        line.ListNetto = a.price;
        line.CodIva = a.codIva;
        line.Iva = vatRate(a.codIva);
        line.Importo = amount;
        doc.lines.push_back({line, {}, {}, {}});
        total += amount;
    }
    // Both totals hold the plain sum of the amounts: lines of 10.50 and 4.25 give 14.75 in each.
    // The VAT rate is kept on the lines but not added here; the invoice works out the total with
    // VAT.
    doc.head.set(S("TOT_IMPONIBILE"), dec(total)).set(S("TOT_DOCUMENTO"), dec(total));
    // The article of each load line moves out, for the quantity chosen.
    return transitrows::WriteDocumentTold(
        dm_, doc,
        transitrows::ShippedStock{transNum, transit::ClientDdtType, ddtNumber, ddtDate, client,
                                  ddtType_.CAUSALE.trimmed(), prompts_.pause, moved});
}

// Unlike the notes, the invoices of a load stand or fall together: one number that cannot be had,
// one cancelled edit or one note changed meanwhile drops them all. Links already at "S" are
// skipped, so a load with nothing left to invoice still goes through to the commit.
bool TransitGoodsImport::GenerateClientInvoices(const LoadingKey& load) {
    if (transitrows::RefuseOpenTransaction(dm_)) return false;
    std::vector<db::Row> links;
    try {
        links =
            dm_.ReadRows(S("select C_CLIENTE, TIPO, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA from FTRANSIM") +
                             LoadLinkWhere + S(" order by C_CLIENTE, D_DOCUMENTO, N_DOCUMENTO"),
                         loadParams(load));
    } catch (const db::DbError& e) {
        Messages::error(S("Errore apertura Transito-importazione:") + e.message());
        return false;
    }
    if (links.empty()) {
        Messages::info(S(" Nessuna DDT a Cliente per il carico selezionato"));
        return false;
    }
    // The order matters: the type is read first, so an unknown type returns without having opened
    // a transaction. Once BeginRun has succeeded, the loop must leave by `break` and not by
    // `return`, so that CommitOrRollBack is reached.
    if (!transitrows::ReadRunType(dm_, transit::ClientInvoiceType, S("FATAL:tipo Fattura non codificato !"),
                                  invoiceType_) ||
        !transitrows::BeginRun(dm_))
        return false;
    bool ok = true;
    for (const db::Row& link : links) {
        if (link.text(S("DOCUMENTATA")).trimmed() != QLatin1String("N")) continue;
        const QString client = link.text(S("C_CLIENTE")).trimmed();
        const QString ddtType = link.text(S("TIPO")).trimmed();
        const QString ddtNumber = link.text(S("N_DOCUMENTO")).trimmed();
        // This is also the date of the invoice, in its head, in the editor and in D_FATTURA,
        // whatever day the run is made.
        const QDate ddtDate = link.date(S("D_DOCUMENTO"));
        const auto number = GetDefinitiveNumDoc(dm_, invoiceType_.NUME.trimmed(), prompts_.pause);
        if (!number) {
            Messages::error(transitrows::NumberingBusyText(invoiceType_.NUME));
            ok = false;
            break;
        }
        if (!BuildClientInvoice(client, ddtType, ddtDate, *number, ddtNumber)) {
            ok = false;
            break;
        }
        const EditOutcome edit =
            prompts_.editInvoice ? prompts_.editInvoice(transit::ClientInvoiceType, client, *number, ddtDate)
                                 : EditOutcome::Saved;
        // Cancelling one invoice ends the loop as a failure, so the invoices made before it are
        // rolled back as well.
        if (edit != EditOutcome::Saved) {
            ok = false;
            break;
        }
        // The note is closed after BuildClientInvoice, never before, since that method reads the
        // note only while it is at "N". Head, lines and link must all change with the invoice, or
        // a later run could invoice the note again.
        try {
            // Written only while still open: a note another workstation invoiced meanwhile
            // stops the run.
            const db::Params key = {ddtType, client, ddtDate, ddtNumber};
            if (execute(dm_,
                        S("update FTESS set DOCUMENTATA = 'S' where TIPO = ? and C_CLIFOR = ? and "
                          "D_DOCUMENTO = ? "
                          "and N_DOCUMENTO = ? and DOCUMENTATA = 'N'"),
                        key) != 1) {
                ok = false;
                break;
            }
            if (!SetLinesDocumentata(dm_, ddtType, client, ddtDate, ddtNumber)) {
                ok = false;
                break;
            }
            // The three new values come first, then the key of the note, so ddtDate appears twice:
            // once as D_FATTURA and once as D_DOCUMENTO. The row is found by the note and not by
            // the load, and exactly one must change.
            if (execute(dm_,
                        S("update FTRANSIM set DOCUMENTATA = 'S', TIPOFATT = ?, N_FATTURA = ?, D_FATTURA = ? "
                          "where TIPO = ? and C_CLIENTE = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? and "
                          "DOCUMENTATA = 'N'"),
                        {transit::ClientInvoiceType, *number, ddtDate, ddtType, client, ddtDate,
                         ddtNumber}) != 1) {
                Messages::error(S("errore aggiornamento transito "));
                ok = false;
                break;
            }
        } catch (const db::DbError& e) {
            Messages::error(S("errore aggiornamento transito ") + e.message());
            ok = false;
            break;
        }
    }
    return transitrows::CommitOrRollBack(dm_, ok, S("Errore in generazione Fattura da DDT"));
}

// Copies an open note into an invoice within the caller's transaction: a reference to the note,
// its lines, any exemption texts, then the totals. False comes after a message when the note
// cannot be read or has no lines; the caller then rolls back everything done so far.
bool TransitGoodsImport::BuildClientInvoice(const QString& client, const QString& ddtType,
                                            const QDate& ddtDate, const QString& invoiceNumber,
                                            const QString& ddtNumber) {
    // The exemption is looked up at the date of the note, which is the invoice's date too, and not
    // at today's.
    const VatExemptionAtDate exemption = GetCustomerVatExemption(dm_, client, ddtDate);
    const db::Params ddtKey = {ddtType, ddtNumber, ddtDate, client};
    // The placeholders follow ddtKey: type, number, date, client. A note already invoiced, or
    // whose number starts with "FSV", is not found and ends in the refusal below.
    const QString ddtWhere = S(" where TIPO = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ? and C_CLIFOR = ? and "
                               "DOCUMENTATA = 'N' and N_DOCUMENTO not starting with 'FSV'");
    transitrows::SourceDocument ddt;
    try {
        ddt = transitrows::ReadSourceDocument(dm_, ddtWhere, ddtKey);
    } catch (const db::DbError& e) {
        Messages::error(S("Errore apertura DDT a Cliente:") + e.message());
        // Emptied so that a failed read falls into the same refusal as a note without lines,
        // rather than going on with part of a document.
        ddt = {};
    }
    if (ddt.lines.empty() || !ddt.head) {
        Messages::error(S("Bolla senza dettagli !"));
        return false;
    }
    const db::Row& h = *ddt.head;
    const QString fcl = invoiceType_.CODICE.trimmed();
    const QString causal = invoiceType_.CAUSALE.trimmed();
    const Decimal zero;
    DocumentHeadRow head(HeadRowTable::Documents);
    // The client and the date come from the note as read. The invoice is written at "S" from the
    // start, whereas a note begins at "N" and waits to be invoiced.
    head.set(S("TIPO"), fcl)
        .set(S("N_DOCUMENTO"), invoiceNumber)
        .set(S("C_CLIFOR"), h.text(S("C_CLIFOR")))
        .set(S("D_DOCUMENTO"), h.date(S("D_DOCUMENTO")))
        .set(S("DOCUMENTATA"), S("S"))
        .set(S("CAUSALE"), causal)
        .set(S("TRANSNUM"), invoiceNumber)
        .set(S("NOTA1"), invoiceType_.DESCRIZIONE.trimmed())
        .set(S("NOTA2"), S("CONTRIBUTO CONAI ASSOLTO OVE DOVUTO"))
        .set(S("OPERATORE"), S(" "));
    // The rest as on the note.
    for (const char* col : {"CO_PAGAMENTO",
                            "BANCA_APPOGGIO",
                            "BANCA_AGENZIA",
                            "BANCA_AGENZIA_CODICE",
                            "BANCA_ABI_CAB",
                            "BANCA_IBAN",
                            "BANCA_CIN",
                            "BANCA_SWIFT",
                            "BANCA_CODICE_ISO",
                            "NAZIONALITA",
                            "RIF_BANCA",
                            "A_MEZZO",
                            "PORTO",
                            "N_COLLI",
                            "PESO",
                            "UM_PESO",
                            "ASPETTOBENI",
                            "D_INIZIOTRAS",
                            "H_INIZIOTRAS",
                            "M_INIZIOTRAS",
                            "C_AGENTE",
                            "C_VETTORE",
                            "SCONTO",
                            "SPESE_NOIVA",
                            "DSPESE_NOIVA",
                            "SPESE_IVA",
                            "PSPESE_IVA",
                            "BOLLI",
                            "DBOLLI",
                            "SPESE_TRASPORTO",
                            "VALUTA",
                            "VOLUME",
                            "BANCA_N_CC",
                            "BANCA_COD_BBAN",
                            "PESO_NETTO",
                            "PESO_IMBALLO"})
        head.set(S(col), h.value(S(col)));
    // An invoice moves no stock: its lines carry its number and causal, no stock transaction.
    Columns common{{S("DOCUMENTATA"), S("S")}, {S("MOVITRANS"), dec(zero)}};
    SetLineHead(common, causal, invoiceNumber);
    DocumentToWrite doc = transitrows::TransitDocument(std::move(head), std::move(common));
    doc.headError = S("Errore inserimento testata per Fattura ");
    doc.lineError = S("Errore inserimento dettaglio:");
    // Placed first, so the reader sees which note the following lines come from.
    LineToWrite reference = transitrows::DescriptionLine(
        S(" Rif. Ddt N.") + ddtNumber + S(" del ") + ddtDate.toString(S("dd/MM/yyyy")), true);
    reference.error = S("Errore inserimento Rif. DDT ");
    doc.lines.push_back(reference);
    Decimal net;
    Decimal gross;
    for (const db::Row& l : ddt.lines) {
        const QString code = l.text(S("CODART")).trimmed();
        const ArticleInfo& a = article(code);
        // Articles with PRODUZ_PROPRIA "T" are left off the invoice, and their amounts stay out of
        // both totals. A code missing from the archive cannot be judged this way, so its line is
        // kept.
        if (a.exists && a.produzPropria == QLatin1String("T")) continue;
        // The line keeps its VAT: the rate of the note, or of its VAT code when the note has none.
        Decimal rate = l.decimal(S("IVA"));
        if (rate == Decimal()) rate = vatRate(l.text(S("COD_IVA")));
        const Decimal amount = l.decimal(S("IMPORTO"));
        DocumentLine line = transitrows::CopiedLine(l);
        // Counter-account, cost centre and the first agent stay those of the note.
        const DocumentLine noted = LineFromRow(l);
        line.Contropartita = noted.Contropartita;
        line.Cdc = noted.Cdc;
        line.Agenti[0].number = noted.Agenti[0].number;
        line.Iva = rate;
        // The line names the note's line it invoices.
        Columns source;
        // The note has a date without a time, so the reference uses midnight. PROGRESSIVO is the
        // line's number on the note, which can differ from its place on the invoice because of the
        // reference line and the lines left out.
        SetSourceOrder(source, ddtType, ddtNumber, QDateTime(ddtDate, QTime(0, 0)),
                       l.integer(S("PROGRESSIVO")));
        doc.lines.push_back({line, source, {}, {}});
        net += amount;
        // The rate becomes a factor: 100 at 22 percent gives 100 * (1 + 0.22) = 122. The sum is
        // not rounded here but once at the end. With two decimals, two lines of 10.03 at 22
        // percent make 12.2366 each and 24.4732 together, so 24.47; rounding line by line would
        // give 24.48.
        gross += amount * (Decimal::fromUnits(1, 0) + Decimal::divide(rate, Decimal::fromUnits(100, 0), 6));
    }
    if (exemption.exempt) {
        // The list starts with an empty text, which leaves a blank line between the goods and the
        // notes: two notes make three lines. They are text alone and change neither total.
        QStringList texts{QString()};
        for (const QString& note : exemption.notes)
            texts << note.trimmed();
        for (const QString& text : texts) {
            LineToWrite note = transitrows::DescriptionLine(text, true);
            note.error = S("Errore inserimento descrizioni esenzione IVA:");
            doc.lines.push_back(note);
        }
    }
    doc.head.set(S("TOT_IMPONIBILE"), dec(net)).set(S("TOT_DOCUMENTO"), dec(gross.round(TotalDecimals())));
    // No ShippedStock is passed, unlike in BuildClientDdt: the goods already left with the
    // delivery note, and a second movement would take them out of stock twice.
    return transitrows::WriteDocumentTold(dm_, doc);
}

} // namespace quarvo
