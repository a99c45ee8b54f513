/*
 * Checks the order rows a staged document takes against what FDORD still has left of them, and
 * carries the document's quantities into those orders when it is archived. LockTakenOrderRows
 * comes first and holds the rows; a conflict it returns can be settled with ReduceTakenRow, which
 * rewrites the staged quantity that ConsumeStagedRows reads later. ConsumeStagedRows walks the
 * staging order by order, passing rows to ConsumeOrderRow and then the order to CloseOrderIfDone.
 * Nothing here commits or rolls back: after a failure the earlier updates still stand, and the
 * caller has to undo them.
 */
#include "orders/OrderConsumption.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "orders/OrderRowsStaging.h"

#include <algorithm>

namespace quarvo {

namespace {

// The number comes before the date here, while orderText and OrderRowConsumption put the date
// first; parameter lists used with this condition must follow type, party, number, date.
const QString OrderKey = QStringLiteral("TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ?");

// The order named in the messages, as the operator reads it.
QString orderText(const QString& tipo, const QString& party, const QDate& date, const QString& number) {
    return tipo.trimmed() + S(" cli=") + party.trimmed() + S(" num=") + number.trimmed() + S(" del=") +
           DateText(date);
}

} // namespace

// Leaves the staging unchanged and returns only rows whose staged quantity exceeds what may still
// be taken. Rows without a conflict stay locked too, so the figures compared here still hold when
// ConsumeStagedRows updates them.
std::vector<TakenRowConflict> LockTakenOrderRows(DataModule& dm, bool production, int transNum) {
    std::vector<TakenRowConflict> conflicts;
    const std::vector<db::Row> taken =
        dm.ReadRows(S("select TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, QTA, QTARICH "
                      "from FDOCAP where TRANSNUM = ? and CARICATO = 1 and QTA > 0 "
                      "order by TIPO, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO"),
                    {transNum});
    for (const db::Row& t : taken) {
        TakenRowConflict c{t.text(S("TIPO")).trimmed(),
                           t.text(S("C_CLIFOR")).trimmed(),
                           t.date(S("D_DOCUMENTO")),
                           t.text(S("N_DOCUMENTO")).trimmed(),
                           static_cast<int>(t.integer(S("PROGRESSIVO"))),
                           t.text(S("CODART")).trimmed(),
                           t.decimal(S("QTA")),
                           {}};
        // Descriptive rows deliver nothing.
        if (c.article.isEmpty()) continue;
        const QString where = S("Ordine ") + orderText(c.tipo, c.party, c.date, c.number) + S(" riga ") +
                              QString::number(c.row) + S(" articolo ") + c.article;
        std::optional<db::Row> now;
        try {
            // Held until this archive ends: another workstation archiving the same row waits for
            // nothing and is refused at once.
            now = dm.ReadOne(S("select * from FDORD where ") + OrderKey + S(" and PROGRESSIVO = ? with lock"),
                             {c.tipo, c.party, c.number, c.date, c.row});
        } catch (const db::DbError& e) {
            // Rethrown with the row named in front and the codes kept, because reserveOrderRows
            // asks isLockConflict() to tell a busy row from a failed read.
            throw db::DbError(where + S(": ") + e.message(), e.codes(), e.engineText());
        }
        // A row deleted or closed since staging keeps this at zero. For production rows the limit
        // is QTAESE rather than the undelivered remainder.
        Decimal rest;
        if (now && now->text(S("DOCUMENTATA")).trimmed() != QLatin1String("S"))
            rest = production ? now->decimal(S("QTAESE")) : OrderRowRest(dm, *now, c.article);
        const Decimal stagedRest = t.decimal(S("QTARICH"));
        // Nothing was taken meanwhile: what the operator typed stands, above the rest or not.
        if (rest >= stagedRest) continue;
        // What is left now plus only the part typed above the staged rest. With 10 left at
        // staging, 12 taken and 4 left now, this gives 4 + 2 = 6, a conflict; with 3 taken it
        // gives 4 + 0 = 4, which covers the 3, so the row is not reported. A negative rest counts
        // as zero and does not eat into the typed surplus.
        c.allowed = std::max(rest, Decimal(0)) + std::max(c.taken - stagedRest, Decimal(0));
        if (c.allowed < c.taken) conflicts.push_back(c);
    }
    return conflicts;
}

QString ReduceTakenRow(DataModule& dm, int transNum, const TakenRowConflict& c) {
    return dm.ExecSql(S("FDOCAP"),
                      S("update FDOCAP set QTA = ? where TRANSNUM = ? and ") + OrderKey +
                          S(" and PROGRESSIVO = ?"),
                      {QVariant::fromValue(c.allowed), transNum, c.tipo, c.party, c.number, c.date, c.row});
}

QString TakenRowConflictText(const TakenRowConflict& c) {
    return S("Ordine ") + orderText(c.tipo, c.party, c.date, c.number) + S(" riga ") +
           QString::number(c.row) + S(" articolo ") + c.article + S(": nel documento ") +
           c.taken.normalized().toString() + S(", ancora da evadere ") + c.allowed.normalized().toString();
}

// A forced close is written together with the quantity in one update. Otherwise a second update
// lets the database compare the totals just written, so nothing is read back here. Neither
// statement reopens a closed row.
bool ConsumeOrderRow(DataModule& dm, const OrderRowConsumption& r, const Tell& tell) {
    const db::Params key{r.tipo, r.party, r.number, r.date, r.row};
    const QVariant q = QVariant::fromValue(r.quantity);
    QString sql = S("update FDORD set QTACONS = coalesce(QTACONS, 0) + ?");
    db::Params params{q};
    if (r.production) {
        sql += S(", QTAESE = coalesce(QTAESE, 0) - ?");
        params.push_back(q);
    }
    if (r.forcedClose) sql += S(", DOCUMENTATA = 'S'");
    sql += S(" where ") + OrderKey + S(" and PROGRESSIVO = ?");
    params.insert(params.end(), key.begin(), key.end());
    const QString where = S(" (") + orderText(r.tipo, r.party, r.date, r.number) + S(" riga=") +
                          QString::number(r.row) + S(" qta=") + r.quantity.normalized().toString() + S(")");
    QString err = dm.ExecSql(S("FDORD"), sql, params);
    if (err.isEmpty() && !r.forcedClose) {
        // The row closes once what was delivered reaches what was ordered.
        sql = S("update FDORD set DOCUMENTATA = 'S' where ") + OrderKey +
              S(" and PROGRESSIVO = ? and coalesce(QTACONS, 0) >= coalesce(QTA, 0)");
        // With QTA 10 and 6 already delivered, consuming 4 gives 10 >= 10 and closes the row,
        // while consuming 3 leaves it open at 9. A null QTA counts as 0.
        err = dm.ExecSql(S("FDORD"), sql, key);
    }
    if (err.isEmpty()) return true;
    TellOrShow(tell, S("Errore aggiornamento dettaglio:") + sql + where + S("\r\n") + err);
    return false;
}

// True means that no statement failed, not that the order was closed: with open rows left it
// returns true and changes nothing. It counts on ConsumeOrderRow having closed the delivered rows
// earlier in the same transaction.
bool CloseOrderIfDone(DataModule& dm, const QString& tipo, const QString& party, const QDate& date,
                      const QString& number, const Tell& tell) {
    const db::Params key{tipo, party, number, date};
    const QString order = orderText(tipo, party, date, number);
    // The count uses an inner join, so a row whose CODART has no FART2 record drops out like a
    // descriptive one and is closed with the order by the last update.
    qint64 open = 0;
    try {
        // Descriptive rows (no article, or an article of kind "D") never keep an order open; an
        // article without a kind does.
        const auto row =
            dm.ReadOne(S("select count(*) as OPEN_ROWS from FDORD join FART2 on FART2.CODART = FDORD.CODART "
                         "where FDORD.TIPO = ? and FDORD.C_CLIFOR = ? and FDORD.N_DOCUMENTO = ? "
                         "and FDORD.D_DOCUMENTO = ? and FDORD.DOCUMENTATA = 'N' "
                         "and coalesce(FART2.PRODUZ_PROPRIA, '') <> 'D'"),
                       key);
        open = row ? row->integer(S("OPEN_ROWS")) : 0;
    } catch (const db::DbError& e) {
        TellOrShow(tell, S("Errore saldo testata (1) :") + order + S("\r\n") + e.message());
        return false;
    }
    if (open > 0) return true;
    QString err = dm.ExecSql(S("FTORD"), S("update FTORD set DOCUMENTATA = 'S' where ") + OrderKey, key);
    if (!err.isEmpty()) {
        TellOrShow(tell, S("Errore saldo testata (2) :") + order);
        TellOrShow(tell, S("SQlError=") + err);
        return false;
    }
    err = dm.ExecSql(S("FDORD"),
                     S("update FDORD set DOCUMENTATA = 'S' where ") + OrderKey + S(" and DOCUMENTATA = 'N'"),
                     key);
    if (!err.isEmpty()) {
        TellOrShow(tell, S("Errore saldo Righe Descrittive D :") + order);
        TellOrShow(tell, S("SQlError=") + err);
        return false;
    }
    return true;
}

// Orders are listed once each, so that CloseOrderIfDone runs after the last staged row of its
// order. Called earlier, it would still count rows this document is about to complete and leave
// the order open.
bool ConsumeStagedRows(DataModule& dm, bool production, int transNum, const Tell& tell) {
    std::vector<db::Row> orders;
    const QString list = S("select TRANSNUM, TIPO, C_CLIFOR, N_DOCUMENTO, D_DOCUMENTO from FDOCAP where "
                           "TRANSNUM = ? group by TRANSNUM, TIPO, C_CLIFOR, N_DOCUMENTO, D_DOCUMENTO");
    try {
        orders = dm.ReadRows(list, {transNum});
    } catch (const db::DbError& e) {
        TellOrShow(tell, S("ERRORE APERTURA:") + e.message() + S("\r\n") + S(":") + list + S(":"));
        return false;
    }
    for (const db::Row& o : orders) {
        const QString tipo = o.text(S("TIPO")).trimmed();
        const QString party = o.text(S("C_CLIFOR")).trimmed();
        const QString number = o.text(S("N_DOCUMENTO")).trimmed();
        const QDate date = o.date(S("D_DOCUMENTO"));
        std::vector<db::Row> rows;
        std::optional<records::TFTIPDOCRecord> type;
        try {
            rows = dm.ReadRows(S("select PROGRESSIVO, QTA, SALDOFORZATO, DOCUMENTATA, CARICATO from FDOCAP "
                                 "where TRANSNUM = ? and TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? and "
                                 "D_DOCUMENTO = ? order by PROGRESSIVO"),
                               {transNum, tipo, party, number, date});
            type = GetTipoDoc(dm, tipo);
        } catch (const db::DbError& e) {
            TellOrShow(tell, S("ERRORE APERTURA:") + e.message());
            return false;
        }
        if (!type) {
            // What was done stands.
            TellOrShow(tell, S("Tipo Documento ") + tipo + S(" non esistente"));
            return true;
        }
        for (const db::Row& r : rows) {
            const bool taken = r.integer(S("CARICATO")) == 1;
            const bool forced = r.text(S("SALDOFORZATO")).trimmed() == QLatin1String("S");
            const bool closed = r.text(S("DOCUMENTATA")).trimmed() == QLatin1String("S");
            // A row staged as closed but not taken goes on with quantity 0: with SALDOFORZATO "S"
            // it closes at once, otherwise only if its delivered quantity already reaches QTA.
            if (!taken && !forced && !closed) continue;
            const OrderRowConsumption c{production, tipo,
                                        party,      date,
                                        number,     static_cast<int>(r.integer(S("PROGRESSIVO"))),
                                        forced,     taken ? r.decimal(S("QTA")) : Decimal()};
            if (!ConsumeOrderRow(dm, c, tell)) return false;
        }
        // Rows of an open order type still close one by one; only the closing of the whole order
        // is skipped.
        const bool openOrder =
            type->ORDINE.trimmed() == QLatin1String("S") && type->APERTO.trimmed() == QLatin1String("S");
        if (!openOrder && !CloseOrderIfDone(dm, tipo, party, date, number, tell)) return false;
    }
    return true;
}

} // namespace quarvo
