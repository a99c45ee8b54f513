/*
 * Turns the open lines of a source document into an order by way of the staging table FDOCAP.
 * StageLines copies what is left to deliver under a transaction number, StagedRows reads it back
 * for display, WriteChoices stores the chosen quantities, and StoreOrder closes the source, writes
 * the order and marks the staged rows as used. The table names and message texts come from the
 * caller, so the same steps serve different kinds of source document. DOCUMENTATA "N" is the open
 * state these steps look for.
 */
#include "sales/SourceDocumentOrders.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/db/Transaction.h"
#include "articles/ArticleServices.h"
#include "documents/DocumentValues.h"
#include "documents/StagedDocuments.h"
#include "orders/SourcedOrder.h"

namespace quarvo::sourcedoc {

using docvalue::dec;
using docvalue::S;

db::Params HeadKey(const DocumentEditKey& key) {
    // The customer comes first here, before the type. The order must follow the placeholders of
    // HeadKeySql, and callers put further values before or after these four to match their own
    // statement.
    return {key.cliFor, key.tipo, key.date, key.number};
}

std::vector<std::pair<QString, QString>> OrderTypes(DataModule& dm, const char* cf) {
    std::vector<std::pair<QString, QString>> out;
    for (const db::Row& r : dm.ReadRows(
             S("select CODICE, DESCRIZIONE from FTIPDOC where CF = ? and ORDINE = 'S' order by CODICE"),
             {S(cf)}))
        out.emplace_back(r.text(S("CODICE")).trimmed(), r.text(S("DESCRIZIONE")).trimmed());
    return out;
}

QString Refusal(DataModule& dm, const Tables& tables, const DocumentEditKey& key, const RefusalTexts& texts) {
    // A provisional number is refused before the database is asked. The order of the tests decides
    // the text: provisional, then not found, then closed.
    if (key.number.trimmed().startsWith(QLatin1String("FSV"))) return QString::fromUtf8(texts.unconfirmed);
    const auto head =
        dm.ReadOne(S("select DOCUMENTATA from ") + S(tables.head) + S(" where ") + HeadKeySql, HeadKey(key));
    if (!head) return QString::fromUtf8(texts.notFound);
    // Any state but "N" counts as closed, a blank one included. The head is read without a lock,
    // so the answer can be outdated by the time the order is stored; StoreOrder tests the state
    // again.
    if (head->text(S("DOCUMENTATA")).trimmed() != QLatin1String("N")) return QString::fromUtf8(texts.closed);
    return {};
}

bool StageLines(DataModule& dm, const Tables& tables, int transNum, const DocumentEditKey& key,
                const QString& stagedType, bool ofKeyType) {
    try {
        TransactionScope scope(dm);
        // Thrown so that a transaction that cannot start ends in the same false as a failed query.
        if (!scope.ok()) throw db::DbError(scope.error());
        // The values follow the text of the query: the staged type, then the key's type if asked
        // for, then customer, number and date. With `ofKeyType` both types must be equal to match
        // anything: staged type "A" and key type "B" find no lines, and the result is still true
        // with nothing staged.
        db::Params params{stagedType};
        if (ofKeyType) params.push_back(key.tipo);
        params.insert(params.end(), {key.cliFor, key.number, key.date});
        const std::vector<db::Row> lines = scope.db().query(
            scope.tx(),
            S("select * from ") + S(tables.lines) + S(" where TIPO = ? ") +
                (ofKeyType ? S("and TIPO = ? ") : QString()) +
                S("and C_CLIFOR = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ? and DOCUMENTATA = 'N' and "
                  "N_DOCUMENTO not starting with 'FSV' order by PROGRESSIVO"),
            params);
        // The staged quantity is what remains: QTA 10 with QTACONS 4 gives 6. A line delivered in
        // full is staged too, with 0. All rows share one transaction, so a failure on one stages
        // none of them.
        for (const db::Row& line : lines)
            StageOrderRow(scope.db(), scope.tx(), transNum, line.text(S("TIPO")).trimmed(), line,
                          line.text(S("CODART")).trimmed(), S("N"),
                          line.decimal(S("QTA")) - line.decimal(S("QTACONS")));
        if (const QString err = scope.commit(); !err.isEmpty()) throw db::DbError(err);
    } catch (const db::DbError&) {
        return false;
    }
    return true;
}

std::vector<db::Row> StagedRows(DataModule& dm, const Tables& tables, int transNum, const QString& sortColumn,
                                bool customerReference) {
    // The column name is only compared with known names and never put into the SQL, so an unknown
    // one falls back to line order. PROGRESSIVO also settles ties, which keeps the rows of equal
    // dates or codes in document order.
    QString order = S("s.PROGRESSIVO");
    if (sortColumn == QLatin1String("DATACONSEGNA"))
        order = S("l.DATACONSEGNA, s.PROGRESSIVO");
    else if (customerReference && sortColumn == QLatin1String("VS_RIFERIMENTO"))
        order = S("h.VS_RIFERIMENTO, s.PROGRESSIVO");
    else if (sortColumn == QLatin1String("CODART"))
        order = S("s.CODART, s.PROGRESSIVO");
    else if (sortColumn == QLatin1String("SELEZIONA"))
        order = S("s.SELEZIONA desc, s.PROGRESSIVO");
    // Head and lines are inner joins, and the head must have the same state as the staged row, so
    // rows of a document closed meanwhile disappear. Party and type are left joins: a missing one
    // only leaves its text null. Rows already used (CARICATO 1) are left out, as is a row with
    // neither article code nor quantity, while a blank code with QTA 2 stays.
    return dm.ReadRows(
        S("select s.*, l.DATACONSEGNA, h.NOTA1, ") +
            (customerReference ? S("h.VS_RIFERIMENTO, ") : QString()) +
            S("c.RAGIONESOCIALE, t.DESCRIZIONE as TIPODESCR from FDOCAP s join ") + S(tables.head) +
            S(" h on h.TIPO = s.TIPO and h.C_CLIFOR = s.C_CLIFOR and h.D_DOCUMENTO = s.D_DOCUMENTO and "
              "h.N_DOCUMENTO = s.N_DOCUMENTO and h.DOCUMENTATA = s.DOCUMENTATA join ") +
            S(tables.lines) +
            S(" l on l.TIPO = s.TIPO and l.C_CLIFOR = s.C_CLIFOR and l.D_DOCUMENTO = s.D_DOCUMENTO and "
              "l.N_DOCUMENTO = s.N_DOCUMENTO and l.PROGRESSIVO = s.PROGRESSIVO left join ") +
            S(tables.parties) +
            S(" c on c.C_CLIFOR = s.C_CLIFOR left join FTIPDOC t on t.CODICE = s.TIPO "
              "where s.TRANSNUM = ? and s.DOCUMENTATA = 'N' and s.CARICATO = 0 and "
              "((s.CODART is not null and s.CODART > ' ') or s.QTA > 0) order by ") +
            order,
        {transNum});
}

QString WriteChoices(DataModule& dm, int transNum, const DocumentEditKey& key,
                     const std::vector<StagedRowChoice>& choices) {
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) throw db::DbError(scope.error());
        // All choices belong to the one document of `key` and differ by PROGRESSIVO. An update
        // that finds no row is not treated as an error, and the choices are committed together or
        // not at all.
        for (const StagedRowChoice& c : choices)
            scope.db().execute(
                scope.tx(),
                S("update FDOCAP set QTA = ?, SELEZIONA = ? where TRANSNUM = ? and TIPO = ? and "
                  "C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? and DOCUMENTATA = 'N' and "
                  "PROGRESSIVO = ?"),
                {dec(c.quantity), c.selected ? S("S") : S("N"), transNum, key.tipo, key.cliFor, key.date,
                 key.number, c.progressivo});
        if (const QString err = scope.commit(); !err.isEmpty()) throw db::DbError(err);
    } catch (const db::DbError& e) {
        return S("Errore in aggiornamento :") + e.message();
    }
    return {};
}

