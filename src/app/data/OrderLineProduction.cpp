/*
 * Works out how much of a customer-order line is still to be produced and checks a wanted quantity
 * against it. Small functions build SQL fragments for the line schedule (FSPRODUZ) and the
 * production plan (FPPRODUZ); readLine puts them into one select, and WhereInProduction uses the
 * same row conditions to list the places. ReadProductionRest turns these readings into a rest or a
 * refusal text, which CheckQtyToProduce compares with the quantity. For a check that must hold
 * until the write, the caller opens a transaction first and writes in that same transaction.
 */
#include "app/data/OrderLineProduction.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"

#include <stdexcept>

namespace quarvo {

namespace {

// The placeholders are filled by position from keyParams, so the two must change together. The
// alias fdord is fixed here, and every select that appends this text has to use it.
const char* const LineByKey = " WHERE fdord.TIPO = ? AND fdord.C_CLIFOR = ? AND fdord.D_DOCUMENTO = ? "
                              "AND fdord.N_DOCUMENTO = ? AND fdord.PROGRESSIVO = ?";

db::Params keyParams(const OrderLineKey& k) {
    return {k.tipo, k.cliFor, k.date, k.number, k.line};
}

// The line schedule's rows of the line and its article, not settled (as GetOpenProductionQty).
QString scheduleRowsOfLine(const QString& s, const QString& f) {
    // `s` and `f` are table aliases pasted into the text, not values, so the fragment has no
    // placeholders and can stand inside any query without shifting its parameters. A line with a
    // NULL article is matched to schedule rows with an empty one.
    return s + S(".PS_TIPO = ") + f + S(".TIPO AND ") + s + S(".PS_C_CLIFOR = ") + f + S(".C_CLIFOR AND ") +
           s + S(".PS_D_DOCUMENTO = ") + f + S(".D_DOCUMENTO AND ") + s + S(".PS_N_DOCUMENTO = ") + f +
           S(".N_DOCUMENTO AND ") + s + S(".PS_PROGRESSIVO = ") + f + S(".PROGRESSIVO AND ") + s +
           S(".PS_CODART = COALESCE(") + f + S(".CODART, '') AND ") + s + S(".PS_SALDATO <> 'S'");
}

QString quantity(const Decimal& q) {
    return q.normalized().toString();
}

QString placesText(const std::vector<ProductionPlace>& where) {
    QStringList lines;
    for (const ProductionPlace& p : where)
        lines << p.text();
    return lines.join(u'\n');
}

std::optional<OrderLineProduction> readLine(DataModule& dm, const OrderLineKey& key) {
    const QString f = S("fdord");
    // Both sums are subqueries of the same select as the line, so one row brings everything the
    // calculation needs, and no row means that the line does not exist.
    const auto r =
        dm.ReadOne(S("SELECT fdord.CODART, fdord.DOCUMENTATA, fdord.QTA, fdord.QTACONS, fdord.QTAESE, ") +
                       ScheduledQtySql(f) + S(" AS SCHEDULED, ") + PlannedQtySql(f) +
                       S(" AS PLANNED FROM FDORD fdord") + S(LineByKey),
                   keyParams(key));
    if (!r) return std::nullopt;
    OrderLineProduction l;
    l.article = r->text(S("CODART")).trimmed();
    l.settled = r->text(S("DOCUMENTATA")).trimmed() == QLatin1String("S");
    l.ordered = r->decimal(S("QTA"));
    l.delivered = r->decimal(S("QTACONS"));
    l.available = r->decimal(S("QTAESE"));
    l.scheduled = r->decimal(S("SCHEDULED"));
    l.planned = r->decimal(S("PLANNED"));
    return l;
}

} // namespace

OrderLineKey OrderLineKeyOf(const db::Row& r) {
    // The texts are trimmed so that padding in a column does not become part of the key.
    return {r.text(S("TIPO")).trimmed(), r.text(S("C_CLIFOR")).trimmed(), r.date(S("D_DOCUMENTO")),
            r.text(S("N_DOCUMENTO")).trimmed(), static_cast<int>(r.integer(S("PROGRESSIVO")))};
}

QString OrderLineName(const OrderLineKey& key) {
    return S("riga %1 dell'ordine %2 %3 del %4")
        .arg(QString::number(key.line), key.tipo.trimmed(), key.number.trimmed(), DateText(key.date));
}

// `f` is the alias of FDORD in the surrounding query. It must not be "fsp", or the inner table
// would hide the outer one; for PlannedQtySql the same holds for "fpp". The outer COALESCE turns
// the NULL sum of no rows into 0.
QString ScheduledQtySql(const QString& f) {
    return S("COALESCE((SELECT SUM(fsp.PS_QTA - fsp.PS_QTA_VERS) FROM FSPRODUZ fsp WHERE ") +
           scheduleRowsOfLine(S("fsp"), f) + S("), 0)");
}

// IS DISTINCT FROM treats a NULL DP_SALDATO as not settled, where a plain <> would drop the row.
QString PlanRowsOfLineSql(const QString& p, const QString& f) {
    // Production orders only: a work centre's machine rows carry the order's own number as their
    // document and never match a customer-order line.
    return p + S(".DP_TIPO = ") + f + S(".TIPO AND ") + p + S(".DP_C_CLIFOR = ") + f + S(".C_CLIFOR AND ") +
           p + S(".DP_D_DOCUMENTO = ") + f + S(".D_DOCUMENTO AND ") + p + S(".DP_N_DOCUMENTO = ") + f +
           S(".N_DOCUMENTO AND ") + p + S(".DP_PROGRESSIVO = ") + f + S(".PROGRESSIVO AND ") + p +
           S(".DP_TIPORDP = 'XOP' AND ") + p + S(".DP_CODART = COALESCE(") + f + S(".CODART, '') AND ") + p +
           S(".DP_SALDATO IS DISTINCT FROM 'S'");
}

QString PlanRowOpenQtySql(const QString& p) {
    // What the plan still has to make: the scrap is made again, so it does not count as done.
    return S("(COALESCE(") + p + S(".DP_QTA_RICHIESTA, 0) - COALESCE(") + p +
           S(".DP_QTA_ESEGUITA, 0) - COALESCE(") + p + S(".DP_QTA_SCARTATA, 0))");
}

QString PlannedQtySql(const QString& f) {
    return S("COALESCE((SELECT SUM(") + PlanRowOpenQtySql(S("fpp")) + S(") FROM FPPRODUZ fpp WHERE ") +
           PlanRowsOfLineSql(S("fpp"), f) + S("), 0)");
}

// The parentheses keep the sum whole when it is put after a minus sign or another operator.
QString InProductionQtySql(const QString& f) {
    return S("(") + ScheduledQtySql(f) + S(" + ") + PlannedQtySql(f) + S(")");
}

// With 100 ordered, 20 delivered, 10 available and 30 in production, AfterAvailable gives 100 -
// (10 + 30) = 60, and the other rule gives 100 - (20 + 10 + 30) = 40. The result is not cut off at
// 0. It has no outer parentheses, so a query that calculates further with it must add them.
QString ToProduceQtySql(const QString& f, ToProduceRule rule) {
    const QString done = rule == ToProduceRule::AfterAvailable
                             ? S("COALESCE(") + f + S(".QTAESE, 0)")
                             : S("COALESCE(") + f + S(".QTACONS, 0) + COALESCE(") + f + S(".QTAESE, 0)");
    return S("COALESCE(") + f + S(".QTA, 0) - (") + done + S(" + ") + InProductionQtySql(f) + S(")");
}

// The same formula as ToProduceQtySql, on values already read. A change to one has to be made in
// the other, or lists and checks would show different rests.
Decimal OrderLineProduction::toProduce(ToProduceRule rule) const {
    const Decimal done = rule == ToProduceRule::AfterAvailable ? available : delivered + available;
    return ordered - (done + inProduction());
}

std::optional<OrderLineProduction> ReadOrderLineProduction(DataModule& dm, const OrderLineKey& key) {
    return readLine(dm, key);
}

std::optional<OrderLineProduction> LockOrderLineProduction(DataModule& dm, const OrderLineKey& key) {
    db::Transaction* tx = dm.transaction();
    // A row lock lasts only as long as its transaction, so locking without one would protect
    // nothing. This is a programming error and not a db::DbError, which is why ReadProductionRest
    // tests for it beforehand.
    if (!tx) throw std::logic_error("LockOrderLineProduction outside a transaction");
    // The lock comes before the sums are read. Two workstations that both lock the same line are
    // thereby put in sequence, and the second cannot calculate its rest while the first is still
    // adding production.
    if (!dm.DB1().queryOne(*tx,
                           S("SELECT fdord.DOCUMENTATA FROM FDORD fdord") + S(LineByKey) + S(" WITH LOCK"),
                           keyParams(key)))
        return std::nullopt;
    // Read in the same transaction: what another workstation committed before the lock counts.
    return readLine(dm, key);
}

QString ProductionPlace::text() const {
    if (!plan)
        return S("linea ") + line + S(", programma di linea, ordine ") + order + S(": Qta ") + quantity(qty);
    // The kind of line only changes the wording; a kind other than "CM" or "LM" is shown simply as
    // a line.
    const QString kind = lineKind == QLatin1String("CM")   ? S("centro di lavoro ")
                         : lineKind == QLatin1String("LM") ? S("linea di montaggio ")
                                                           : S("linea ");
    return kind + line + S(", piano di produzione, ordine ") + order + S(": Qta ") + quantity(qty);
}

// Lists the plan rows first, then the schedule rows. Rows are chosen by their settled mark and not
// by quantity, so an unsettled row with nothing left open also appears, with 0. The left join
// keeps a plan row whose line is not in FLINEE.
std::vector<ProductionPlace> WhereInProduction(DataModule& dm, const OrderLineKey& key) {
    std::vector<ProductionPlace> out;
    for (const db::Row& r :
         dm.ReadRows(S("SELECT fpp.DP_LINEA, flinee.TIPO, fpp.DP_NUMORDP, ") + PlanRowOpenQtySql(S("fpp")) +
                         S(" AS QTA FROM FDORD fdord JOIN FPPRODUZ fpp ON ") +
                         PlanRowsOfLineSql(S("fpp"), S("fdord")) +
                         S(" LEFT JOIN FLINEE flinee ON flinee.LINEA = fpp.DP_LINEA") + S(LineByKey) +
                         S(" ORDER BY fpp.DP_LINEA, fpp.DP_PRIORITA"),
                     keyParams(key))) {
        ProductionPlace p;
        p.line = r.text(S("DP_LINEA")).trimmed();
        p.lineKind = r.text(S("TIPO")).trimmed();
        p.order = r.text(S("DP_NUMORDP")).trimmed();
        p.qty = r.decimal(S("QTA"));
        out.push_back(p);
    }
    // FDORD is joined only to bind the key once and reuse the shared row condition; that condition
    // sits in the ON clause because LineByKey brings the WHERE.
    for (const db::Row& r :
         dm.ReadRows(S("SELECT fsp.PS_LINEA, fsp.PS_TIPOLINEA, fsp.PS_TIPORDP, fsp.PS_NUMORDP, "
                       "fsp.PS_QTA - fsp.PS_QTA_VERS AS QTA FROM FDORD fdord JOIN FSPRODUZ fsp ON ") +
                         scheduleRowsOfLine(S("fsp"), S("fdord")) + S(LineByKey) +
                         S(" ORDER BY fsp.PS_LINEA, fsp.PS_ID"),
                     keyParams(key))) {
        ProductionPlace p;
        p.plan = false;
        p.line = r.text(S("PS_LINEA")).trimmed();
        p.lineKind = r.text(S("PS_TIPOLINEA")).trimmed();
        // Type and number become a text such as "XOP 42"; the outer trim removes the leading blank
        // when the type is empty.
        p.order = (r.text(S("PS_TIPORDP")).trimmed() + u' ' + QString::number(r.integer(S("PS_NUMORDP"))))
                      .trimmed();
        p.qty = r.decimal(S("QTA"));
        out.push_back(p);
    }
    return out;
}

QString AllInProductionMessage(const std::vector<ProductionPlace>& where) {
    return QStringLiteral("La riga ordine è già tutta in produzione:\n") + placesText(where);
}

QString AboveRestMessage(const Decimal& rest, const std::vector<ProductionPlace>& where) {
    QString text =
        S("Qta da Produrre > di quella ancora da produrre della riga ordine (") + quantity(rest) + S(") !");
    if (!where.empty()) text += QStringLiteral("\nGià in produzione:\n") + placesText(where);
    return text;
}

// Database errors and business refusals both end up as text in `refusal`, so a caller has one
// thing to test. It must be tested before the quantities are used: an early return leaves them at
// their initial values, and an error while listing the places comes after they were set.
ProductionRest ReadProductionRest(DataModule& dm, const OrderLineKey& key, ToProduceRule rule, bool lock) {
    ProductionRest out;
    if (lock && !dm.InTransaction()) {
        out.refusal = S("ERRORE INTERNO:riga ordine da bloccare fuori da una transazione");
        return out;
    }
    try {
        const std::optional<OrderLineProduction> line =
            lock ? LockOrderLineProduction(dm, key) : ReadOrderLineProduction(dm, key);
        if (!line) {
            out.refusal = OrderLineGone;
            return out;
        }
        if (line->settled) {
            out.refusal = OrderLineClosed;
            return out;
        }
        out.inProduction = line->inProduction();
        out.rest = line->toProduce(rule);
        if (!out.inProduction.isZero()) out.where = WhereInProduction(dm, key);
        // With 100 ordered, 40 available and 60 in production the rest is 0, and the refusal lists
        // the places. With 100 available and nothing in production the list is empty, and the
        // plain text is used.
        if (out.rest <= Decimal(0))
            out.refusal = out.where.empty() ? NothingToProduce : AllInProductionMessage(out.where);
    } catch (const db::DbError& e) {
        out.refusal = e.isLockConflict() ? OrderLineInUse : e.message();
    }
    return out;
}

// An empty text means accepted. The refusal is tested first, because the rest means nothing once
// there is one. The full rest is allowed: with 60 left, 60 passes and 61 is refused.
QString CheckQtyToProduce(const ProductionRest& rest, const Decimal& qty) {
    if (!rest.ok()) return rest.refusal;
    if (qty <= Decimal(0)) return QtyToProduceNotPositive;
    if (qty > rest.rest) return AboveRestMessage(rest.rest, rest.where);
    return {};
}

// The answer holds only while the caller's transaction stays open; once that ends, another
// workstation can take the same rest.
QString CheckQtyToProduceUnderLock(DataModule& dm, const OrderLineKey& key, ToProduceRule rule,
                                   const Decimal& qty) {
    return CheckQtyToProduce(ReadProductionRest(dm, key, rule, true), qty);
}

} // namespace quarvo
