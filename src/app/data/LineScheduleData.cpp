/*
 * Runs the line schedule's database work: procedure calls for orders and requests, priorities, the
 * coverage run and the move of a line's orders onto working days. The procedure wrappers build
 * positional values for callProcedure, which reads a one-row answer and ends in finished(). Scopes
 * nest, so a step inside a larger operation leaves the commit to the scope that owns the
 * transaction. In FS_DISPON_STAT, row 1 holds the semaphore letter and row 0 serves as a lock held
 * on the main connection, while a second connection commits letters that must be seen at once.
 */
#include "app/data/LineScheduleData.h"

#include "app/data/DataModule.h"
#include "app/data/ProductionCalendarDays.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/Row.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"

#include <QVariant>

#include <map>
#include <utility>
#include <vector>

namespace quarvo {

namespace {

// A call that went well: committed when it began its own transaction, ok unless the commit fails.
template <class Result> Result finished(TransactionScope& scope, Result out) {
    // A joined transaction gets ok without a commit, so the work stays pending until its owner
    // commits. When the commit here fails, ok keeps the false it came with.
    if (scope.owns()) {
        out.errorText = scope.commit();
        if (!out.errorText.isEmpty()) return out;
    }
    out.ok = true;
    return out;
}

// The texts of one procedure's wrapper.
struct ProcedureTexts {
    QString openFailure;
    QString noRow;
    QString resultFailure;
};

ProcedureTexts textsFor(const QString& procedure) {
    const QString head = QStringLiteral("Errore execute ") + procedure;
    return {head + QStringLiteral(":"), head + QStringLiteral(" no result !"),
            head + QStringLiteral(" valori di result:")};
}

// An invalid QDate is sent as an SQL null; in a WHERE clause with = it therefore matches no row.
QVariant dateValue(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant decimalValue(const Decimal& d) {
    return QVariant::fromValue(d);
}

// One call of a line-schedule procedure: select its one row and read O_ERRORE and O_ERRMSG (and
// O_ID, O_NUMORDP for the order insert).
ScheduleCall callProcedure(DataModule& dm, const QString& procedure, int valueCount, const db::Params& params,
                           const ProcedureTexts& texts, InsertedScheduleOrder* inserted = nullptr) {
    ScheduleCall out;
    TransactionScope scope(dm);
    if (!scope.ok()) {
        out.errorText = texts.openFailure + scope.error();
        return out;
    }
    // valueCount must equal the number of entries in params: 3 gives "?, ?, ?", and the values are
    // bound by position.
    QString marks;
    for (int i = 0; i < valueCount; ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    const QString sql = QStringLiteral("SELECT * FROM %1(%2)").arg(procedure, marks);
    std::vector<db::Row> rows;
    try {
        rows = scope.db().query(scope.tx(), sql, params);
    } catch (const db::DbError& e) {
        out.errorText = texts.openFailure + e.message();
        return out;
    }
    if (rows.empty()) {
        out.errorText = texts.noRow;
        return out;
    }
    const db::Row& row = rows.front();
    QStringList columns{QStringLiteral("O_ERRORE"), QStringLiteral("O_ERRMSG")};
    if (inserted) columns << QStringLiteral("O_ID") << QStringLiteral("O_NUMORDP");
    qint64 error = 0;
    QString message;
    try {
        // Each expected column is checked before its value is used: a missing one is thrown and
        // caught below as a result failure, while a null returns at once. This holds for O_ERRMSG
        // too, so a null message fails the call even when O_ERRORE is 0.
        for (const QString& c : columns) {
            bool present = false;
            for (int i = 0; i < row.columnCount() && !present; ++i)
                present = row.columnName(i).compare(c, Qt::CaseInsensitive) == 0;
            if (!present) throw db::DbError(QStringLiteral("colonna ") + c + QStringLiteral(" assente"));
            if (row.isNull(c)) return out; // a null result fails without a text
        }
        error = row.integer(QStringLiteral("O_ERRORE"));
        message = row.text(QStringLiteral("O_ERRMSG"));
        if (inserted) {
            // The ids are stored before the error code is tested, and InsFsProduz copies them even
            // on failure, so use them only when ok is true.
            inserted->id = static_cast<int>(row.integer(QStringLiteral("O_ID")));
            inserted->numOrdP = static_cast<int>(row.integer(QStringLiteral("O_NUMORDP")));
        }
    } catch (const db::DbError& e) {
        out.errorText = texts.resultFailure + e.message();
        return out;
    }
    if (error != 0) {
        out.errorText = message;
        return out;
    }
    if (inserted && inserted->id < 1) {
        out.errorText = QStringLiteral("Errore insert ! id indefinito !");
        return out;
    }
    return finished(scope, std::move(out));
}

ScheduleCall callWithIdAndDates(DataModule& dm, const QString& procedure, int orderId, const QDate& newStart,
                                const QDate& changeDate) {
    return callProcedure(dm, procedure, 3, {orderId, dateValue(newStart), dateValue(changeDate)},
                         textsFor(procedure));
}

// The second connection's own short transaction, committed when `f` returns. Throws db::DbError.
template <class F> auto onSecondConnection(DataModule& dm, F&& f) {
    // f must return a value, which is kept past the commit. If f throws, the commit is skipped and
    // the exception goes on to the caller.
    db::Database& ib = dm.IBDB1();
    auto tx = ib.begin();
    auto result = f(ib, *tx);
    tx->commit();
    return result;
}

// Row 0 of FS_DISPON_STAT is held by the transaction of the run in progress: an "E" with row 0
// free was left by a run whose transaction ended without lowering it. Lowers such an "E" to "X".
bool clearStaleSemaphore(db::Database& ib, db::Transaction& tx) {
    const auto row = ib.queryOne(tx, QStringLiteral("SELECT DS_SEMAFORO FROM FS_DISPON_STAT WHERE ID = 1"));
    if (!row || row->text(QStringLiteral("DS_SEMAFORO")).trimmed() != QLatin1String("E")) return false;
    try {
        // Writing DS_CNT to itself changes no value but needs the lock on row 0, so the attempt
        // tells whether a run still holds it. Errors other than a lock conflict are passed up.
        ib.execute(tx, QStringLiteral("UPDATE FS_DISPON_STAT SET DS_CNT = DS_CNT WHERE ID = 0"));
    } catch (const db::DbError& e) {
        if (e.isLockConflict()) return false; // the run is still going
        throw;
    }
    return ib.execute(tx, QStringLiteral("UPDATE FS_DISPON_STAT SET DS_SEMAFORO = 'X' WHERE ID = 1 AND "
                                         "DS_SEMAFORO = 'E'")) > 0;
}

const QString kRunBusy =
    QStringLiteral("Calcolo disponibilità già in corso su un'altra postazione: riprovare al termine.");

} // namespace

InsertedScheduleOrder InsFsProduz(DataModule& dm, const ScheduleOrderValues& v) {
    // FarFutureDate alone marks an order as not planned: it is sent with "N" and "W", any other
    // start date with "S" and "P". The 31 values are positional, so a change to the list must
    // match the procedure's parameters and the count passed below.
    const bool planned = v.startDate != FarFutureDate();
    const db::Params params{0,
                            dateValue(v.startDate),
                            0,
                            decimalValue(v.qty),
                            decimalValue(Decimal::fromString(QStringLiteral("1"))),
                            v.tipOrdP,
                            v.line,
                            v.lineType,
                            v.cauVers,
                            v.prio,
                            v.codArt,
                            v.tipo,
                            v.cliFor,
                            dateValue(v.dDocumento),
                            v.nDocumento,
                            v.progressivo,
                            dateValue(v.dataRich),
                            decimalValue(v.qty),
                            planned ? QStringLiteral("S") : QStringLiteral("N"),
                            dateValue(v.startDate),
                            dateValue(v.startDate),
                            planned ? QStringLiteral("P") : QStringLiteral("W"),
                            0,
                            QString(),
                            0,
                            QStringLiteral("N"),
                            QStringLiteral("N"),
                            QStringLiteral("I"),
                            QStringLiteral("GF-CMP"),
                            0,
                            QString()};
    InsertedScheduleOrder out;
    InsertedScheduleOrder read;
    static_cast<ScheduleCall&>(out) = callProcedure(dm, QStringLiteral("sp_ins_fsproduz"), 31, params,
                                                    textsFor(QStringLiteral("sp_ins_fsproduz")), &read);
    out.id = read.id;
    out.numOrdP = read.numOrdP;
    return out;
}

ScheduleCall InsFsRichieste(DataModule& dm, const ScheduleRequestValues& v) {
    const db::Params params{1,
                            0,
                            1,
                            v.codArt,
                            dateValue(v.startDate),
                            decimalValue(v.qty),
                            v.orderId,
                            v.leadDays,
                            v.tipo,
                            v.cliFor,
                            dateValue(v.dDocumento),
                            v.nDocumento,
                            v.progressivo,
                            dateValue(v.dataRich),
                            dateValue(v.dataEnd),
                            v.tipOrdP,
                            v.numOrdP,
                            decimalValue(v.qty),
                            v.orderId,
                            QStringLiteral("N"),
                            QString()};
    return callProcedure(dm, QStringLiteral("SP_FS_INS_RICHIESTE"), 21, params,
                         textsFor(QStringLiteral("SP_FS_INS_RICHIESTE")));
}

ScheduleCall DelOrdFsProduz(DataModule& dm, int orderId) {
    return callProcedure(dm, QStringLiteral("SP_DELORD_FSPRODUZ"), 1, {orderId},
                         textsFor(QStringLiteral("sp_delord_fsproduz")));
}

ScheduleCall DelRequestFsProduz(DataModule& dm, int orderId) {
    return callProcedure(dm, QStringLiteral("SP_DELREQUEST_FSPRODUZ"), 1, {orderId},
                         textsFor(QStringLiteral("SP_DELREQUEST_FSPRODUZ")));
}

ScheduleCall ChangeOrdDateFsProduz(DataModule& dm, int orderId, const QDate& newStart,
                                   const QDate& changeDate) {
    return callWithIdAndDates(dm, QStringLiteral("SP_CAMBIADATA_ORD_FSPRODUZ"), orderId, newStart,
                              changeDate);
}

ScheduleCall ChangeRequestDateFsProduz(DataModule& dm, int orderId, const QDate& newStart,
                                       const QDate& changeDate) {
    return callWithIdAndDates(dm, QStringLiteral("SP_CAMBIADATA_REQUEST_FSPRODUZ"), orderId, newStart,
                              changeDate);
}

// Keeps one transaction open from the lock on row 0 to the final commit, so that the lock lasts as
// long as the run. Inside a caller's transaction the lock stays until the caller ends it.
ScheduleCall RunElabDispon(DataModule& dm) {
    const ProcedureTexts texts = textsFor(QStringLiteral("SP_FS_RUNELAB_DISPON"));
    ScheduleCall out;
    TransactionScope scope(dm);
    if (!scope.ok()) {
        out.errorText = texts.openFailure + scope.error();
        return out;
    }
    try {
        // This has to come before row 0 is locked below: the check runs on the other connection
        // and would meet this transaction's own lock, take the dead run for a live one and leave
        // its "E" in place.
        onSecondConnection(dm,
                           [](db::Database& ib, db::Transaction& tx) { return clearStaleSemaphore(ib, tx); });
        // Held until this transaction ends: the "E" raised below is alive while it is.
        scope.db().execute(scope.tx(), QStringLiteral("UPDATE FS_DISPON_STAT SET DS_CNT = 0 WHERE ID = 0"));
        // IS DISTINCT FROM also accepts a null letter. No row updated means that row 1 already
        // shows "E" or does not exist, and the run is refused as busy.
        const bool raised = onSecondConnection(dm, [](db::Database& ib, db::Transaction& tx) {
            return ib.execute(tx,
                              QStringLiteral("UPDATE FS_DISPON_STAT SET DS_SEMAFORO = 'E' WHERE ID = 1 AND "
                                             "DS_SEMAFORO IS DISTINCT FROM 'E'")) > 0;
        });
        if (!raised) {
            out.errorText = kRunBusy;
            return out;
        }
    } catch (const db::DbError& e) {
        // Another workstation's run holds the rows.
        out.errorText = e.isLockConflict() ? kRunBusy : texts.openFailure + e.message();
        return out;
    }
    // The procedure lowers the semaphore itself, in this transaction, when it ends well.
    out = callProcedure(dm, QStringLiteral("SP_FS_RUNELAB_DISPON"), 2, {dateValue(Clock::today()), 1}, texts);
    if (!out.ok) {
        try {
            // The reset is committed on the second connection, so it does not depend on how the
            // main transaction ends. An error here is swallowed so that the caller still gets the
            // procedure's own text in out.
            onSecondConnection(dm, [&](db::Database& ib, db::Transaction& tx) {
                return ib.execute(tx,
                                  QStringLiteral("UPDATE FS_DISPON_STAT SET DS_SEMAFORO = 'X' WHERE ID = 1 "
                                                 "AND DS_SEMAFORO = 'E'"));
            });
        } catch (const db::DbError&) {
            // Left "E": the next run or ClearStaleDisponSemaphore lowers it once this
            // transaction has ended.
        }
        return out;
    }
    // callProcedure joined this scope and returned ok without committing, so the commit is done
    // here, and its failure must turn ok back to false.
    if (scope.owns()) {
        out.errorText = scope.commit();
        out.ok = out.errorText.isEmpty();
    }
    return out;
}

ScheduleCall DeleteFsOrder(DataModule& dm, int orderId) {
    ScheduleCall out = DelRequestFsProduz(dm, orderId);
    if (!out.ok) return out;
    return DelOrdFsProduz(dm, orderId);
}

MaxPriority GetMaxPrioForSimple(DataModule& dm, const QString& line, const QDate& startDate) {
    MaxPriority out;
    try {
        const auto row =
            dm.ReadOne(QStringLiteral("SELECT MAX(PS_PRIO) AS PRIO FROM FSPRODUZ WHERE PS_LINEA = ? "
                                      "AND PS_DATA_START = ?"),
                       {line, dateValue(startDate)});
        // MAX gives one row even when nothing matches, with a null PRIO, so the 0 for an empty
        // date rests on integer() reading null as 0.
        out.prio = row ? static_cast<int>(row->integer(QStringLiteral("PRIO"))) : 0;
        out.ok = true;
    } catch (const db::DbError& e) {
        out.errorText = QStringLiteral("Errore GetMaxPrioForSimple:") + e.message();
    }
    return out;
}

ScheduleCall RenumberPrioForSimple(DataModule& dm, const QString& line, const QDate& startDate) {
    ScheduleCall out;
    // PS_ID breaks ties: ids 10, 7 and 12 with priorities 2, 2 and 5 are read as 7, 10, 12 and
    // become 1, 2, 3.
    const std::vector<db::Row> rows = dm.ReadRows(
        QStringLiteral("SELECT PS_ID, PS_PRIO FROM FSPRODUZ WHERE PS_LINEA = ? AND PS_DATA_START = ? "
                       "ORDER BY PS_PRIO, PS_ID"),
        {line, dateValue(startDate)});
    int n = 0;
    for (const db::Row& r : rows) {
        ++n;
        const QString error = dm.ExecSql(QStringLiteral("Upd prio"),
                                         QStringLiteral("UPDATE FSPRODUZ SET PS_PRIO = ? WHERE PS_ID = ?"),
                                         {n, r.integer(QStringLiteral("PS_ID"))});
        if (!error.trimmed().isEmpty()) {
            out.errorText = QStringLiteral("Errore rinumerazione progressivi:") + error;
            return out;
        }
    }
    out.ok = true;
    return out;
}

ScheduleRowRead ReadFsProduzById(DataModule& dm, int id) {
    ScheduleRowRead out;
    try {
        const auto row = dm.ReadOne(QStringLiteral("SELECT * FROM FSPRODUZ WHERE PS_ID = ?"), {id});
        // Success shows only in record. It stays empty for a missing row and also when a field
        // cannot be read, since it is filled after the whole row has been converted.
        if (!row) {
            out.errorText = QStringLiteral("Riga FSPRODUZ non trovata. ID:") + QString::number(id);
            return out;
        }
        records::TFSPRODUZRecord rec;
        records::ReadFSPRODUZRecord(*row, rec);
        out.record = rec;
    } catch (const db::DbError& e) {
        out.errorText = e.message();
    }
    return out;
}

// Maps row 1 to a number: "W" with count 0 gives 1, "W" with count 3 gives -1, "X" gives -1, and a
// missing row, a null letter or a database error gives -2. It is not a plain read, since an "E"
// leads to a lock attempt on the second connection.
int GetDisponSemaphore(DataModule& dm) {
    try {
        const auto row =
            dm.ReadOne(QStringLiteral("SELECT DS_SEMAFORO, DS_CNT FROM FS_DISPON_STAT WHERE ID = 1"));
        if (!row || row->isNull(QStringLiteral("DS_SEMAFORO"))) return -2;
        const QString light = row->text(QStringLiteral("DS_SEMAFORO")).trimmed();
        // An "E" whose run has died (its workstation killed, its transaction gone) would lock
        // every schedule for good: it is lowered here, and reads as to be recalculated.
        if (light == QLatin1String("E")) return ClearStaleDisponSemaphore(dm) ? -1 : 0;
        if (light == QLatin1String("W") && row->integer(QStringLiteral("DS_CNT")) <= 0) return 1;
        return -1;
    } catch (const db::DbError&) {
        return -2;
    }
}

ScheduleCall IncDisponCounter(DataModule& dm) {
    ScheduleCall out;
    // COALESCE lets a null count become 1. A count above 0 makes GetDisponSemaphore report a "W"
    // as to be recalculated.
    out.errorText =
        dm.ExecSql(QStringLiteral("Aggiorna produz"),
                   QStringLiteral("UPDATE FS_DISPON_STAT SET DS_CNT = COALESCE(DS_CNT, 0) + 1 WHERE ID = 1"));
    out.ok = out.errorText.isEmpty();
    return out;
}

bool ClearStaleDisponSemaphore(DataModule& dm) {
    // False stands for three cases: no "E" to clear, a run that still holds row 0, and a database
    // error. In each, GetDisponSemaphore reports the "E" it has read as a run in progress.
    try {
        return onSecondConnection(
            dm, [](db::Database& ib, db::Transaction& tx) { return clearStaleSemaphore(ib, tx); });
    } catch (const db::DbError&) {
        return false; // held by a run in progress
    }
}

bool HasDefaultLineOrders(DataModule& dm) {
    return dm.ReadOne(QStringLiteral("SELECT FIRST 1 PS_ID FROM FSPRODUZ WHERE PS_LINEA = 'LI-DEFAULT'"))
        .has_value();
}

namespace {

// One month of a calendar, nullopt when the calendar lacks it. Throws db::DbError.
std::optional<db::Row> calendarMonth(DataModule& dm, const QString& calendarLine, const QDate& date) {
    return dm.ReadOne(QStringLiteral("SELECT * FROM FCALEN WHERE LINEA = ? AND ANNO = ? AND MESE = ?"),
                      {calendarLine, date.year(), date.month()});
}

// A missing month is an error with ok false, while a day off is ok with working false. With 240
// morning minutes and 0 in the afternoon the sum is 240, so the day counts as working.
WorkingDay workingDayIn(const std::optional<db::Row>& month, const QDate& date) {
    WorkingDay out;
    if (!month) {
        out.errorText =
            QStringLiteral("Calendario di linea/stabilimento mancante per data:") + DateText(date);
        out.calendarMissing = true;
        return out;
    }
    // Morning and afternoon hours: a day with either is a working day.
    out.working =
        CalendarDayMinutes(*month, date.day(), false) + CalendarDayMinutes(*month, date.day(), true) > 0;
    out.ok = true;
    return out;
}

} // namespace

WorkingDay IsWorkingDay(DataModule& dm, const QString& calendarLine, const QDate& date) {
    return workingDayIn(calendarMonth(dm, calendarLine, date), date);
}

// Works in three steps: collect the open rows by start date, find one working day for each date,
// then move the rows. Take groups on the 8th, 9th and 13th, moved from the 10th, with no hours on
// the 11th and 12th: the new dates are the 10th, 13th and 14th.
ShiftResult ShiftLineToWorkingDays(DataModule& dm, const QString& line, const QString& calendarLine,
                                   const QDate& from, const QString& standInCalendar) {
    ShiftResult out;
    TransactionScope scope(dm);
    if (!scope.ok()) {
        out.errorText = scope.error();
        return out;
    }
    // Every group's rows are fixed before any moves: a group moved onto a later group's old
    // date must not travel on with it.
    std::map<QDate, std::vector<int>> groups;
    // The map sorts the groups by date and each vector keeps priority order. IS DISTINCT FROM
    // counts rows with a null PS_SALDATO as open, which a plain <> would drop.
    for (const db::Row& r :
         scope.db().query(scope.tx(),
                          QStringLiteral("SELECT PS_ID, PS_DATA_START FROM FSPRODUZ "
                                         "WHERE PS_LINEA = ? AND PS_SALDATO IS DISTINCT FROM 'S' "
                                         "ORDER BY PS_DATA_START, PS_PRIO, PS_ID"),
                          {line}))
        groups[r.date(QStringLiteral("PS_DATA_START"))].push_back(
            static_cast<int>(r.integer(QStringLiteral("PS_ID"))));
    if (groups.empty()) {
        out.ok = true;
        return out;
    }
    if (groups.size() > static_cast<size_t>(kMaxReplanDates)) {
        out.errorText =
            QStringLiteral("Linea %1: più di %2 date di inizio da ripianificare, ripianificazione "
                           "non eseguita.")
                .arg(line.trimmed())
                .arg(kMaxReplanDates);
        return out;
    }
    std::vector<QDate> newDates;
    newDates.reserve(groups.size());
    // The walk reads each month of the calendar once; the stand-in only for a month the
    // calendar does not hold, so a day the calendar holds keeps its own hours, even none.
    const bool standIn =
        !standInCalendar.trimmed().isEmpty() && standInCalendar.trimmed() != calendarLine.trimmed();
    std::optional<db::Row> month;
    QDate monthOf;
    // The walk ends when every group has a day, or at a month that neither calendar holds. It has
    // no limit of its own, so a month held without hours is walked through to the next one.
    for (QDate day = from; newDates.size() < groups.size(); day = day.addDays(1)) {
        if (!monthOf.isValid() || day.month() != monthOf.month() || day.year() != monthOf.year()) {
            month = calendarMonth(dm, calendarLine, day);
            if (!month && standIn) month = calendarMonth(dm, standInCalendar, day);
            monthOf = day;
        }
        const WorkingDay wd = workingDayIn(month, day);
        if (!wd.ok) {
            // From 1 November, with no hours in November and December and no January row, the
            // message covers 1 November to 31 December. If the very first day has no month, or
            // some working days were already found, the text names the missing day.
            out.calendarMissing = wd.calendarMissing;
            // Days walked without one working day: say so rather than name the month after them.
            out.errorText = newDates.empty() && day > from
                                ? NoWorkingDayMessage(calendarLine, from, day.addDays(-1))
                                : wd.errorText;
            return out;
        }
        if (wd.working) newDates.push_back(day);
    }
    const QDate today = Clock::today();
    size_t k = groups.size();
    // Groups are moved latest first, with k counting down beside them: in the example above the
    // 13th goes to the 14th before the 9th takes the 13th.
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        const QDate& newDate = newDates[--k];
        for (int id : g->second) {
            // Both calls join the scope opened above, so a failure halfway commits nothing here.
            // In a caller's transaction the earlier moves stay pending, and the caller has to roll
            // them back.
            ScheduleCall step = ChangeOrdDateFsProduz(dm, id, newDate, today);
            if (step.ok) step = ChangeRequestDateFsProduz(dm, id, newDate, today);
            if (!step.ok) {
                out.errorText = step.errorText;
                return out;
            }
        }
    }
    return finished(scope, std::move(out));
}

ScheduleCall ShiftToWorkingDays(DataModule& dm, const QString& line, const QString& plantCalendarLine,
                                const QDate& from) {
    // The line code serves both as the line to move and as its calendar. Returning a ScheduleCall
    // drops calendarMissing, so a caller that needs the flag uses ShiftLineToWorkingDays.
    return ShiftLineToWorkingDays(dm, line, line, from, plantCalendarLine);
}

} // namespace quarvo
