/*
 * Rebuilds the machine plan of one work centre: it deletes the rows on the centre's machines and
 * writes new ones for the centre's open orders, taken in priority order. An order expands into the
 * components of its bill, a component into its phases, and a phase consumes working minutes of the
 * calendar on its machine. The end of the previous phase and, per machine, the free date, free
 * minutes and batch carry over, so orders placed earlier push later ones back. The sequence
 * matters: lock the plan, empty the machines, then place the orders. Errors travel as texts, empty
 * meaning success, and the first one ends the run.
 */
#include "production/CentreScheduler.h"

#include "app/data/DataModule.h"
#include "app/data/Numbering.h"
#include "app/db/DbError.h"
#include "app/db/Row.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "production/MachineStates.h"
#include "production/Machines.h"
#include "production/OrderValues.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlan.h"
#include "production/SegmentCalendar.h"
#include "production/WorkCycles.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace quarvo {

namespace {

// Whole minutes from a to b, cut toward zero: 90 seconds give 1. The result is negative when b
// comes before a, which is why several callers clamp it at 0.
qint64 minutesFrom(const QDateTime& a, const QDateTime& b) {
    return a.secsTo(b) / 60;
}

struct Component {
    QString code;
    // Pieces of the component used by one piece of the article; 1 when the article stands as its
    // own component.
    Decimal perUnit;
};

// One step of a component's work cycle, joined with the data of the machine that performs it.
struct Phase {
    int number = 0;
    QString machine;
    // Becomes the row type of the phase's machine row.
    QString shortCode;
    // Minutes the machine is held after the phase; 0 writes no re-setup row.
    Decimal resetup;
    // Pieces per hour, as WorkMinutes divides by it.
    Decimal cadence;
    // The article code written on the machine row, in place of the order's own article.
    QString worked;
};

// The order being placed, as its machine rows copy it.
struct Order {
    QString kind;
    QString number;
    QString article;
    QDate requested;
    // What is still to be produced, not the quantity first requested.
    Decimal quantity;
    QString cliFor;
    QDate docDate;
    int progressive = 0;
};

// Holds the state of a single run: machine states and caches start empty and are valid only while
// this run is the one changing the plan.
class CentreRunner {
public:
    // calendar_ is built from the member centre_, because the parameter has already been moved
    // from. This relies on centre_ being declared before calendar_.
    CentreRunner(DataModule& dm, QString centre, const QDateTime& start)
        : dm_(dm), centre_(std::move(centre)), start_(start), calendar_(dm, centre_), today_(Clock::today()) {
    }

