/*
 * Changes the sequence in which a line, centre or machine makes its production orders, held in
 * FPPRODUZ as a priority per DP_LINEA, lowest first. Insertion and move follow one path inside a
 * transaction scope: read the head of the plan, refuse what no longer fits, shift the rows behind
 * the chosen place, write the row, realign, commit. Deletion commits first and re-plans
 * afterwards. Planned dates come from the planner in use, and PVALID on FLINEE records whether
 * they follow the present sequence. For these three changes a mark that cannot be stored is only a
 * warning.
 */
#include "production/ProductionPlan.h"

#include "app/data/DataModule.h"
#include "app/data/Numbering.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "production/OrderValues.h"

namespace quarvo {

namespace {

// Every row of the plan from `priority` on (from the one after it when not `inclusive`) moves
// down by one, the last first, so that no two rows ever share a priority.
QString shiftDown(DataModule& dm, const QString& code, int priority, bool inclusive) {
    // Settled rows are read and moved as well, since they hold priorities of the same plan and an
    // open row could otherwise land on one of them.
    std::vector<db::Row> rows;
    try {
        rows = dm.ReadRows(S("select DP_PRIORITA from FPPRODUZ where DP_LINEA = ? and DP_PRIORITA ") +
                               (inclusive ? S(">=") : S(">")) + S(" ? order by DP_PRIORITA desc"),
                           {code, priority});
    } catch (const db::DbError& e) {
        return S("Errore update progressivi:") + e.message();
    }
    // With rows 5, 6 and 7 and an inclusive shift from 5, the updates run 7 to 8, 6 to 7, 5 to 6.
    // In the other direction 5 would join the old 6, and the next update would move both.
    for (const db::Row& r : rows) {
        const QString err = dm.ExecSql(
            S("Upd prio"),
            S("update FPPRODUZ set DP_PRIORITA = DP_PRIORITA + 1 where DP_PRIORITA = ? and DP_LINEA = ?"),
            {static_cast<int>(r.integer(S("DP_PRIORITA"))), code});
        if (!err.isEmpty()) return S("Errore update progressivi:") + err;
    }
    return {};
}

QString insertOrderRow(DataModule& dm, const PlanResource& plan, const PendingOrderLine& order,
                       const QString& number, int priority) {
    // Midnight of today is stored as both planned start and planned end, and holds only until a
    // planner writes the real ones.
    const QDate today = Clock::today();
    // Zero on the order line means no cadence of its own: with a plan at 120 the row is stored
    // with 120, while an order at 80 keeps 80.
    const Decimal cadence = order.cadence.isZero() ? plan.cadence : order.cadence;
    const QString err = dm.ExecSql(
        S("Insert ord. prod"),
        S("insert into FPPRODUZ (DP_TIPORDP, DP_NUMORDP, DP_CODART, DP_DATARICH, DP_QTA_RICHIESTA, "
          "DP_QTA_ESEGUITA, DP_QTA_SCARTATA, DP_QTA_SALDATA, DP_LINEA, DP_PRIORITA, DP_CADENZA, DP_DATA_INI, "
          "DP_DATA_FIN, DP_SALDATO, DP_DATAORDP, DP_TIPO, DP_C_CLIFOR, DP_D_DOCUMENTO, DP_N_DOCUMENTO, "
          "DP_PROGRESSIVO) values (?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?)"),
        {ProductionOrderSeries, number, order.article.trimmed(), order.delivery,
         QVariant::fromValue(order.toProduce), plan.code, priority, QVariant::fromValue(cadence),
         QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(0, 0)), today, order.tipo.trimmed(),
         order.cliFor.trimmed(), order.date, order.number.trimmed(), order.line});
    if (!err.isEmpty()) return S("Errore Inserimento Ordine di Produzione ") + err;
    return {};
}

// An error makes the caller return before its commit; a warning travels with a change that is
// committed.
struct Realigned {
    QString error;
    QString warning;
};

// After a change: re-planned and stored as realigned ("Automatico"), or stored as not realigned.
// A failed store is a warning only: the plan itself stands.
Realigned realign(DataModule& dm, const PlanResource& plan, Realignment realignment, const QDateTime& from,
                  const QString& notStoredAutomatic, const QString& notStoredManual) {
    if (realignment == Realignment::Automatic) {
        // Runs on the data module of the caller's open scope, so the planner works on the rows as
        // just shifted and written, before they are committed.
        if (QString err = CurrentPlanPlanner().replan(dm, plan.code, plan.kind, from, plan.cadence);
            !err.isEmpty())
            return {err, {}};
        if (!SetPlanValid(dm, plan.code, 1).isEmpty()) return {{}, notStoredAutomatic};
        return {};
    }
    if (!SetPlanValid(dm, plan.code, 0).isEmpty()) return {{}, notStoredManual};
    return {};
}

// The open row of that priority, nullopt when the plan no longer has it. Throws db::DbError.
std::optional<db::Row> planRow(DataModule& dm, const QString& code, int priority) {
    // A row settled since the caller picked it counts as gone, like a deleted one.
    return dm.ReadOne(S("select DP_TIPORDP, DP_NUMORDP from FPPRODUZ where DP_LINEA = ? and DP_PRIORITA = ? "
                        "and DP_SALDATO <> 'S'"),
                      {code, priority});
}

} // namespace