bool SetState(db::Database& d, db::Transaction& tx, const Tables& tables, const DocumentEditKey& key,
              const char* from, const char* to, QString& failure, const QString& headText,
              const QString& linesText) {
    // New state first, then the four key values, then the state expected, as the placeholders
    // stand in `where`.
    db::Params p{S(to)};
    const db::Params k = HeadKey(key);
    p.insert(p.end(), k.begin(), k.end());
    p.push_back(S(from));
    const QString where = S(" set DOCUMENTATA = ? where ") + HeadKeySql + S(" and DOCUMENTATA = ?");
    // Set before the statement runs, so that if it throws the caller already holds the text of the
    // step that failed.
    failure = headText;
    // Exactly one head must change; zero means that it is missing or no longer in the state
    // `from`.
    if (d.execute(tx, S("update ") + S(tables.head) + where, p) != 1) return false;
    failure = linesText;
    // The number of lines changed is not checked, so a document without lines in that state
    // passes. Nothing is committed here: the transaction belongs to the caller.
    d.execute(tx, S("update ") + S(tables.lines) + where, p);
    failure.clear();
    return true;
}

OrderGeneration NotGenerated(OrderGeneration out, const char* heading, const QString& why) {
    out.ok = false;
    out.message = S(heading) + why;
    return out;
}