    // Returns either an error or the list of orders that had nothing to place. Nothing here
    // commits or rolls back, so after an error the deletes and inserts already made are left to
    // whoever holds the transaction.
    CentreRun run() {
        CentreRun out;
        // Taken before any read, so that the machines and orders read below belong to a plan this
        // run already holds.
        if (QString err = LockPlanOf(dm_, centre_); !err.isEmpty()) return fail(err);
        std::vector<db::Row> machines;
        std::vector<db::Row> orders;
        try {
            machines = dm_.ReadRows(S("select MC_MAK from FCLMAK where MC_CENTRO_M = ? order by MC_NUM_MAK"),
                                    {centre_});
        } catch (const db::DbError& e) {
            return fail(e.message());
        }
        if (machines.empty()) return fail(S(" Nessuna macchina assegnata al centro di lavoro ") + centre_);
        // All machines are emptied before the first order is placed: isEmpty reads the same table
        // and remembers its answer, and rows of the old plan would make a machine look occupied.
        for (const db::Row& m : machines) {
            const QString machine = m.text(S("MC_MAK")).trimmed();
            if (!DeleteLineOrders(dm_, machine).isEmpty())
                return fail(S(" Errore in cancellazione Ordini Fittizi per Macchina ") + machine);
        }
        try {
            // The centre's orders and the machine rows share this table: orders carry the centre's
            // code in DP_LINEA, machine rows the machine's code. The priority decides who gets a
            // machine first, since a machine's free date is carried on from order to order.
            orders = dm_.ReadRows(
                S("select DP_TIPORDP, DP_NUMORDP, DP_CODART, DP_DATARICH, DP_QTA_RICHIESTA, DP_QTA_ESEGUITA, "
                  "DP_QTA_SCARTATA, DP_C_CLIFOR, DP_D_DOCUMENTO, DP_PROGRESSIVO from FPPRODUZ where DP_LINEA "
                  "= ? "
                  "and DP_SALDATO <> 'S' order by DP_LINEA, DP_PRIORITA"),
                {centre_});
        } catch (const db::DbError& e) {
            return fail(S("Archivio oridni di produzione non disponibile:") + e.message());
        }
        for (const db::Row& r : orders) {
            Order o;
            o.kind = r.text(S("DP_TIPORDP")).trimmed();
            o.number = r.text(S("DP_NUMORDP")).trimmed();
            o.article = r.text(S("DP_CODART")).trimmed();
            o.requested = r.date(S("DP_DATARICH"));
            // A quantity stored below 0 would leave the order out without a word.
            if (auto refusal = CheckStoredQuantityToProduce(r.decimal(S("DP_QTA_RICHIESTA"))))
                return fail(StoredOrderRefusal(o.number, *refusal));
            // Scrapped pieces count as used up: 100 requested, 60 done and 5 scrapped leave 35.
            o.quantity = r.decimal(S("DP_QTA_RICHIESTA")) - r.decimal(S("DP_QTA_ESEGUITA")) -
                         r.decimal(S("DP_QTA_SCARTATA"));
            // Production beyond the request leaves nothing to do: 100 requested, 98 done and 5
            // scrapped give -3, taken as 0. Such an order is still placed, with rows of no working
            // time.
            if (o.quantity < Decimal(0)) o.quantity = Decimal(0);
            o.cliFor = r.text(S("DP_C_CLIFOR")).trimmed();
            o.docDate = r.date(S("DP_D_DOCUMENTO"));
            o.progressive = static_cast<int>(r.integer(S("DP_PROGRESSIVO")));
            QDateTime orderStart, orderEnd;
            bool placed = false;
            // The bounds of the values keep every computation in its digits; a bill whose uses
            // multiply the quantity beyond them is named with the order rather than the arithmetic.
            try {
                if (QString err = placeOrder(o, orderStart, orderEnd, placed); !err.isEmpty())
                    return fail(err);
            } catch (const DecimalError&) {
                return fail(StoredOrderRefusal(o.number, ValuesBeyondPlanningMessage));
            }
            // An order with nothing to place keeps its dates and is named in the report.
            if (!placed) {
                out.unscheduled << o.number + QLatin1Char(' ') + o.article;
                continue;
            }
            if (QString err = UpdatePlanOrderDates(dm_, o.number, o.kind, orderStart, orderEnd);
                !err.isEmpty())
                return fail(S("Errore Aggiornamento FPPRODUZ:") + err);
        }
        return out;
    }

private:
    // Starts from a fresh result, so the unscheduled orders gathered so far are not returned along
    // with an error.
    static CentreRun fail(QString error) {
        CentreRun out;
        out.error = std::move(error);
        return out;
    }

    // ELABORADIST: every phase of every component of the order's article.
    QString placeOrder(const Order& o, QDateTime& orderStart, QDateTime& orderEnd, bool& placed) {
        // Both lists point into the caches. An insertion into a hash can move its values, so each
        // pointer must be used up before the same cache is filled again, as happens here.
        const std::vector<Component>* components = nullptr;
        if (QString err = componentsOf(o.article, components); !err.isEmpty()) return err;
        for (const Component& c : *components) {
            const std::vector<Phase>* phases = nullptr;
            if (QString err = phasesOf(c.code, phases); !err.isEmpty()) return err;
            // A component without a work cycle takes no machine time. If this holds for all
            // components, placed stays false and the order is reported as unscheduled.
            if (phases->empty()) continue;
            // The component's need for the remaining pieces: 2.5 per unit and 35 left give 87.5.
            const Decimal quantity = (c.perUnit * o.quantity).round(4);
            // The phases of one component follow each other through this value, which placePhase
            // moves forward; each component's chain begins again at the run's start.
            QDateTime previousEnd = start_;
            int ordinal = 0;
            for (const Phase& p : *phases) {
                ++ordinal;
                // insertRow advances this number for each row it writes, up to three per phase, so
                // it is stored back only after the phase has been placed.
                int batch = states_.NextBatch(p.machine, start_.date());
                QDateTime phaseStart;
                if (QString err = placePhase(o, p, ordinal, c.code, quantity, batch, previousEnd, phaseStart);
                    !err.isEmpty())
                    return err;
                states_.SetBatch(p.machine, batch);
                if (ordinal == 1) orderStart = phaseStart;
                orderEnd = previousEnd;
                placed = true;
            }
        }
        return {};
    }

