/*
 * Fits the open orders of an assembly line into the morning and afternoon segments of its calendar
 * and rewrites the line's FCAPROD slots. ReplanAssemblyLine drives the run: it locks the plan,
 * starts a LinePlanner, deletes the old slots, then hands over each order with a residual and
 * stores its dates and priority. The planner keeps its position, the capacity left in the segment
 * and the day's slot count from one order to the next, so Start must come first and the orders
 * must follow in priority order. Failures come back as text, and the run stops at the first one.
 */
#include "production/LinePlanner.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/db/Row.h"
#include "app/util/Literal.h"
#include "app/util/Settings.h"
#include "production/CentreScheduler.h"
#include "production/OrderValues.h"
#include "production/ProductionLines.h"

namespace quarvo {

namespace {

// Starting value for the search of an order's lowest slot code. It lies above the codes of present
// dates, such as 2025031501, and still fits an int.
constexpr int NoPriority = 2140000000;

// Decimal division, so that 90 minutes give 1.5 hours and not 1.
Decimal hoursOf(int minutes) {
    return Decimal(minutes) / Decimal(60);
}

// Pieces that fit in `hours` at `cadence`, kept to six decimals so that a segment filled
// exactly comes out at 0.
Decimal piecesIn(const Decimal& hours, const Decimal& cadence) {
    return (hours * cadence).round(6);
}

} // namespace

QString ZeroLineCadenceMessage(const QString& line) {
    return S("Cadenza della linea ") + line.trimmed() + S(" a zero: impossibile pianificare !");
}

// The members are initialised in the order the class declares them: source_ reads the trimmed
// line_ and calendar_ works on source_, so their declarations must keep that order.
LinePlanner::LinePlanner(DataModule& dm, const QString& line, const Decimal& cadence)
    : dm_(dm), line_(line.trimmed()), cadence_(cadence), source_(dm, line_), calendar_(source_) {}

// The position is cleared before the first segment is taken, so TakeNextSegment has no earlier day
// to compare with. Cadence 0 measures the segment at the line's own pace.
QString LinePlanner::Start(const QDateTime& from) {
    daySequence_ = 0;
    placed_ = Decimal(0);
    changeOver_ = false;
    if (QString err = calendar_.LoadFrom(from.date()); !err.isEmpty()) return err;
    position_ = QDateTime();
    return TakeNextSegment(Decimal(0));
}

// Moves to the start of the calendar's next segment and measures it whole, in pieces at the
// order's cadence or, when that is 0, at the line's. The slot count restarts only when the day
// changes: the afternoon goes on counting from the morning.
QString LinePlanner::TakeNextSegment(const Decimal& orderCadence) {
    QString err;
    const CalendarSegment* s = calendar_.NextSegment(err);
    if (!s) return err;
    if (position_.isValid() && s->day != position_.date()) daySequence_ = 0;
    position_ = s->start;
    kind_ = s->kind;
    segmentMinutes_ = s->minutes;
    capacity_ = piecesIn(hoursOf(segmentMinutes_), orderCadence.isZero() ? cadence_ : orderCadence);
    return {};
}

// The hours already taken in the current half day, from the CAPROD_BUSY procedure or by summing
// the FCAPROD slots, according to the setting. In the sum each slot is divided by the cadence of
// its own order, the line's standing in for a missing one. A null result, as for a half day
// without slots, leaves 0.
QString LinePlanner::usedHours(Decimal& hours) {
    hours = Decimal(0);
    try {
        if (Settings().UseCaprodBusy) {
            std::optional<db::Row> r;
            try {
                r = dm_.ReadOne(S("select * from CAPROD_BUSY(?, ?, ?, ?)"),
                                {line_, QString(kind_), position_.date(), QVariant::fromValue(cadence_)});
            } catch (const db::DbError& e) {
                return S("errore stored caprod_busy:") + e.message();
            }
            if (r && !r->isNull(r->columnName(0))) hours = r->decimal(r->columnName(0));
            return {};
        }
        const auto r = dm_.ReadOne(
            S("select sum(C.CR_QTA_ESEGUITA / case when coalesce(P.DP_CADENZA, 0) = 0 then cast(? as "
              "numeric(18,4)) "
              "else P.DP_CADENZA end) as H from FCAPROD C join FPPRODUZ P on P.DP_TIPORDP = C.CR_TIPO and "
              "P.DP_NUMORDP = C.CR_NUMERO where C.CR_LINEA = ? and C.CR_MOP = ? and C.CR_DATA_PROD = ?"),
            {QVariant::fromValue(cadence_), line_, QString(kind_), position_.date()});
        if (r && !r->isNull(S("H"))) hours = r->decimal(S("H"));
    } catch (const db::DbError& e) {
        return S("Errore lettura ore occupate:") + e.message();
    }
    return {};
}

QString LinePlanner::advance(const Decimal& minutes, const QString& prefix) {
    // Rounding to six decimals first keeps the residue of a division from counting as a started
    // minute: 30.0000001 stays 30, while 30.2 becomes 31.
    const Decimal m = minutes.round(6);
    qint64 whole = m.toInt64();
    if (Decimal(whole) < m) ++whole;
    const QTime t = position_.time();
    const qint64 reached = t.hour() * 60 + t.minute() + whole;
    // A segment belongs to one day, so reaching midnight is an error and the position stays where
    // it was.
    if (reached >= 24 * 60) return prefix + S("System error ora:") + QString::number(24);
    const QTime to(static_cast<int>(reached / 60), static_cast<int>(reached % 60), t.second());
    if (!to.isValid())
        return prefix + S("DCurrTime Error:") + QString::number(reached / 60) + QLatin1Char(':') +
               QString::number(reached % 60) + QLatin1Char(':') + QString::number(t.second());
    position_ = QDateTime(position_.date(), to);
    return {};
}

QString LinePlanner::PlanOrder(records::TFPPRODUZRecord& order, const Decimal& residual) {
    order.DP_DATA_INI = position_;
    order.DP_PRIORITA = NoPriority;
    Decimal toPlan = residual;
    const Decimal own = order.DP_CADENZA;
    // A cadence below 0 (stored before the confirmation refused it) would walk the calendar to its
    // end without placing a piece; one beyond the bound would not fit the products below.
    if (auto refusal = CheckOrderCadence(own)) return StoredOrderRefusal(order.DP_NUMORDP, *refusal);
    const Decimal pace = own.isZero() ? cadence_ : own;
    // capacity_ is in pieces at the line's cadence, so for another pace it is rebuilt from the
    // segment's hours less the used ones. The change-over minute is in no FCAPROD row and is added
    // by hand: 240 minutes with 1.5 hours used and a change-over leave 149 minutes, or 149 pieces
    // at 60 an hour.
    if (!own.isZero() && own != cadence_) {
        // Another pace than the line's: what is left of the segment is measured again.
        Decimal used;
        if (QString err = usedHours(used); !err.isEmpty()) return err;
        if (changeOver_) {
            used += Decimal(1) / Decimal(60);
            changeOver_ = false;
        }
        capacity_ = piecesIn(hoursOf(segmentMinutes_) - used, own);
    }
    while (toPlan > Decimal(0)) {
        changeOver_ = false;
        if (capacity_ <= Decimal(0)) {
            // Nothing fits in what is left of the segment.
            if (QString err = TakeNextSegment(own); !err.isEmpty()) return S("Errore set giorno:") + err;
            placed_ = Decimal(0);
            continue;
        }
        Decimal slot;
        // An order larger than the segment is split: 500 pieces against a capacity of 300 give a
        // slot of 300, and the other 200 go round the loop again.
        if (capacity_ >= toPlan) {
            slot = toPlan;
            capacity_ -= toPlan;
        } else {
            slot = capacity_;
            capacity_ = Decimal(0);
        }
        placed_ += slot;
        // 300 pieces at 100 an hour move the position on by 180 minutes. The pace divides here,
        // which is why a line of cadence 0 is refused before planning.
        if (QString err = advance(slot * Decimal(60) / pace, QString()); !err.isEmpty()) return err;
        ++daySequence_;
        const int code = DayBatch(position_.date(), daySequence_);
        // The lowest code is the one of the first slot: the second slot of 15 March 2025 gives
        // 2025031502, and later slots of the order do not replace it.
        if (code < order.DP_PRIORITA) order.DP_PRIORITA = code;
        if (QString err = dm_.ExecSql(
                S("Insert caprod"),
                S("insert into FCAPROD (CR_LINEA, CR_TIPO, CR_NUMERO, CR_DATA_PROD, CR_MOP, CR_COD_ART, "
                  "CR_QTA_ESEGUITA, CR_PRIORITA) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                {order.DP_LINEA.trimmed(), order.DP_TIPORDP.trimmed(), order.DP_NUMORDP.trimmed(),
                 position_.date(), QString(kind_), order.DP_CODART.trimmed(),
                 QVariant::fromValue(slot.round(4)), code});
            !err.isEmpty())
            return S("Errore insert caprod:") + err;
        // Set before the next segment is taken, so the end is that of the last slot and not the
        // start of a segment the order does not use.
        order.DP_DATA_FIN = position_;
        if (capacity_ <= Decimal(0)) {
            if (QString err = TakeNextSegment(own); !err.isEmpty()) return S("Errore set giorno:") + err;
            placed_ = Decimal(0);
        }
        toPlan -= slot;
    }
    // Back to the line's units, less one minute of change-over.
    Decimal hoursLeft;
    if (!own.isZero()) {
        // Time is what both cadences share: 30 pieces left at 60 an hour are half an hour, which
        // is 50 pieces on a line of 100 an hour.
        hoursLeft = capacity_ / own;
        capacity_ = piecesIn(hoursLeft, cadence_);
    } else {
        hoursLeft = capacity_ / cadence_;
    }
    changeOver_ = true;
    const Decimal minutesLeft = hoursLeft * Decimal(60);
    // Less than a minute leaves no room for the change-over, so the next order begins in a new
    // segment and owes none.
    if (minutesLeft.round(6) < Decimal(1)) {
        if (QString err = TakeNextSegment(Decimal(0)); !err.isEmpty())
            return S("Allestimento:Errore set giorno:") + err;
        placed_ = Decimal(0);
        changeOver_ = false;
    } else {
        capacity_ = piecesIn((minutesLeft - Decimal(1)) / Decimal(60), cadence_);
        // Nothing is placed yet when the order ended by filling its segment and a new one was
        // taken: the position then stays at that segment's start.
        if (placed_.isZero()) {
            changeOver_ = false;
        } else if (QString err = advance(Decimal(1), S("Allestimento:")); !err.isEmpty()) {
            return err;
        }
    }
    return {};
}

QString ReplanAssemblyLine(DataModule& dm, const QString& line, const QDateTime& from,
                           const Decimal& cadence) {
    const QString code = line.trimmed();
    if (cadence.isZero()) return ZeroLineCadenceMessage(code);
    // Stored before the line card checked it: named, not planned wrong.
    if (const QString fit = NumberFitError(LineCadenceCaption, cadence, CadenceFormat()); !fit.isEmpty())
        return S("Linea ") + code + S(": ") + fit;
    if (QString err = LockPlanOf(dm, code); !err.isEmpty()) return err;
    LinePlanner planner(dm, code, cadence);
    if (QString err = planner.Start(from); !err.isEmpty())
        return S("Errore costruzione calendario per Linea:") + err;
    // The old slots go before any order is planned, since usedHours would otherwise count them as
    // time already taken.
    if (QString err = dm.ExecSql(S("Cancella caprod"), S("delete from FCAPROD where CR_LINEA = ?"), {code});
        !err.isEmpty())
        return S("FATAL ERROR:") + err;
    // All the rows are read before the first update, because the loop rewrites DP_PRIORITA, the
    // column they are sorted by.
    std::vector<db::Row> rows;
    try {
        rows = dm.ReadRows(
            S("select * from FPPRODUZ where DP_LINEA = ? and DP_SALDATO <> 'S' order by DP_LINEA, "
              "DP_PRIORITA"),
            {code});
    } catch (const db::DbError& e) {
        return S("Archivio oridni di produzione non disponibile:") + e.message();
    }
    for (const db::Row& r : rows) {
        records::TFPPRODUZRecord order;
        records::ReadFPPRODUZRecord(r, order);
        // A quantity stored below 0 would leave the order out without a word.
        if (auto refusal = CheckStoredQuantityToProduce(order.DP_QTA_RICHIESTA))
            return StoredOrderRefusal(order.DP_NUMORDP, *refusal);
        // 1000 asked, 400 made and 50 scrapped leave 550 to plan. An order with nothing left gets
        // no slot, and the update below writes back the dates and priority it was read with.
        const Decimal residual = order.DP_QTA_RICHIESTA - order.DP_QTA_ESEGUITA - order.DP_QTA_SCARTATA;
        if (residual > Decimal(0)) {
            // The bounds of the values keep every computation in its digits; should one still not
            // fit (deposits stored beyond them), the order is named rather than the arithmetic.
            try {
                if (QString err = planner.PlanOrder(order, residual); !err.isEmpty()) return err;
            } catch (const DecimalError&) {
                return StoredOrderRefusal(order.DP_NUMORDP, ValuesBeyondPlanningMessage);
            }
        }
        // Found by its number alone: through the line's index as well, every update would walk
        // all the line's orders, and the run would grow with their square.
        if (QString err =
                dm.ExecSql(S("Aggiorna produz"),
                           S("update FPPRODUZ set DP_DATA_INI = ?, DP_DATA_FIN = ?, DP_PRIORITA = ? where "
                             "DP_TIPORDP = ? and DP_NUMORDP = ? and DP_LINEA || '' = ?"),
                           {order.DP_DATA_INI, order.DP_DATA_FIN, order.DP_PRIORITA,
                            order.DP_TIPORDP.trimmed(), order.DP_NUMORDP.trimmed(), code});
            !err.isEmpty())
            return S("Errore Aggiornamento FPPRODUZ:") + err;
    }
    return {};
}

} // namespace quarvo