PlanResource PlanResourceOf(const records::TFLINEERecord& line) {
    return PlanResource{line.LINEA.trimmed(), line.TIPO.trimmed(), line.CADENZA, line.T_ALLEST, line.PVALID};
}

PlanResource MachinePlanResource(const QString& machine) {
    return PlanResource{machine.trimmed(), MachinePlanType, Decimal(0), Decimal(0), 1};
}

db::SqlFragment PlanStatement(const PlanResource& plan) {
    // A machine's plan shows 50 dashes for DESCRIZIONE and skips the FTIPDOC join, so both kinds
    // of plan return the same columns to the reader.
    const QString description =
        plan.kind == MachinePlanType
            ? S("cast('%1' as varchar(50)) as DESCRIZIONE").arg(QString(50, QLatin1Char('-')))
            : S("T.DESCRIZIONE");
    // The residual takes null executed or scrapped quantities as 0: 100 requested, 30 executed and
    // a null scrap give 70. Left joins keep a row whose article or customer is not found. The text
    // ends in a blank and has no order by, so a caller that needs the rows in sequence must append
    // one.
    return {
        S("select P.*, A.RAGIONESOCIALE, R.DESCART, ") + description +
            S(", P.DP_QTA_RICHIESTA - coalesce(P.DP_QTA_ESEGUITA, 0) - coalesce(P.DP_QTA_SCARTATA, 0) as "
              "QTA_RESIDUA from FPPRODUZ P left join FART2 R on R.CODART = P.DP_CODART left join FANAC A on "
              "A.C_CLIFOR = P.DP_C_CLIFOR ") +
            (plan.kind == MachinePlanType ? QString() : S("left join FTIPDOC T on T.CODICE = P.DP_TIPO ")) +
            S("where P.DP_LINEA = ? and P.DP_PRIORITA > 0 and P.DP_SALDATO <> 'S' "),
        {plan.code}};
}

// The lowest open priority above 0 is the order in production, the one that insertions and moves
// may not displace.
PlanHead ReadPlanHead(DataModule& dm, const QString& code) {
    PlanHead head;
    const std::vector<db::Row> rows = dm.ReadRows(
        S("select DP_PRIORITA, DP_DATA_INI from FPPRODUZ where DP_LINEA = ? and DP_PRIORITA > 0 and "
          "DP_SALDATO <> 'S' order by DP_PRIORITA"),
        {code.trimmed()});
    head.rows = static_cast<int>(rows.size());
    if (rows.empty()) {
        head.firstStart = Clock::now();
        return head;
    }
    head.firstPriority = static_cast<int>(rows.front().integer(S("DP_PRIORITA")));
    head.firstStart = rows.front().dateTime(S("DP_DATA_INI"));
    // A row without a valid start is treated like an empty plan and starts now, so firstStart is
    // valid on either path.
    if (!head.firstStart.isValid()) head.firstStart = Clock::now();
    return head;
}

// The day's digits followed by 01: 5 March 2024 gives 20240305 * 100 + 1 = 2024030501. The result
// fits a 32-bit int up to the year 2147.
int FirstPriorityOfDay(const QDate& day) {
    return (day.year() * 10000 + day.month() * 100 + day.day()) * 100 + 1;
}