    // AddOrd: one phase on its machine, with its pause and re-setup rows. `previousEnd` becomes
    // the phase's end.
    QString placePhase(const Order& o, const Phase& p, int ordinal, const QString& component,
                       const Decimal& quantity, int& batch, QDateTime& previousEnd, QDateTime& phaseStart) {
        // Values stored before their cards checked them are named, not planned wrong.
        if (const auto refusal = CheckPhaseCadence(p.cadence))
            return S("Fase %1 dell'articolo %2 sulla macchina %3: ").arg(p.number).arg(component, p.machine) +
                   refusal->message;
        // WorkMinutes divides by the cadence, so a zero has to be stopped before it is called.
        if (p.cadence.isZero())
            return S("Cadenza a zero per la fase %1 dell'articolo %2 sulla macchina %3: impossibile "
                     "pianificare !")
                .arg(p.number)
                .arg(component, p.machine);
        if (const auto refusal = CheckMachineSetUp(p.resetup))
            return S("Macchina ") + p.machine + S(": ") + refusal->message;
        qint64 needed = WorkMinutes(quantity, p.cadence);
        // A new reader for each phase, as each one loads the calendar from its own date; the
        // source behind it is shared by the whole run.
        SegmentCalendar cal(calendar_);
        QString err;
        const bool empty = isEmpty(p.machine, err);
        if (!err.isEmpty()) return err;
        CalendarSegment seg;
        auto next = [&]() -> bool {
            const CalendarSegment* s = cal.NextSegment(err);
            if (!s) return false;
            seg = *s;
            return true;
        };
        QDateTime at;        // where the minutes are consumed from
        int freeMinutes = 0; // minutes left in the segment from there
        // The first phase on a machine without rows has neither an earlier job nor an earlier
        // phase to wait for, so it gets the whole first segment and no pause row.
        if (ordinal == 1 && empty) {
            if (err = cal.LoadFrom(start_.date()); !err.isEmpty() || !next()) return err;
            at = seg.start;
            freeMinutes = seg.minutes;
        } else {
            // A machine without state in this run (its rows belong to another centre) is free
            // from the run's start rather than from 1900.
            const bool known = wroteOn_.contains(p.machine);
            const QDateTime freeFrom = known ? states_.GetFreeDate(p.machine) : start_;
            if (ordinal == 1) previousEnd = start_;
            if (err = cal.LoadFrom(freeFrom.date()); !err.isEmpty() || !next()) return err;
            // The calendar is loaded by date, so segments of that day that ended before the
            // machine became free are passed over. One ending exactly then is kept, with no
            // minutes left.
            while (seg.end() < freeFrom)
                if (!next()) return err;
            // A free date is the last minute taken, so work resumes one minute later: free at
            // 10:00 means available at 10:01. The same step separates a phase from the one before
            // it.
            const QDateTime available = known ? AddMinutes(1, freeFrom) : seg.start;
            const QDateTime earliest = ordinal == 1 ? previousEnd : AddMinutes(1, previousEnd);
            if (available >= earliest) {
                at = available;
                freeMinutes = known
                                  ? states_.GetFreeMinutes(p.machine)
                                  : static_cast<int>(std::max<qint64>(0, minutesFrom(available, seg.end())));
            } else {
                // The machine waits for the previous phase: the working minutes up to it.
                qint64 waiting = 0;
                // Counts only working time. With segments 8:00-12:00 and 13:00-17:00, a machine
                // available at 9:01 and an earliest start of 14:01, this adds 179 minutes, then 61
                // are added below, giving 240. The clamp covers a machine that becomes available
                // just after its segment has ended.
                while (seg.end() < earliest) {
                    waiting += std::max<qint64>(0, minutesFrom(std::max(available, seg.start), seg.end()));
                    if (!next()) return err;
                }
                waiting += std::max<qint64>(0, minutesFrom(std::max(available, seg.start), earliest));
                // The pause row carries the waiting minutes as its quantity and spans from the
                // machine's availability to the end of the previous phase. It is written before
                // the phase's row, so it takes the lower batch.
                if (QString e = insertRow(batch, PauseRowType, p.machine, PauseMarker, Decimal(waiting),
                                          p.cadence, available, previousEnd, o, S(""));
                    !e.isEmpty())
                    return e;
                if (earliest <= seg.start) {
                    // The previous phase ended between two segments: start with the next one.
                    at = seg.start;
                    freeMinutes = seg.minutes;
                } else {
                    const qint64 rest = minutesFrom(previousEnd, seg.end());
                    // Happens for a first phase when the run starts exactly at the segment's end;
                    // a later phase starts a minute after the previous end and so still has time
                    // in this segment.
                    if (rest <= 0) {
                        if (!next()) return err;
                        at = seg.start;
                        freeMinutes = seg.minutes;
                    } else {
                        at = earliest;
                        freeMinutes = static_cast<int>(rest);
                    }
                }
            }
        }
        phaseStart = at;
        // Consuming the minutes, segment after segment; a phase that finds no minute left where
        // it could start starts with the next segment.
        bool started = freeMinutes > 0 || needed == 0;
        // With 500 minutes needed, 120 free and then segments of 240, the loop leaves 380, then
        // 140, and stops in the third segment: the phase ends 140 minutes into it and 100 remain.
        // A need equal to the free minutes stays in the segment and leaves 0.
        while (needed > freeMinutes) {
            needed -= freeMinutes;
            if (!next()) return err;
            at = seg.start;
            freeMinutes = seg.minutes;
            if (!started) phaseStart = at;
            started = freeMinutes > 0;
        }
        int residual = freeMinutes - static_cast<int>(needed);
        const QDateTime end = AddMinutes(static_cast<int>(needed), at);
        QDateTime freeFrom = end;
        if (QString e = insertRow(batch, p.shortCode, p.machine, p.worked, quantity, p.cadence, phaseStart,
                                  end, o, S(" (2)"));
            !e.isEmpty())
            return e;
        // The re-setup follows the clock and does not consume segments. With segments 8:00-12:00
        // and 13:00-17:00, a phase ending at 11:50 and 30 minutes of re-setup, the row runs from
        // 11:51 to 12:21, the machine is marked free at 12:59 and all 240 minutes of the afternoon
        // remain.
        if (p.resetup > Decimal(0)) {
            const QDateTime from = AddMinutes(1, freeFrom);
            const QDateTime to = AddMinutes(static_cast<int>(p.resetup.toInt64()), from);
            while (seg.end() < to)
                if (!next()) return err;
            if (to < seg.start) {
                // Ends between two segments: the next work starts with the segment.
                residual = seg.minutes;
                // One minute before the segment, because the next phase on this machine adds a
                // minute to the free date and must land on the segment's start.
                freeFrom = AddMinutes(-1, seg.start);
            } else {
                residual = static_cast<int>(minutesFrom(to, seg.end()));
                freeFrom = to;
            }
            if (QString e = insertRow(batch, PauseRowType, p.machine, ResetupMarker,
                                      Decimal(minutesFrom(from, to)), p.cadence, from, to, o, S(""));
                !e.isEmpty())
                return e;
        }
        // The free date and free minutes belong together: the next phase on this machine takes its
        // start from one and its remaining time from the other. Both include the re-setup.
        states_.SetFreeDate(p.machine, freeFrom);
        states_.SetFreeMinutes(p.machine, residual);
        // The end of the work without the re-setup, so the next phase on another machine does not
        // wait for this machine to be made ready.
        previousEnd = end;
        return {};
    }

