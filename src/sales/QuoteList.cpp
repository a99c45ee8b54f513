/*
 * Runs the quote list against FTPREVC and FDPREVC: it builds the list query, turns a row into the
 * key the other calls take, and reprints, cancels or reopens the quote of that key. Cancelling and
 * reopening share one course: open a transaction, lock the head in the state it should have, do
 * the work, commit, and hand back an empty string or the text to show. Before a reopening the
 * caller can look for an order made from the quote, and passes that order on only if it is to be
 * deleted.
 */
#include "sales/QuoteList.h"

#include "app/data/ArchiveCopy.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "documents/DocumentValues.h"
#include "sales/QuoteSave.h"

namespace quarvo {

using docvalue::S;

namespace {

// The placeholders are positional, so headKey must give its values in this order, with the date
// before the number. A condition added after this text needs its value added after those four.
const QString QuoteHeadKey = S("TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

db::Params headKey(const QuoteKey& q) {
    return {q.tipo, q.cliFor, q.date, q.number};
}

// The order lines made from the quote: its customer, its key as the order lines name it, an
// article; `open`: lines of an open order with a quantity still to deliver.
QString orderLinesSql(bool open) {
    // The quote's number and date are matched twice, in NUMORD and DATAORD and in NU_DOCUMENTO and
    // DA_DOCUMENTO, so a line must name the quote in both pairs. The cast drops a time of day from
    // DATAORD, which would otherwise defeat the comparison with a plain date. With `open`, a line
    // of QTA 10 and QTACONS 4 matches with 6 left, one of 10 and 10 does not. Without an order by,
    // any matching line may be the one returned.
    return S("select first 1 TIPO, N_DOCUMENTO, D_DOCUMENTO from FDORD where TIPORD = ? and NUMORD = ? and "
             "cast(DATAORD as date) = ? and C_CLIFOR = ? and N_DOCUMENTO not starting with 'FSV' and "
             "NU_DOCUMENTO = ? and DA_DOCUMENTO = ? and CODART > ' '") +
           (open ? S(" and DOCUMENTATA = 'N' and QTA - QTACONS > 0") : QString());
}

db::Params orderLinesParams(const QuoteKey& q) {
    // Six values for six placeholders: number and date appear twice, once for each pair of
    // columns.
    return {q.tipo, q.number, q.date, q.cliFor, q.number, q.date};
}

std::optional<QuoteOrder> orderOf(const std::optional<db::Row>& row) {
    if (!row) return std::nullopt;
    return QuoteOrder{row->text(S("TIPO")).trimmed(), row->text(S("N_DOCUMENTO")).trimmed(),
                      row->date(S("D_DOCUMENTO"))};
}

// The quote's head read again under lock with the state it must still have; false when another
// workstation changed it. Throws db::DbError, also on a lock conflict.
bool lockQuote(TransactionScope& scope, const QuoteKey& q, const QString& documentata) {
    // The state is bound last because its condition follows the four key conditions. The row lock
    // lasts until the scope's transaction ends, so the state checked here still holds when the
    // caller writes.
    db::Params params = headKey(q);
    params.emplace_back(documentata);
    return scope.db()
        .queryOne(scope.tx(),
                  S("select N_DOCUMENTO from FTPREVC where ") + QuoteHeadKey +
                      S(" and DOCUMENTATA = ? with lock"),
                  params)
        .has_value();
}

QString numberAndDate(const QuoteKey& q) {
    return QStringLiteral("N° ") + q.number.trimmed() + S(" del ") + DateText(q.date);
}

} // namespace

QuoteKey QuoteKeyOfRow(const db::Row& row) {
    // The values are given by position, with the state second, before the customer. The row must
    // carry all five columns, as the rows of QuoteListSql do.
    return {row.text(S("TIPO")).trimmed(), row.text(S("DOCUMENTATA")).trimmed(),
            row.text(S("C_CLIFOR")).trimmed(), row.text(S("N_DOCUMENTO")).trimmed(),
            row.date(S("D_DOCUMENTO"))};
}

db::SqlFragment QuoteListSql(bool confirmed, const QString& customer) {
    db::SqlFragment f;
    f.add(S("select * from FTPREVC where N_DOCUMENTO not starting with 'FSV' and DOCUMENTATA = ?"),
          {confirmed ? S("S") : S("N")});
    // Text and value are added together, which keeps placeholders and parameters in step. A
    // customer of blanks only counts as none and lists everybody's quotes.
    if (!customer.trimmed().isEmpty()) f.add(S(" and C_CLIFOR = ?"), {customer.trimmed()});
    return f;
}

bool QuoteKeptFromEditing(const QString& tipo) {
    return tipo.trimmed() == QLatin1String("PPL");
}

bool ReprintQuote(DataModule& dm, const QuoteKey& quote, const DocumentOutputHooks& hooks) {
    // Refused without a message and before the database is read; the caller sees only false.
    if (QuoteKeptFromEditing(quote.tipo)) return false;
    std::optional<records::TFTIPDOCRecord> type;
    try {
        type = GetTipoDoc(dm, quote.tipo);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
    if (!type) {
        Messages::error(S("Tipo documento inesistente: ") + quote.tipo);
        return false;
    }
    DocumentPrintRequest request;
    // The list reprints customers' quotes.
    request.cf = S("C");
    request.tipo = quote.tipo;
    request.cliFor = quote.cliFor;
    request.documentata = quote.documentata;
    request.date = quote.date;
    // A stored quote has a single number, so the number its rows are read by and the number
    // printed are the same here.
    request.storedNumber = quote.number;
    request.displayNumber = quote.number;
    // Only mode "P" asks for the printer; "G" and "M" go through the same layout with this flag
    // false.
    request.toPrinter = type->TIPOSTAMPA.trimmed() == QLatin1String("P");
    // A type whose mode or layout prints nothing also gives true, so true does not prove that
    // something was printed.
    return PrintQuoteByType(hooks, *type, request);
}

std::optional<QuoteOrder> FindOrderFromQuote(DataModule& dm, const QuoteKey& quote) {
    return orderOf(dm.ReadOne(orderLinesSql(true), orderLinesParams(quote)));
}

std::optional<QuoteOrder> FindDeliveredOrderFromQuote(DataModule& dm, const QuoteKey& quote) {
    // The open order must be ruled out first, because the second query has no condition on
    // quantities and would match open lines too. With one line delivered 10 of 10 and another 2 of
    // 5, the second line makes the order open and the result is empty. A line whose DOCUMENTATA is
    // not "N" counts as delivered whatever its quantities.
    if (FindOrderFromQuote(dm, quote)) return std::nullopt;
    return orderOf(dm.ReadOne(orderLinesSql(false), orderLinesParams(quote)));
}

QString ReopenWithOrderQuestion(const QuoteKey& quote, const QuoteOrder& order) {
    return QStringLiteral(
               "____________________ATTENZIONE ________________________\r\nPer il Preventivo N° ") +
           quote.number + S(" del ") + DateText(quote.date) + S("\r\n") + S("per il Cliente ") +
           quote.cliFor + S("\r\n") + S("               esiste la conferma d' ordine           ") +
           S("\r\n") + S("Tipo  ") + order.tipo + S("  Num. ") + order.number + S("     del ") +
           DateText(order.date) + S(".") + S("\r\n") + S("Cancellarla ?");
}

QString DeliveredOrderRefusal(const QuoteKey& quote, const QuoteOrder& order) {
    return S("Il Preventivo ") + numberAndDate(quote) +
           QStringLiteral(" non può essere ripristinato:\r\nl'ordine Tipo  ") + order.tipo + S("  Num. ") +
           order.number + S(" del ") + DateText(order.date) +
           QStringLiteral(" fatto dal preventivo è già stato evaso.");
}

QString CancelQuote(DataModule& dm, const QuoteKey& quote) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    try {
        // Nothing has been written yet at this point, so a refusal can return without an explicit
        // rollback.
        if (!lockQuote(scope, quote, S("N")))
            return S("Il Preventivo ") + numberAndDate(quote) +
                   QStringLiteral(
                       " non è più tra quelli non confermati: è stato confermato o annullato da un'altra "
                       "postazione.");
    } catch (const db::DbError& e) {
        return S("Preventivo in uso da un'altra postazione: ") + e.message();
    }
    // The archive shows its own failure and leaves its work in this transaction to undo.
    if (!ArchiveDocument(dm, ArchiveKind::Quotes, quote.number, S("N"), quote.cliFor, quote.tipo,
                         quote.date)) {
        scope.rollback();
        return S("Operazione di Annullamento preventivo non avvenuta");
    }
    // The commit's own text is the result, so a commit that fails is reported like any other
    // failure.
    return scope.commit();
}

QString ReopenQuote(DataModule& dm, const QuoteKey& quote, const std::optional<QuoteOrder>& deleteOrder) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    // From here on each failure undoes the whole transaction before its text is returned, so an
    // order already archived comes back if a later update fails.
    const auto fail = [&scope](const QString& message) {
        scope.rollback();
        return message;
    };
    try {
        // After the lock only a delivered order stops the reopening. An open one lets it go on
        // even without `deleteOrder`, since keeping the order is a choice of the caller.
        if (!lockQuote(scope, quote, S("S")))
            return S("Il Preventivo ") + numberAndDate(quote) +
                   QStringLiteral(
                       " non è più tra quelli confermati: è stato già ripristinato da un'altra postazione.");
        // The order as it stands now: a quote whose order was delivered meanwhile stays confirmed.
        if (!FindOrderFromQuote(dm, quote))
            if (const auto delivered = FindDeliveredOrderFromQuote(dm, quote))
                return fail(DeliveredOrderRefusal(quote, *delivered));
    } catch (const db::DbError& e) {
        return fail(S("Archivio Ordini non disponibile:") + e.message());
    }
    // The order goes by its own type, number and date but by the quote's customer, which is the
    // same one because the search for the order requires equal C_CLIFOR.
    if (deleteOrder && !ArchiveDocument(dm, ArchiveKind::Orders, deleteOrder->number, S("N"), quote.cliFor,
                                        deleteOrder->tipo, deleteOrder->date))
        return fail(S("Errore cancellazione Conferma Ordine da Preventivo"));
    QString err = dm.ExecSql(S("Errore Ripristino Preventivo Testata"),
                             S("update FTPREVC set DOCUMENTATA = 'N' where ") + QuoteHeadKey +
                                 S(" and DOCUMENTATA = 'S'"),
                             headKey(quote));
    if (!err.isEmpty()) return fail(err);
    // The lines are set by key alone, without a condition on their present state, so they all end
    // up open together with the head.
    err = dm.ExecSql(S("Errore Ripristino Preventivo Dettagli"),
                     S("update FDPREVC set DOCUMENTATA = 'N' where ") + QuoteHeadKey, headKey(quote));
    if (!err.isEmpty()) return fail(err);
    return scope.commit();
}

} // namespace quarvo