PlanChange InsertOrderInPlan(DataModule& dm, const PlanResource& plan, const PendingOrderLine& order,
                             InsertPlace place, int at, Realignment realignment,
                             const QDateTime& replanFrom) {
    // The confirmation's checks, for every caller.
    if (auto refusal = CheckQuantityToProduce(order.toProduce, order.residual))
        return PlanChange::failure(*refusal);
    if (auto refusal = CheckOrderCadence(order.cadence)) return PlanChange::failure(*refusal);
    PlanChange out;
    TransactionScope scope(dm);
    if (!scope.ok()) return PlanChange::failure(scope.error());
    // First the order line, under lock until the order is written: two workstations sending it
    // at the same moment take turns, and the second sees what the first planned or scheduled.
    if (QString refusal = CheckQtyToProduceUnderLock(
            dm,
            {order.tipo.trimmed(), order.cliFor.trimmed(), order.date, order.number.trimmed(), order.line},
            order.rule, order.toProduce);
        !refusal.isEmpty())
        return PlanChange::failure(refusal);
    int priority = 0;
    QDateTime from = replanFrom;
    try {
        const PlanHead head = ReadPlanHead(dm, plan.code);
        // The plan is read again because it may have received rows since the caller saw it empty.
        // Here the planning starts from the present moment and replanFrom is not used.
        if (place == InsertPlace::EmptyPlan) {
            if (head.rows > 0) return PlanChange::failure(RowLeftThePlan);
            priority = FirstPriorityOfDay(Clock::today());
            from = Clock::now();
        } else {
            // Going above the first open row would take the place of the order in production, so
            // only the place below it is open.
            if (place == InsertPlace::Above && at == head.firstPriority)
                return PlanChange::failure(NotAboveProductionOrder);
            if (!planRow(dm, plan.code, at)) return PlanChange::failure(RowLeftThePlan);
            // Above row 5, the rows from 5 on move and the new order takes 5; below row 5, the
            // rows from 6 on move and it takes 6.
            if (QString err = shiftDown(dm, plan.code, at, place == InsertPlace::Above); !err.isEmpty())
                return PlanChange::failure(S("Errore :") + err);
            priority = place == InsertPlace::Above ? at : at + 1;
        }
    } catch (const db::DbError& e) {
        return PlanChange::failure(S("Errore :") + e.message());
    }
    // Asked for after the refusals above, so a request turned down by them draws no number.
    const std::optional<QString> number = NextDocumentNumber(dm, ProductionOrderSeries);
    if (!number) return PlanChange::failure(S("Errore acquisizione numerazione O.P."));
    out.orderNumber = *number;
    if (QString err = insertOrderRow(dm, plan, order, *number, priority); !err.isEmpty())
        return PlanChange::failure(err);
    const bool empty = place == InsertPlace::EmptyPlan;
    // Realigned after the insert, so that the new order is planned with the rest, and before the
    // commit, so that a planner error keeps the insert from being committed.
    const Realigned r =
        realign(dm, plan, realignment, from,
                empty ? S("Attenzione!Riallineamento effettuato ma non registrato")
                      : S("Attenzione!Piano Riallineato ma non registrato"),
                empty ? S("Attenzione!Piano non Riallineato") : S("Attenzione!Piano Non Riallineato "));
    if (!r.error.isEmpty()) return PlanChange::failure(S("Errore :") + r.error);
    out.warning = r.warning;
    if (QString err = scope.commit(); !err.isEmpty()) return PlanChange::failure(S("Errore :") + err);
    return out;
}

// Takes the row out of the plan under MovingMark, opens a place and brings it back there. Moving 8
// above 6 in a plan of 5 to 8: 8 is parked, 7 becomes 8, 6 becomes 7, and the parked row returns
// as 6.
PlanChange MoveInPlan(DataModule& dm, const PlanResource& plan, int from, int to, bool above,
                      Realignment realignment, const QDateTime& replanFrom) {
    PlanChange out;
    TransactionScope scope(dm);
    if (!scope.ok()) return PlanChange::failure(scope.error());
    try {
        const PlanHead head = ReadPlanHead(dm, plan.code);
        if (head.rows < 2) return PlanChange::failure(NoRowToMove);
        // The order in production keeps its place: it cannot be moved, nor can another row be put
        // above it.
        if (from == head.firstPriority) return PlanChange::failure(FirstRowNotMovable);
        // Only above is refused here. Below itself, the row ends one number higher in the same
        // position, as the rows after it have moved too.
        if (above && to == from) return PlanChange::failure(MoveOntoItself);
        if (above && to == head.firstPriority) return PlanChange::failure(MoveAboveProductionOrder);
        const std::optional<db::Row> moving = planRow(dm, plan.code, from);
        // Both ends must still be open rows, and this is settled before the first update.
        if (!moving || !planRow(dm, plan.code, to)) return PlanChange::failure(RowLeftThePlan);
        out.orderNumber = moving->text(S("DP_NUMORDP")).trimmed();
        const QString tipOrdP = moving->text(S("DP_TIPORDP")).trimmed();
        // shiftDown filters on the plan's code, so the parked row is out of its reach. It keeps
        // priority `from`, by which the last update finds it again.
        if (QString err =
                dm.ExecSql(S("Upd prio per move"),
                           S("update FPPRODUZ set DP_LINEA = ? where DP_PRIORITA = ? and DP_LINEA = ?"),
                           {MovingMark, from, plan.code});
            !err.isEmpty())
            return PlanChange::failure(S("Errore update APPMOVING:") + err);
        if (QString err = shiftDown(dm, plan.code, to, above); !err.isEmpty())
            return PlanChange::failure(err);
        // The order's type and number are in the condition too, so that another row parked with
        // the same mark and priority is not brought into this plan. A gap may remain where the row
        // stood: had there been a 9 behind the 8 moved above 6, it would now be 10, with 9 free.
        if (QString err =
                dm.ExecSql(S("Upd prio per move"),
                           S("update FPPRODUZ set DP_PRIORITA = ?, DP_LINEA = ? where DP_PRIORITA = ? and "
                             "DP_LINEA = ? and DP_TIPORDP = ? and DP_NUMORDP = ?"),
                           {above ? to : to + 1, plan.code, from, MovingMark, tipOrdP, out.orderNumber});
            !err.isEmpty())
            return PlanChange::failure(S("Errore update :") + err);
    } catch (const db::DbError& e) {
        return PlanChange::failure(S("Errore :") + e.message());
    }
    const Realigned r =
        realign(dm, plan, realignment, replanFrom, S("Attenzione!Piano Riallineato ma non registrato"),
                S("Attenzione!Piano Non Riallineato "));
    if (!r.error.isEmpty()) return PlanChange::failure(r.error);
    out.warning = r.warning;
    if (QString err = scope.commit(); !err.isEmpty()) return PlanChange::failure(err);
    return out;
}