    // InsertPlanOrder: one machine row, numbered and with the machine's batch as priority.
    QString insertRow(int& batch, const QString& kind, const QString& machine, const QString& article,
                      const Decimal& quantity, const Decimal& cadence, const QDateTime& from,
                      const QDateTime& to, const Order& o, const QString& numberSuffix) {
        // Each machine row gets a production order number of its own; the number of the order it
        // serves goes into DP_N_DOCUMENTO and its kind into DP_TIPO. The suffix only tells apart
        // the callers in the numbering error.
        const std::optional<QString> number = NextDocumentNumber(dm_, ProductionOrderSeries);
        if (!number) return S("Errore in acquisizione numero Ordine di Produzione") + numberSuffix;
        // The batch contains the day, and a row must carry the day on which it starts. If a pause
        // starts on Monday and its phase on Tuesday, the phase opens Tuesday's batches at 1.
        if (YmdIntToDate(batch) != from.date()) batch = DayBatch(from.date(), 1);
        const QString err = dm_.ExecSql(
            S("Insert ord. prod"),
            S("insert into FPPRODUZ (DP_TIPORDP, DP_NUMORDP, DP_CODART, DP_DATARICH, DP_QTA_RICHIESTA, "
              "DP_QTA_ESEGUITA, DP_QTA_SCARTATA, DP_QTA_SALDATA, DP_LINEA, DP_PRIORITA, DP_CADENZA, "
              "DP_DATA_INI, "
              "DP_DATA_FIN, DP_SALDATO, DP_DATAORDP, DP_TIPO, DP_C_CLIFOR, DP_D_DOCUMENTO, DP_N_DOCUMENTO, "
              "DP_PROGRESSIVO) values (?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?)"),
            {kind, *number, article, o.requested, QVariant::fromValue(quantity), machine, batch,
             QVariant::fromValue(cadence), from, to, today_, o.kind, o.cliFor, o.docDate, o.number,
             o.progressive});
        ++batch;
        if (!err.isEmpty()) return S("Errore in inserimento Ordine di Produzione: ") + err;
        // From here on the machine's free date comes from states_, and it no longer counts as
        // empty. Both marks are set only after a successful insert.
        wroteOn_.insert(machine);
        empty_.insert(machine, false);
        return {};
    }

