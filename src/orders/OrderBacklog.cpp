#include "orders/OrderBacklog.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/ExactFraction.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "documents/DocumentLine.h"
#include "documents/LinePrice.h"

namespace quarvo {

namespace {

const char* const Mix = "MIX";

db::Params keyParams(const OrderLineKey& k) {
    return {k.tipo, k.cliFor, k.date, k.number, k.line};
}

const char* const LineByKey =
    " WHERE TIPO = ? AND C_CLIFOR = ? AND D_DOCUMENTO = ? AND N_DOCUMENTO = ? AND PROGRESSIVO = ?";

} // namespace

QString BacklogOrderType::itemText() const {
    return description.trimmed() + S(" (") + code.trimmed() + u')';
}

std::vector<BacklogOrderType> BacklogOrderTypes(DataModule& dm, const QString& kind) {
    std::vector<BacklogOrderType> out;
    for (const db::Row& r : dm.ReadRows(S("SELECT CODICE, DESCRIZIONE FROM FTIPDOC WHERE ORDINE = 'S' "
                                          "AND COALESCE(MENU, '') <> 'XX' AND CODICE <> 'MIX' AND CF = ? "
                                          "ORDER BY CODICE"),
                                        {kind}))
        out.push_back({r.text(S("CODICE")).trimmed(), r.text(S("DESCRIZIONE")).trimmed()});
    return out;
}

namespace {

// The figures of a listed line, computed by the list's own statement: what is in production (the
// line schedule and the plans) is summed per line where the line is read, rather than asked line
// by line, and the reminder mark is looked up through FORSOL's key. NULL quantities count as 0.
QString figureColumns(const QString& kind) {
    if (kind != S("C"))
        return S(", CAST(0 AS NUMERIC(18,4)) AS IN_PROD, "
                 "COALESCE(fdord.QTA, 0) - COALESCE(fdord.QTACONS, 0) AS DA_PRODURRE");
    const QString f = S("fdord");
    return S(", ") + InProductionQtySql(f) + S(" AS IN_PROD, ") + ToProduceQtySql(f, BacklogToProduceRule) +
           S(" AS DA_PRODURRE");
}

db::SqlFragment backlogStatement(const BacklogFilter& f, bool figures) {
    // The party table comes from this fixed pair only.
    const QString party = f.kind == S("C") ? S("FANAC") : S("FANAF");
    db::SqlFragment q;
    QString columns = S("SELECT fdord.*, ") + party +
                      S(".RAGIONESOCIALE, ftipdoc.DESCRIZIONE, ftord.NS_RIFERIMENTO, ftord.VS_RIFERIMENTO");
    if (figures)
        columns += figureColumns(f.kind) +
                   S(", COALESCE(fdord.QTA, 0) - COALESCE(fdord.QTACONS, 0) AS DA_CONS, "
                     "COALESCE(fdord.QTAESE, 0) - COALESCE(fdord.QTACONS, 0) AS DISP_CONS, "
                     "CASE WHEN EXISTS (SELECT 1 FROM FORSOL forsol WHERE forsol.SO_TIPO = fdord.TIPO "
                     "AND forsol.SO_C_CLIFOR = fdord.C_CLIFOR AND forsol.SO_D_DOCUMENTO = fdord.D_DOCUMENTO "
                     "AND forsol.SO_N_DOCUMENTO = fdord.N_DOCUMENTO "
                     "AND forsol.SO_PROGRESSIVO = fdord.PROGRESSIVO) THEN 'S' ELSE 'N' END AS SOLLECITATO");
    // The lines are read first, walking an index of the open lines in the list's order, so that
    // the first rows come before the others are read rather than after a sort of them all: the
    // outer joins fix that reading order, and the conditions on the joined rows keep only the
    // lines that have them, as inner joins would.
    q.add(columns +
          S(" FROM FDORD fdord "
            "LEFT JOIN FTIPDOC ftipdoc ON ftipdoc.CODICE = fdord.TIPO "
            "LEFT JOIN FTORD ftord ON ftord.TIPO = fdord.TIPO AND ftord.C_CLIFOR = fdord.C_CLIFOR "
            "AND ftord.N_DOCUMENTO = fdord.N_DOCUMENTO AND ftord.D_DOCUMENTO = fdord.D_DOCUMENTO "
            "LEFT JOIN ") +
          party + u' ' + party + S(" ON ") + party +
          S(".C_CLIFOR = fdord.C_CLIFOR "
            "WHERE fdord.DOCUMENTATA = 'N' AND fdord.N_DOCUMENTO NOT STARTING WITH 'FSV' "
            "AND fdord.QTA <> 0 AND ftord.TIPO IS NOT NULL AND ") +
          party + S(".C_CLIFOR IS NOT NULL "));
    if (f.allTypes) {
        q.add(S("AND ftipdoc.CODICE <> 'MIX' "));
    } else if (f.types.isEmpty()) {
        q.add(S("AND ftipdoc.CODICE IN ('---') "));
    } else {
        QStringList marks;
        db::Params codes;
        for (const QString& code : f.types) {
            marks << S("?");
            codes.push_back(code);
        }
        q.add(S("AND ftipdoc.CODICE IN (") + marks.join(u',') + S(") "), codes);
    }
    // By article the delivery range is kept off the index by date ("+ 0"): the engine would
    // rather narrow the lines by it and sort them all than walk the index by article.
    const bool byArticle = f.order == BacklogOrder::ByArticle;
    q.add(S("AND ftipdoc.CF = ? AND fdord.DATACONSEGNA") + (byArticle ? S(" + 0") : QString()) +
              S(" BETWEEN ? AND ? "),
          {f.kind, f.from, f.to});
    if (!f.customer.isEmpty()) q.add(S("AND fdord.C_CLIFOR = ? "), {f.customer});
    if (!f.article.isEmpty()) q.add(S("AND fdord.CODART = ? "), {f.article});
    // DOCUMENTATA is "N" on every line listed: leading the order it changes nothing there, and
    // lets the open lines' index give the order.
    q.add(byArticle ? S("ORDER BY fdord.DOCUMENTATA, fdord.CODART, fdord.DATACONSEGNA")
                    : S("ORDER BY fdord.DOCUMENTATA, fdord.DATACONSEGNA, fdord.CODART"));
    q.add(S(", fdord.N_DOCUMENTO, fdord.PROGRESSIVO"));
    return q;
}

} // namespace

db::SqlFragment BacklogStatement(const BacklogFilter& f) {
    return backlogStatement(f, false);
}

db::SqlFragment BacklogListStatement(const BacklogFilter& f) {
    return backlogStatement(f, true);
}

std::vector<db::Row> LoadBacklog(DataModule& dm, const BacklogFilter& f) {
    const db::SqlFragment q = BacklogListStatement(f);
    return dm.ReadRows(q.sql, q.params);
}

Decimal OrderLineAmount(const Decimal& qty, const Decimal& netPrice, const Decimal& d1, const Decimal& d2,
                        const Decimal& d3) {
    return PriceLine(qty, netPrice, {d1, d2, d3}, StoredAmountRule()).amount;
}

namespace {

// The amount of an order line (its LIST_NETTO and discounts) at a new quantity.
StorablePrice changedAmount(const db::Row& line, const Decimal& qty) {
    return PriceStorableLine(qty, line.decimal(S("LIST_NETTO")), DiscountsOf(line), StoredAmountRule());
}

} // namespace

Decimal BacklogAmountTotal(const std::vector<db::Row>& lines) {
    Decimal total;
    for (const db::Row& r : lines)
        total += r.decimal(S("IMPORTO"));
    return total;
}

BacklogTotal BacklogResidualTotal(const std::vector<db::Row>& lines) {
    // Each line's value and their sum exact, rounded once to the two decimals the total shows.
    const auto valueOf = [](const db::Row& r) {
        const Decimal qty = r.decimal(S("DA_PRODURRE"));
        const Decimal price = r.decimal(S("LIST_NETTO"));
        if (qty.isZero() || price.isZero()) return ExactFraction();
        return ExactFraction(qty) * price * ExactFraction::lessPercent(r.decimal(S("SCONTO_P1"))) *
               ExactFraction::lessPercent(r.decimal(S("SCONTO_P2"))) *
               ExactFraction::lessPercent(r.decimal(S("SCONTO_P3")));
    };
    ExactFraction total;
    for (const db::Row& r : lines)
        total += valueOf(r);
    if (const auto shown = total.rounded(2)) return {*shown, {}};
    // A total no number holds: the line that takes it there, when one alone is beyond its column.
    for (const db::Row& r : lines) {
        const auto value = valueOf(r).rounded(6);
        const QString refusal = value ? LineAmountError(*value) : LineAmountTooBigError();
        if (!refusal.isEmpty())
            return {{},
                    S("Residuo non calcolabile: ") + OrderLineName(OrderLineKeyOf(r)) + S(" (") +
                        r.text(S("CODART")).trimmed() + S("): ") + refusal};
    }
    return {{}, S("Residuo non calcolabile: il totale supera i limiti dei numeri.")};
}

QString ChangedAmountError(DataModule& dm, const OrderLineKey& key, const Decimal& qty) {
    std::optional<db::Row> line;
    try {
        line = dm.ReadOne(S("SELECT LIST_NETTO, SCONTO_P1, SCONTO_P2, SCONTO_P3 FROM FDORD") + S(LineByKey),
                          keyParams(key));
    } catch (const db::DbError&) {
        // The change itself reads the line again and tells why it cannot.
        return {};
    }
    if (!line) return {};
    return changedAmount(*line, qty).refusal;
}

bool ChangeClosesLine(const Decimal& delivered, const Decimal& newQty) {
    return delivered >= newQty;
}

QString ChangeOrderLine(DataModule& dm, const OrderLineKey& key, const QDate& delivery, const Decimal& qty) {
    std::optional<db::Row> line;
    try {
        line = dm.ReadOne(S("SELECT LIST_NETTO, SCONTO_P1, SCONTO_P2, SCONTO_P3 FROM FDORD") + S(LineByKey),
                          keyParams(key));
    } catch (const db::DbError& e) {
        return e.message();
    }
    if (!line) return S("Riga ordine non trovata");
    const StorablePrice amount = changedAmount(*line, qty);
    if (!amount.refusal.isEmpty()) return OrderLineName(key) + S(": ") + amount.refusal;
    db::Params p{dec(qty), delivery, dec(amount.price.amount)};
    const db::Params k = keyParams(key);
    p.insert(p.end(), k.begin(), k.end());
    return dm.ExecSql(S("FDORD"), S("UPDATE FDORD SET QTA = ?, DATACONSEGNA = ?, IMPORTO = ?") + S(LineByKey),
                      p);
}

QString SettleOrderLine(DataModule& dm, const OrderLineKey& key) {
    // The list may be old: the line is read again under lock, so that a line delivered or settled
    // meanwhile on another workstation is said so rather than settled twice.
    TransactionScope scope(dm);
    if (!scope.ok()) return S("Errore in aggiornamento !");
    try {
        const auto now = scope.db().queryOne(
            scope.tx(), S("SELECT DOCUMENTATA FROM FDORD") + S(LineByKey) + S(" WITH LOCK"), keyParams(key));
        if (!now) return OrderLineGone;
        if (now->text(S("DOCUMENTATA")).trimmed() == QLatin1String("S")) return OrderLineClosed;
        scope.db().execute(scope.tx(), S("UPDATE FDORD SET DOCUMENTATA = 'S'") + S(LineByKey),
                           keyParams(key));
    } catch (const db::DbError& e) {
        scope.rollback();
        return e.isLockConflict() ? OrderLineInUse : S("Errore in aggiornamento !");
    }
    return scope.commit().isEmpty() ? QString() : S("Errore in aggiornamento !");
}

QString ProductionExistsMessage() {
    return S("Esiste una produzione per questa riga ordine !Versare la produzione o eliminare le righe di "
             "produzione !!");
}

QString MarkReminded(DataModule& dm, const OrderLineKey& key) {
    return dm.ExecSql(S("Errore inserimento Ordine Sollecitato"),
                      S("INSERT INTO FORSOL (SO_TIPO, SO_C_CLIFOR, SO_D_DOCUMENTO, SO_N_DOCUMENTO, "
                        "SO_PROGRESSIVO) VALUES (?, ?, ?, ?, ?)"),
                      keyParams(key));
}

QString UnmarkReminded(DataModule& dm, const OrderLineKey& key) {
    return dm.ExecSql(S("Errore Eliminazione Ordine Sollecitato"),
                      S("DELETE FROM FORSOL WHERE SO_TIPO = ? AND SO_C_CLIFOR = ? AND SO_D_DOCUMENTO = ? "
                        "AND SO_N_DOCUMENTO = ? AND SO_PROGRESSIVO = ?"),
                      keyParams(key));
}

bool IsReminded(DataModule& dm, const OrderLineKey& key) {
    return dm
        .ReadOne(
            S("SELECT SO_C_CLIFOR FROM FORSOL WHERE SO_TIPO = ? AND SO_C_CLIFOR = ? AND SO_D_DOCUMENTO = ? "
              "AND SO_N_DOCUMENTO = ? AND SO_PROGRESSIVO = ?"),
            keyParams(key))
        .has_value();
}

Decimal InternalProductionAvailable(DataModule& dm, const QString& article) {
    const auto r = dm.ReadOne(S("SELECT SUM(QTAESE) AS DISPONIBILE FROM FDORD WHERE CODART = ? AND TIPO = ? "
                                "AND DOCUMENTATA = 'N'"),
                              {article, S(Mix)});
    return r ? r->decimal(S("DISPONIBILE")) : Decimal();
}

QString AssignFromInternalProduction(DataModule& dm, const OrderLineKey& key, const QString& article,
                                     const Decimal& qty) {
    const QString mixFailed = S("Errore in aggiornamento Qta ordini prod.Interna !");
    // Never the caller's transaction: its work stays for it to commit.
    AllOrNothingScope scope(dm, S("ASSEGNA_PROD_INTERNA"));
    if (!scope.ok()) return scope.error();
    {
        db::Params p{dec(qty)};
        const db::Params k = keyParams(key);
        p.insert(p.end(), k.begin(), k.end());
        p.push_back(article);
        const QString err = dm.ExecSql(
            S("FDORD"),
            S("UPDATE FDORD SET QTAESE = COALESCE(QTAESE, 0) + ?") + S(LineByKey) + S(" AND CODART = ?"), p);
        if (!err.isEmpty()) return S("Errore in aggiornamento Qta eseguita !");
    }
    try {
        const std::vector<db::Row> mixLines = dm.ReadRows(
            S("SELECT TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, QTA, QTAESE FROM FDORD "
              "WHERE CODART = ? AND TIPO = ? AND DOCUMENTATA = 'N' "
              "ORDER BY D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO"),
            {article, S(Mix)});
        Decimal remaining = qty;
        for (const db::Row& mix : mixLines) {
            if (remaining <= Decimal()) break;
            const OrderLineKey k = OrderLineKeyOf(mix);
            const Decimal ese = mix.decimal(S("QTAESE"));
            const Decimal taken = ese <= remaining ? ese : remaining;
            remaining -= taken;
            db::Params p{dec(mix.decimal(S("QTA")) - taken), dec(ese - taken)};
            const db::Params kp = keyParams(k);
            p.insert(p.end(), kp.begin(), kp.end());
            if (!dm.ExecSql(S("FDORD"), S("UPDATE FDORD SET QTA = ?, QTAESE = ?") + S(LineByKey), p)
                     .isEmpty())
                return mixFailed;
            // The plan rows of that internal order give up what was just taken from it.
            db::Params planKey = kp;
            planKey.push_back(article);
            const std::vector<db::Row> plan = dm.ReadRows(
                S("SELECT DP_TIPORDP, DP_NUMORDP, DP_QTA_RICHIESTA, DP_QTA_ESEGUITA FROM FPPRODUZ "
                  "WHERE DP_TIPO = ? AND DP_C_CLIFOR = ? AND DP_D_DOCUMENTO = ? AND DP_N_DOCUMENTO = ? "
                  "AND DP_PROGRESSIVO = ? AND DP_CODART = ? AND COALESCE(DP_SALDATO, '') <> 'S' "
                  "ORDER BY DP_PRIORITA"),
                planKey);
            Decimal rest = taken;
            for (const db::Row& row : plan) {
                if (rest <= Decimal()) break;
                const Decimal done = row.decimal(S("DP_QTA_ESEGUITA"));
                const Decimal given = done <= rest ? done : rest;
                rest -= given;
                const QString err =
                    dm.ExecSql(S("FPPRODUZ"),
                               S("UPDATE FPPRODUZ SET DP_QTA_RICHIESTA = ?, DP_QTA_ESEGUITA = ? "
                                 "WHERE DP_TIPORDP = ? AND DP_NUMORDP = ?"),
                               {dec(row.decimal(S("DP_QTA_RICHIESTA")) - given), dec(done - given),
                                row.value(S("DP_TIPORDP")), row.value(S("DP_NUMORDP"))});
                if (!err.isEmpty())
                    return S("Errore in aggiornamento Qta di Produzione !") + S("\r\n") + mixFailed;
            }
        }
    } catch (const db::DbError&) {
        return mixFailed;
    }
    return scope.commit();
}

db::SqlFragment ProductionByLineStatement(const OrderLineKey& key) {
    return {S("SELECT fpp.DP_LINEA, SUM(") + PlanRowOpenQtySql(S("fpp")) +
                S(") AS QTA FROM FDORD fdord JOIN FPPRODUZ fpp ON ") +
                PlanRowsOfLineSql(S("fpp"), S("fdord")) +
                S(" WHERE fdord.TIPO = ? AND fdord.C_CLIFOR = ? AND fdord.D_DOCUMENTO = ? "
                  "AND fdord.N_DOCUMENTO = ? AND fdord.PROGRESSIVO = ? GROUP BY fpp.DP_LINEA"),
            keyParams(key)};
}

} // namespace quarvo
