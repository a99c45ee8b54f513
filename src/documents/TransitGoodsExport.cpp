/*
 * Writes two linked documents from a transit row of FTRANS: the shipping note to a supplier and
 * the pro-forma invoice that values it. GenerateShippingDdt builds the note from the customer's
 * open lines, marks the row, commits, and then starts the pro-forma as a second transaction unless
 * only the note is wanted. GenerateProForma and ProFormaFromDocument both lead to proForma, the
 * first with a transit row to mark and the second without. Each document is written, offered for
 * editing inside its transaction, and kept only if the edit ends as Saved. The document types read
 * at the start of a run are held in members for the build methods.
 */
#include "documents/TransitGoodsExport.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "documents/DocumentLineRow.h"
#include "documents/LoadingDocument.h"
#include "documents/NewLineDefaults.h"
#include "documents/TransitGoodsRows.h"
#include "partners/PartnerLookups.h"
#include "warehouse/StockPosting.h"

namespace quarvo {

namespace {

using transitrows::Columns;
using transitrows::InsertRow;

// The key of a transit row. The placeholders go by position, so rowParams must give its values in
// this order, and in an update they come after those of the set clause.
const QString RowWhere =
    QStringLiteral(" where C_CLIENTE = ? and TIPO = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

db::Params rowParams(const TransitRowKey& row) {
    return {row.client.trimmed(), row.tipo.trimmed(), row.date, row.number.trimmed()};
}

const QString ProFormaIssued =
    QStringLiteral("Attenzione! La Fattura PROFORMA per il carico selezionato \r\ne' gia' stata emessa ");

// The supplier a document goes to, read whole: his nationality, payment and bank fill its head.
// One that cannot be read is named and nothing is written for him.
std::optional<records::TFANACRecord> readSupplier(DataModule& dm, const QString& code) {
    // A supplier not found and a failed read are both reported here, so the caller only has to
    // stop.
    try {
        records::TFANACRecord f;
        if (suppliers::GetFornitore(dm, code, f)) return f;
        Messages::error(S("Fornitore \"") + code +
                        S("\" non trovato in anagrafica fornitori: nessun documento generato."));
    } catch (const db::DbError& e) {
        Messages::error(S("Errore lettura fornitore \"") + code + S("\": ") + e.message());
    }
    return std::nullopt;
}

} // namespace

// Only builds the query; running it and handling its errors is left to the caller. Both dates
// belong to the period, and a blank client selects all customers.
db::SqlFragment TransitExportQuery(const QString& client, const QDate& from, const QDate& to) {
    db::SqlFragment q;
    // The supplier is a left join because a row not yet shipped may have none: it stays in the
    // list with an empty DESCRIFRONITORE. The customer is an inner join, so a row without its
    // customer is left out.
    q.add(S("select T.*, C.RAGIONESOCIALE, F.RAGIONESOCIALE as DESCRIFRONITORE from FTRANS T join FANAC C on "
            "C.C_CLIFOR = T.C_CLIENTE left join FANAF F on F.C_CLIFOR = T.C_FORNITORE where T.D_DOCUMENTO "
            "between ? and ?"),
          {from, to});
    if (!client.trimmed().isEmpty()) q.add(S(" and T.C_CLIENTE = ?"), {client.trimmed()});
    return q;
}

// The edit and date prompts may be left unset: the document then counts as saved and the note
// takes the date of the transit.
TransitGoodsExport::TransitGoodsExport(DataModule& dm, TransitExportPrompts prompts)
    : dm_(dm), prompts_(std::move(prompts)) {}

// True means that the note is committed. A pro-forma that fails or is cancelled afterwards does
// not change the result, since it has its own transaction.
bool TransitGoodsExport::GenerateShippingDdt(const TransitRowKey& row, const QString& supplier,
                                             bool ddtOnly) {
    // The run commits or rolls back by itself, which would also end a transaction begun by someone
    // else.
    if (transitrows::RefuseOpenTransaction(dm_)) return false;
    std::optional<db::Row> state;
    try {
        // Read before the transaction to refuse a shipped row early; the update further down tests
        // the mark again.
        state = dm_.ReadOne(S("select DDTSPED, FATTPRO from FTRANS") + RowWhere, rowParams(row));
    } catch (const db::DbError& e) {
        Messages::error(S("Errore apertura Documenti di Transito:") + e.message());
        return false;
    }
    if (!state) return false;
    if (state->text(S("DDTSPED")).trimmed() == QLatin1String("S")) {
        Messages::error(
            S("Attenzione ! Il Documento di Spedizione a Fornitore \r\nper il transito selezionato e' "
              "gia' stato emesso"));
        return false;
    }
    // Checked before a number is drawn: a note to a supplier without his data is not written.
    const auto party = readSupplier(dm_, supplier.trimmed());
    if (!party) return false;
    // The type must be in ddtType_ before the build, which takes the numbering and the causal from
    // it. The transaction is begun last, so the returns up to here leave nothing to undo.
    if (!transitrows::ReadRunType(dm_, transit::ShippingDdtType,
                                  S("FATAL:BFC:DDT di spedizione a Fornitore non codificato !"), ddtType_) ||
        !transitrows::BeginRun(dm_))
        return false;
    // Becomes true only when the mark has changed exactly one row. A failed build, an edit not
    // saved or a database error leaves it false, and the note is rolled back.
    bool ok = false;
    if (const auto ddt = buildShippingDdt(row, supplier, *party)) {
        const auto& [number, date] = *ddt;
        // The editor opens on a note that is written but not yet committed, so leaving without
        // saving undoes it whole.
        const EditOutcome edit =
            prompts_.editDdt ? prompts_.editDdt(transit::ShippingDdtType, supplier.trimmed(), number, date)
                             : EditOutcome::Saved;
        if (edit == EditOutcome::Saved) {
            try {
                // Marked only while still open: a row another workstation shipped meanwhile stops it.
                db::Params p = {supplier.trimmed(), date, number, transit::ShippingDdtType};
                // The four values of the set clause come first, then the four of the row key, in
                // the order of the placeholders.
                const db::Params key = rowParams(row);
                p.insert(p.end(), key.begin(), key.end());
                ok =
                    transitrows::Execute(dm_,
                                         S("update FTRANS set C_FORNITORE = ?, D_DDTSPED = ?, N_DDTSPED = ?, "
                                           "TIPO_DDT = ?, DDTSPED = 'S'") +
                                             RowWhere + S(" and DDTSPED <> 'S'"),
                                         p) == 1;
                if (!ok)
                    Messages::error(S("Errore Aggiornamento transito :") +
                                    S("gia' spedito da un'altra postazione"));
            } catch (const db::DbError& e) {
                Messages::error(S("Errore Aggiornamento transito :") + e.message());
            }
        }
    }
    if (!transitrows::CommitOrRollBack(dm_, ok, S("Errore in generazione DDT a Fornitore"))) return false;
    // Comes after the commit because proForma refuses to start in an open transaction.
    // GenerateProForma reads the row again and so finds the supplier, number and date just stored.
    if (!ddtOnly) {
        // This is the state read at the start. A row that already has its pro-forma gets only a
        // notice, as shipping it was still valid.
        if (state->text(S("FATTPRO")).trimmed() == QLatin1String("S"))
            Messages::info(ProFormaIssued);
        else
            (void)GenerateProForma(row);
    }
    return true;
}

std::optional<std::pair<QString, QDate>>
TransitGoodsExport::buildShippingDdt(const TransitRowKey& row, const QString& supplierCode,
                                     const records::TFANACRecord& f) {
    const QString supplier = supplierCode.trimmed();
    // No number means that the numbering could not be had; the message names it and the run is
    // rolled back by the caller.
    const auto number = GetDefinitiveNumDoc(dm_, ddtType_.NUME.trimmed(), prompts_.pause);
    if (!number) {
        Messages::error(transitrows::NumberingBusyText(ddtType_.NUME));
        return std::nullopt;
    }
    const int transNum = GetNextTransNum(dm_, prompts_.pause);
    // Here -1 is the sign of failure, not a transaction number.
    if (transNum == -1) {
        Messages::error(S("ERRORE Lettura n. transazione Tab:") + LastXtrError());
        return std::nullopt;
    }
    std::vector<db::Row> lines;
    try {
        // Takes the lines not yet documented, counting a null mark as 'N', and leaves out those
        // without an article and documents numbered from 'FSV'. PROGRESSIVO keeps the order of the
        // customer's note.
        lines =
            dm_.ReadRows(S("select * from FDETT where TIPO = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ? and "
                           "C_CLIFOR = ? and coalesce(DOCUMENTATA, 'N') = 'N' and N_DOCUMENTO not starting "
                           "with 'FSV' and CODART is not null and CODART > ' ' order by PROGRESSIVO"),
                         {row.tipo.trimmed(), row.number.trimmed(), row.date, row.client.trimmed()});
    } catch (const db::DbError& e) {
        Messages::error(S("Errore apertura Bolla Transito da Cliente:") + e.message());
        return std::nullopt;
    }
    if (lines.empty()) {
        Messages::error(S("Nessun dettaglio per la bolla di transito selezionata"));
        return std::nullopt;
    }
    // The transit's date is proposed. A prompt that returns no date cancels the note without a
    // message, and the caller rolls back.
    const std::optional<QDate> date = prompts_.askDdtDate ? prompts_.askDdtDate(row.date) : row.date;
    if (!date) return std::nullopt;
    const QString destination = transitrows::AskAlternativeDestination(f);
    const QString causal = ddtType_.CAUSALE.trimmed();
    DocumentHeadRow head =
        transitrows::PartnerHead(transit::ShippingDdtType, supplier, *date, *number, S("S"), f, false);
    transitrows::AddShippingColumns(head, f, destination, causal, *date, *number);
    // The mark 'S' is the value GenerateProForma later filters on when it reads this note back.
    Columns common{{S("DOCUMENTATA"), S("S")}};
    // The returned list lives until the loop ends, so its columns can be moved out instead of
    // copied.
    for (auto& c : transitrows::ShippedLineColumns(*number, transNum, causal))
        common.push_back(std::move(c));
    DocumentToWrite doc = transitrows::TransitDocument(std::move(head), std::move(common));
    doc.headError = S("Errore inserimento testata per Bolla Spedizione:");
    doc.lineError = S("Errore inserimento dettaglio per Bolla Spedizione");
    doc.lineReason = false;
    // The note names no VAT code: the subcontractor's invoice does.
    doc.lineColumns = LineTableColumns(doc.lineTable);
    doc.lineColumns.removeAll(S("COD_IVA"));
    for (const db::Row& l : lines) {
        DocumentLine line = transitrows::CopiedLine(l);
        // Set from the stored DESCART, in place of whatever CopiedLine put there.
        line.DescrEstesa = l.value(S("DESCART")).toString();
        doc.lines.push_back({line, {}, {}, {}});
    }
    // Each line's article moves out for its quantity.
    if (!transitrows::WriteDocumentTold(
            dm_, doc,
            transitrows::ShippedStock{
                transNum, transit::ShippingDdtType, *number, *date, supplier, causal, prompts_.pause, {}}))
        return std::nullopt;
    // The caller needs both values to open the editor and to write the note into the transit row.
    return std::pair{*number, *date};
}

// Values the note already recorded on the row: supplier, number and date come from FTRANS and not
// from the caller.
bool TransitGoodsExport::GenerateProForma(const TransitRowKey& row) {
    std::optional<db::Row> state;
    try {
        state = dm_.ReadOne(S("select * from FTRANS") + RowWhere, rowParams(row));
    } catch (const db::DbError& e) {
        Messages::error(S("Errore apertura Documenti di Transito:") + e.message());
        return false;
    }
    if (!state) return false;
    // Checked first: a row already valued gets no second pro-forma.
    if (state->text(S("FATTPRO")).trimmed() == QLatin1String("S")) {
        Messages::error(ProFormaIssued);
        return false;
    }
    // The last value leaves the note open: it gets no closing update after the pro-forma.
    const ProFormaSource source{transit::ShippingDdtType, state->text(S("C_FORNITORE")).trimmed(),
                                state->text(S("N_DDTSPED")).trimmed(), state->date(S("D_DDTSPED")), false};
    // Only lines marked 'S' are read, and the row is passed so that it gets marked as valued.
    return proForma(source, S("S"), &row);
}

// Works from any document named by the caller: its lines are not filtered by mark, no transit row
// is updated, and the source is closed if source.close asks for it.
bool TransitGoodsExport::ProFormaFromDocument(const ProFormaSource& source) {
    return proForma(source, QString(), nullptr);
}

// Runs the checks, the build, the edit, the marks and the commit for both kinds of source. A null
// row means that there is no transit to mark.
bool TransitGoodsExport::proForma(const ProFormaSource& source, const QString& filter,
                                  const TransitRowKey* row) {
    if (transitrows::RefuseOpenTransaction(dm_)) return false;
    if (!transitrows::ReadRunType(dm_, transit::ProFormaType, S("FATAL:Fattura PROFORMA non codificato !"),
                                  proFormaType_))
        return false;
    // The pro-forma takes its source's number and date: one of them already there is not made again.
    try {
        // Made before the transaction begins, so a duplicate is refused with nothing to undo.
        if (dm_.ReadOne(
                S("select first 1 N_DOCUMENTO from FTESS where TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = "
                  "? and D_DOCUMENTO = ?"),
                {transit::ProFormaType, source.party, source.number, source.date})) {
            Messages::error(S("Attenzione! Esiste gia' una Fattura PROFORMA N.") + source.number +
                            S(" del ") + source.date.toString(S("dd/MM/yyyy")) + S(" per ") + source.party);
            return false;
        }
    } catch (const db::DbError& e) {
        Messages::error(S("Errore apertura archivio:") + e.message());
        return false;
    }
    if (!transitrows::BeginRun(dm_)) return false;
    // From here ok carries the outcome: each later step runs only while it is true, and one
    // failure leads to the rollback at the end.
    bool ok = buildProForma(source, filter);
    if (!ok) {
        // Follows the more exact message that the build may have shown already.
        Messages::error(S("Attenzione ! Errore in generazione Fattura PRO-FORMA."));
    } else {
        ok = (prompts_.editProForma
                  ? prompts_.editProForma(transit::ProFormaType, source.party, source.number, source.date)
                  : EditOutcome::Saved) == EditOutcome::Saved;
        // Leaving the editor without saving is the operator's choice, so it is told as information
        // and not as an error.
        if (!ok) Messages::info(S("Fattura PRO-FORMA annullata: nulla e' stato registrato"));
    }
    try {
        // Same scheme as for the note: set values first, then the row key, and exactly one row
        // must change. None changes if the pro-forma was issued meanwhile, and this one is then
        // undone.
        if (ok && row) {
            db::Params p = {source.date, source.number, transit::ProFormaType};
            const db::Params key = rowParams(*row);
            p.insert(p.end(), key.begin(), key.end());
            ok = transitrows::Execute(
                     dm_,
                     S("update FTRANS set D_FATTPRO = ?, N_FATTPRO = ?, TIPO_FAT = ?, FATTPRO = 'S'") +
                         RowWhere + S(" and FATTPRO <> 'S'"),
                     p) == 1;
            if (!ok) Messages::error(S("Errore Aggiornamento transito :") + ProFormaIssued);
        }
        // Marks the head and the lines of the source as documented. Both updates share one key, so
        // their conditions must keep the same column order.
        if (ok && source.close) {
            const db::Params key = {source.party, source.tipo, source.number, source.date};
            transitrows::Execute(dm_,
                                 S("update FTESS set DOCUMENTATA = 'S' where C_CLIFOR = ? and TIPO = ? and "
                                   "N_DOCUMENTO = ? and D_DOCUMENTO = ?"),
                                 key);
            transitrows::Execute(dm_,
                                 S("update FDETS set DOCUMENTATA = 'S' where C_CLIFOR = ? and TIPO = ? and "
                                   "N_DOCUMENTO = ? and D_DOCUMENTO = ?"),
                                 key);
        }
    } catch (const db::DbError& e) {
        Messages::error(S("Errore in chiusura DDT testata") + e.message());
        // One of the updates may already have gone through; a false ok makes the rollback take it
        // back with the pro-forma.
        ok = false;
    }
    // Once the transaction is begun, the failures handled above all come here, so it is not left
    // open.
    return transitrows::CommitOrRollBack(dm_, ok);
}

// Copies the source document into a pro-forma with the same number and date, fills in missing
// prices and amounts, and adds up the total for the head. False leaves the rollback to proForma.
bool TransitGoodsExport::buildProForma(const ProFormaSource& source, const QString& filter) {
    // The order must match the placeholders of the condition below; the filter, when there is one,
    // adds its placeholder and its value together at the end.
    db::Params key = {source.tipo, source.number, source.date, source.party};
    QString where = S(" where TIPO = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ? and C_CLIFOR = ?");
    if (!filter.isEmpty()) {
        where += S(" and DOCUMENTATA = ?");
        key.push_back(filter);
    }
    where += S(" and N_DOCUMENTO not starting with 'FSV'");
    transitrows::SourceDocument src;
    try {
        src = transitrows::ReadSourceDocument(dm_, where, key);
    } catch (const db::DbError& e) {
        Messages::error(S("Errore apertura Bolla di Spedizione a Fornitore:") + e.message());
        return false;
    }
    // Both the head and at least one line are needed, as the head gives the transport data and the
    // lines the value.
    if (src.lines.empty() || !src.head) {
        Messages::error(S("Bolla senza dettagli !"));
        return false;
    }
    const db::Row& head = *src.head;
    const auto party = readSupplier(dm_, source.party);
    if (!party) return false;
    const records::TFANACRecord& f = *party;
    const QString fpf = proFormaType_.CODICE.trimmed();
    const QString causal = proFormaType_.CAUSALE.trimmed();
    const Decimal zero;
    DocumentHeadRow h =
        transitrows::PartnerHead(fpf, source.party, source.date, source.number, S("S"), f, false);
    // TRANSNUM holds the number of the source note here, not a number drawn from GetNextTransNum.
    h.set(S("TRANSNUM"), source.number);
    // The transport and expenses as on the note.
    for (const char* col :
         {"A_MEZZO",     "CAUSALE",         "PORTO",        "N_COLLI",      "PESO",       "UM_PESO",
          "ASPETTOBENI", "D_INIZIOTRAS",    "H_INIZIOTRAS", "M_INIZIOTRAS", "C_AGENTE",   "C_VETTORE",
          "SCONTO",      "SPESE_NOIVA",     "DSPESE_NOIVA", "SPESE_IVA",    "PSPESE_IVA", "BOLLI",
          "DBOLLI",      "SPESE_TRASPORTO", "VALUTA",       "NOTA1",        "NOTA2",      "VOLUME",
          "PESO_NETTO",  "PESO_IMBALLO"})
        h.set(S(col), head.value(S(col)));
    // The lines carry the note's number and causal, no stock transaction.
    Columns common{{S("DOCUMENTATA"), S("S")}, {S("MOVITRANS"), dec(zero)}};
    SetLineHead(common, causal, source.number);
    DocumentToWrite doc = transitrows::TransitDocument(std::move(h), std::move(common));
    doc.lineError = S("Errore inserimento dettaglio:");
    // The first line names the source, for example " Rif. Ddt N.12 del 05/03/2024", and the copied
    // goods follow it.
    doc.lines.push_back(transitrows::DescriptionLine(
        S(" Rif. Ddt N.") + source.number + S(" del ") + source.date.toString(S("dd/MM/yyyy")), false));
    Decimal total;
    for (const db::Row& l : src.lines) {
        const QString code = l.text(S("CODART")).trimmed();
        // An article that is not found does not stop the copy: the line stays, with its own price
        // and amount.
        const auto art = GetArticolo(dm_, code);
        // Articles with PRODUZ_PROPRIA "T" are left out of both the lines and the total. If all
        // are such, only the reference line remains and the total is zero.
        if (art && art->PRODUZ_PROPRIA.trimmed() == QLatin1String("T")) continue;
        // A line without a price is valued at the article's price.
        Decimal price = l.decimal(S("LIST_NETTO"));
        // A line with price 0 whose article costs 2.50 takes 2.50; without an article it stays at
        // 0.
        if (price == zero && art) price = art->PZ_IMPONIBILE;
        Decimal amount = l.decimal(S("IMPORTO"));
        // An amount already on the line is kept, even if the price was just filled in: 40 stays
        // 40. Only a zero amount is worked out from the quantity and the price.
        if (amount == zero) {
            const StorablePrice priced =
                LoadingDocumentSession::LineAmount(dm_, l.decimal(S("QTA")), price, zero, zero, zero);
            // A refusal means that the amount cannot be stored. One such line stops the whole
            // pro-forma, and the message gives its PROGRESSIVO so that it can be found.
            if (!priced.refusal.isEmpty()) {
                Messages::error(S("Fattura PRO-FORMA dal documento %1 %2 del %3, riga %4: ")
                                    .arg(source.tipo.trimmed(), source.number.trimmed(),
                                         DateText(source.date),
                                         QString::number(l.integer(S("PROGRESSIVO")))) +
                                priced.refusal);
                return false;
            }
            amount = priced.price.amount;
        }
        DocumentLine line = transitrows::CopiedLine(l);
        // These replace the copied values, so that the line shows the price and the amount that
        // entered the total.
        line.CodArt = code;
        line.ListNetto = price;
        line.Importo = amount;
        // The line names the note's line it copies.
        Columns copied;
        // The source order takes a date with a time, so the note's date is given at midnight.
        SetSourceOrder(copied, source.tipo, source.number, QDateTime(source.date, QTime(0, 0)),
                       l.integer(S("PROGRESSIVO")));
        doc.lines.push_back({line, copied, {}, {}});
        total += amount;
    }
    // Both totals get the plain sum of the line amounts: lines of 25 and 40 give 65 in each. The
    // expenses copied into the head are not added.
    doc.head.set(S("TOT_IMPONIBILE"), dec(total)).set(S("TOT_DOCUMENTO"), dec(total));
    // No stock data is passed, unlike for the shipping note, which has already moved the goods
    // out.
    return transitrows::WriteDocumentTold(dm_, doc);
}

} // namespace quarvo