    // Answers from the cache when it can, since insertRow keeps it up to date. A failed read also
    // returns false, so the caller has to look at err before using the answer.
    bool isEmpty(const QString& machine, QString& err) {
        if (const auto it = empty_.constFind(machine); it != empty_.constEnd()) return *it;
        try {
            const bool empty = IsLinePlanEmpty(dm_, machine);
            empty_.insert(machine, empty);
            return empty;
        } catch (const db::DbError& e) {
            err = e.message();
            return false;
        }
    }

    // Reads the first level of the bill only and keeps it for later orders of the same article. A
    // failed read is not cached.
    QString componentsOf(const QString& article, const std::vector<Component>*& out) {
        if (const auto it = components_.constFind(article); it != components_.constEnd()) {
            out = &*it;
            return {};
        }
        std::vector<Component> list;
        try {
            for (const db::Row& r : dm_.ReadRows(
                     S("select DB_CODICE_FIGLIO, DB_QTA_UTILIZZO from DISBASE where DB_CODICE_PADRE = ? "
                       "order by DB_SEQUENZA nulls last, DB_CODICE_FIGLIO"),
                     {article}))
                list.push_back({r.text(S("DB_CODICE_FIGLIO")).trimmed(), r.decimal(S("DB_QTA_UTILIZZO"))});
        } catch (const db::DbError& e) {
            return S("Errore open distinta:") + e.message();
        }
        // Worked directly in the centre: the article is its own component.
        if (list.empty()) list.push_back({article, Decimal(1)});
        out = &*components_.insert(article, std::move(list));
        return {};
    }

    // The phases in FC_FASE order, which is the order they are placed in. The inner join drops
    // phases whose machine is not in FMAKKINE, and an empty list is cached like any other.
    QString phasesOf(const QString& component, const std::vector<Phase>*& out) {
        if (const auto it = phases_.constFind(component); it != phases_.constEnd()) {
            out = &*it;
            return {};
        }
        std::vector<Phase> list;
        try {
            for (
                const db::Row& r : dm_.ReadRows(
                    S("select C.FC_FASE, C.FC_MAK, C.FC_CADENZA, C.FC_ART_LAV, M.MK_SHORT, M.MK_T_RIALL from "
                      "FCICLIXART C join FMAKKINE M on M.MK_CODICE = C.FC_MAK where C.FC_CODART = ? order by "
                      "C.FC_FASE"),
                    {component}))
                list.push_back({static_cast<int>(r.integer(S("FC_FASE"))), r.text(S("FC_MAK")).trimmed(),
                                r.text(S("MK_SHORT")).trimmed(), r.decimal(S("MK_T_RIALL")),
                                r.decimal(S("FC_CADENZA")), r.text(S("FC_ART_LAV")).trimmed()});
        } catch (const db::DbError& e) {
            return S("Errore open fasi:") + e.message();
        }
        out = &*phases_.insert(component, std::move(list));
        return {};
    }