OrderGeneration AfterStore(OrderGeneration out, const char* heading, const QString& stored) {
    if (!stored.isEmpty()) {
        // The line count was set before the store; as nothing was stored, it goes back to 0.
        out.lines = 0;
        return NotGenerated(std::move(out), heading, stored);
    }
    out.ok = true;
    return out;
}

QString StoreOrder(DataModule& dm, const Tables& tables, SourcedOrder* order, int transNum,
                   const DocumentEditKey& key, const ClaimTexts& texts, DocumentEditKey& written) {
    // Emptied at the start and again on each failure after the order is written, so a filled key
    // means an order that was really committed.
    written = {};
    AllOrNothingScope scope(dm, S("SOURCED_ORDER"));
    if (!scope.ok()) return scope.error();
    const db::Params k = HeadKey(key);
    db::Params closing{S("S")};
    closing.insert(closing.end(), k.begin(), k.end());
    closing.push_back(S("N"));
    const QString where = S(" set DOCUMENTATA = ? where ") + HeadKeySql + S(" and DOCUMENTATA = ?");
    // The head first, before anything of the order is written: its open state is read again under
    // the lock of this statement, so a workstation that comes second is refused here, at once.
    try {
        // A head no longer open matches no row and gives the "closed" text. One held by another
        // transaction raises a lock conflict instead and gives the "in use" text below.
        if (scope.db().execute(scope.tx(), S("update ") + S(tables.head) + where, closing) != 1)
            return S(texts.closed);
    } catch (const db::DbError& e) {
        if (e.isLockConflict()) return S(texts.inUse);
        return S(texts.headText) + e.message();
    }
    // The order's own failure leaves nothing of it (the writer's savepoint); the closing above
    // goes with the scope.
    if (order)
        if (const QString why = order->Write(written); !why.isEmpty()) {
            written = {};
            return why;
        }
    // Needed after Write, which may have filled `written` with the key of an order that is now
    // undone.
    const auto failed = [&written](const QString& why) {
        written = {};
        return why;
    };
    try {
        // Runs also without an order: a null `order` only closes the source document and marks its
        // staged rows.
        scope.db().execute(scope.tx(), S("update ") + S(tables.lines) + where, closing);
    } catch (const db::DbError& e) {
        return failed(S(texts.linesText) + e.message());
    }
    db::Params staged{transNum};
    staged.insert(staged.end(), k.begin(), k.end());
    try {
        // Only the selected rows of this document are marked, and StagedRows then stops listing
        // them. Being in the same transaction as the order, the mark cannot remain without it.
        scope.db().execute(scope.tx(),
                           S("update FDOCAP set CARICATO = 1 where TRANSNUM = ? and SELEZIONA = 'S' and ") +
                               HeadKeySql,
                           staged);
    } catch (const db::DbError& e) {
        return failed(S(StagingMarkText) + e.message());
    }
    if (const QString err = scope.commit(); !err.isEmpty()) return failed(err);
    return {};
}

qint64 OrderLineCounterAccount(DataModule& dm, const records::TFTIPDOCRecord& type, bool national,
                               const DocumentLine& line) {
    qint64 account = 0;
    // 0 stands for no account. A line gets one only if the type asks for it and the line has both
    // a price and an article code, so a descriptive line stays at 0 without a read.
    if (!docvalue::is(type.CONTROPARTITA, "S") || line.ListNetto.isZero() || line.CodArt.trimmed().isEmpty())
        return account;
    // An unknown article leaves 0, and a failed account search puts 0 back in case the call had
    // already changed the value. A database error is not caught here and reaches the caller.
    if (const auto article = GetArticolo(dm, line.CodArt.trimmed()))
        if (!GetArticleCounterAccount(dm, national, type, *article, account)) account = 0;
    return account;
}

} // namespace quarvo::sourcedoc