// The rows behind the deleted one keep their priorities, as the plan depends on their sequence and
// not on consecutive numbers.
PlanChange DeleteFromPlan(DataModule& dm, const PlanResource& plan, const QString& tipOrdP,
                          const QString& numOrdP, Realignment realignment, const QDateTime& replanFrom) {
    PlanChange out;
    {
        // The inner block ends this scope before ReplanLine opens its own, which lets a failed
        // re-planning come back as a warning beside a deletion already committed.
        TransactionScope scope(dm);
        if (!scope.ok()) return PlanChange::failure(scope.error());
        if (QString err =
                dm.ExecSql(S("Cancellazione ord. prod."),
                           S("delete from FPPRODUZ where DP_TIPORDP = ? and DP_NUMORDP = ? and DP_LINEA = ?"),
                           {tipOrdP.trimmed(), numOrdP.trimmed(), plan.code});
            !err.isEmpty())
            return PlanChange::failure(S("Errore:") + err);
        if (QString err = scope.commit(); !err.isEmpty()) return PlanChange::failure(S("Errore:") + err);
    }
    // The deletion stands whatever the re-planning does.
    if (realignment == Realignment::Automatic) {
        // The plan is marked as realigned only when the re-planning succeeded.
        if (QString err = ReplanLine(dm, plan.code, plan.kind, replanFrom, plan.cadence); !err.isEmpty())
            out.warning = err;
        else if (!SetPlanValid(dm, plan.code, 1).isEmpty())
            out.warning = S("Attenzione!Riallineamento effettuato ma non registrato");
    }
    return out;
}

// A planner error returns before the commit. PVALID is not touched here, so a caller that wants
// the plan marked must call SetPlanValid after a success.
QString ReplanLine(DataModule& dm, const QString& code, const QString& kind, const QDateTime& from,
                   const Decimal& cadence) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    if (QString err = CurrentPlanPlanner().replan(dm, code.trimmed(), kind, from, cadence); !err.isEmpty())
        return err;
    return scope.commit();
}

// 1 says that the planned dates follow the present sequence of rows, 0 that the plan has changed
// without being re-planned.
QString SetPlanValid(DataModule& dm, const QString& code, int valid) {
    return dm.ExecSql(S("Upd pvalid"), S("update FLINEE set PVALID = ? where LINEA = ?"),
                      {valid, code.trimmed()});
}

QStringList RealignAllLines(DataModule& dm, const std::vector<records::TFLINEERecord>& lines,
                            const QDateTime& from) {
    QStringList failures;
    // Each line is re-planned in a scope of its own, so one that fails is noted and the loop goes
    // on to the next.
    for (const records::TFLINEERecord& line : lines) {
        const QString code = line.LINEA.trimmed();
        QString err = ReplanLine(dm, code, line.TIPO.trimmed(), from, line.CADENZA);
        // Tried only after a successful re-planning. Either error goes into the list behind its
        // code, as in "L1: " and the text, so an empty list means that each line was re-planned
        // and marked.
        if (err.isEmpty()) err = SetPlanValid(dm, code, 1);
        if (!err.isEmpty()) failures << code + S(": ") + err;
    }
    return failures;
}

} // namespace quarvo