    DataModule& dm_;
    QString centre_;
    QDateTime start_;
    CalendarSource calendar_;
    QDate today_;
    MachineStates states_;
    // Whether the plan table holds no row for the machine, whichever centre the rows belong to.
    QHash<QString, bool> empty_;
    // Machines written to in this run, the ones whose state can be read from states_. A machine
    // may be non-empty and still be absent here.
    QSet<QString> wroteOn_;
    QHash<QString, std::vector<Component>> components_;
    QHash<QString, std::vector<Phase>> phases_;
};

} // namespace

// Each call builds a new runner, so nothing remembered in one run reaches the next.
CentreRun RealignCentre(DataModule& dm, const QString& centre, const QDateTime& start) {
    return CentreRunner(dm, centre.trimmed(), start).run();
}

// An article missing from FART2 gets the assembly type at once. Otherwise the work centre type
// needs a phase on at least one direct component or, only when the article has no bill, on the
// article itself. An article with a bill whose components have no phases is therefore assembly,
// even if it has phases of its own.
QString GetLineTipoForArticle(DataModule& dm, const QString& article) {
    const QString code = article.trimmed();
    if (!dm.ReadOne(S("select 1 from FART2 where CODART = ?"), {code})) return AssemblyLineType;
    const bool cycle =
        dm.ReadOne(S("select 1 from DISBASE D join FCICLIXART C on C.FC_CODART = D.DB_CODICE_FIGLIO where "
                     "D.DB_CODICE_PADRE = ? rows 1"),
                   {code})
            .has_value() ||
        (!dm.ReadOne(S("select 1 from DISBASE where DB_CODICE_PADRE = ? rows 1"), {code}) &&
         dm.ReadOne(S("select 1 from FCICLIXART where FC_CODART = ? rows 1"), {code}));
    return cycle ? WorkCentreType : AssemblyLineType;
}

// Any row counts, settled ones included.
bool IsLinePlanEmpty(DataModule& dm, const QString& code) {
    return !dm.ReadOne(S("select 1 from FPPRODUZ where DP_LINEA = ? rows 1"), {code.trimmed()});
}

// Removes all rows of the line whatever their type or settled flag, and returns the error text,
// empty on success.
QString DeleteLineOrders(DataModule& dm, const QString& code) {
    return dm.ExecSql(S("Cancella ord. macchina"), S("delete from FPPRODUZ where DP_LINEA = ?"),
                      {code.trimmed()});
}

// No value means that the phase does not exist on that machine, which differs from a phase stored
// with a cadence of 0.
std::optional<Decimal> GetPhaseCadence(DataModule& dm, const QString& component, const QString& machine,
                                       int phase) {
    const auto r =
        dm.ReadOne(S("select FC_CADENZA from FCICLIXART where FC_CODART = ? and FC_MAK = ? and FC_FASE = ?"),
                   {component.trimmed(), machine.trimmed(), phase});
    if (!r) return std::nullopt;
    return r->decimal(S("FC_CADENZA"));
}

// Kind and number together select the order. Its machine rows have numbers of their own and keep
// their dates.
QString UpdatePlanOrderDates(DataModule& dm, const QString& number, const QString& kind,
                             const QDateTime& start, const QDateTime& end) {
    return dm.ExecSql(
        S("Aggiorna produz"),
        S("update FPPRODUZ set DP_DATA_INI = ?, DP_DATA_FIN = ? where DP_TIPORDP = ? and DP_NUMORDP = ?"),
        {start, end, kind.trimmed(), number.trimmed()});
}

qint64 WorkMinutes(const Decimal& quantity, const Decimal& cadence) {
    if (quantity <= Decimal(0)) return 0;
    const Decimal minutes = (quantity * Decimal(60) / cadence).round(6);
    const qint64 whole = minutes.toInt64();
    return Decimal(whole) < minutes ? whole + 1 : whole;
}

// Sets PVALID to itself: the data stays the same, but the write locks the line's row until the
// transaction ends, so two stations cannot replan the same line together. Any failure of the
// update is reported as the plan being in use elsewhere.
QString LockPlanOf(DataModule& dm, const QString& code) {
    const QString err = dm.ExecSql(S("Blocco piano"), S("update FLINEE set PVALID = PVALID where LINEA = ?"),
                                   {code.trimmed()});
    if (err.isEmpty()) return {};
    return S("Piano di ") + code.trimmed() + S(" in ripianificazione da un'altra postazione: riprovare !");
}

} // namespace quarvo
