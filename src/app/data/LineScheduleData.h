#pragma once

#include "app/db/Decimal.h"
#include "app/records/ProductionRecords.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// Production data module routines of the line schedule (TDMPRO): the calls of its stored
// procedures, priorities, working days and the coverage semaphore. Every routine works in the
// transaction open on DB1 and leaves committing or rolling back to its caller; with none open,
// it runs in a short transaction of its own, committed only when it succeeded.

// The outcome of a call: ok, or the error text to show (empty when the procedure gave a null
// result).
struct ScheduleCall {
    bool ok = false;
    QString errorText;
    explicit operator bool() const { return ok; }
};

// An order inserted by InsFsProduz: its identifier (also the job-order number) and its
// production-order number.
struct InsertedScheduleOrder : ScheduleCall {
    int id = 0;
    int numOrdP = 0;
};

// The values of a new production order as the line schedule passes them.
struct ScheduleOrderValues {
    QDate startDate; // FarFutureDate while not planned
    Decimal qty;
    QString tipOrdP;  // production-order type of the line's type (TL_TIPORD)
    QString line;     // PL_LINEA
    QString lineType; // PL_TIPO
    QString cauVers;  // deposit causal of the line's type (TL_CAU_VERS)
    int prio = 0;     // place within the start-date group
    QString codArt;   // article
    QString tipo;     // customer-order line key...
    QString cliFor;
    QDate dDocumento;
    QString nDocumento;
    int progressivo = 0;
    QDate dataRich; // delivery date requested by the customer-order line
};

// The values of the request tree of a planned order.
struct ScheduleRequestValues {
    QString codArt;   // article of the order
    QDate startDate;  // start date of the order
    Decimal qty;      // quantity to cover
    int orderId = 0;  // PS_ID of the order
    int leadDays = 0; // PL_ANTICIPO_FIGLI of the order's line
    QString tipo;
    QString cliFor;
    QDate dDocumento;
    QString nDocumento;
    int progressivo = 0;
    QDate dataRich;
    QDate dataEnd;
    QString tipOrdP;
    int numOrdP = 0;
};

// ---- the procedures ----
[[nodiscard]] InsertedScheduleOrder InsFsProduz(DataModule& dm, const ScheduleOrderValues& v);
[[nodiscard]] ScheduleCall InsFsRichieste(DataModule& dm, const ScheduleRequestValues& v);
[[nodiscard]] ScheduleCall DelOrdFsProduz(DataModule& dm, int orderId);
[[nodiscard]] ScheduleCall DelRequestFsProduz(DataModule& dm, int orderId);
[[nodiscard]] ScheduleCall ChangeOrdDateFsProduz(DataModule& dm, int orderId, const QDate& newStart,
                                                 const QDate& changeDate);
[[nodiscard]] ScheduleCall ChangeRequestDateFsProduz(DataModule& dm, int orderId, const QDate& newStart,
                                                     const QDate& changeDate);
// The coverage run (today, flag 1). The semaphore is raised to "E" first, on the second
// connection and committed at once, so every workstation sees the run while it is in progress;
// the procedure lowers it to "W" in the caller's transaction, and a failed call puts it back to
// "X" (to be recalculated). Refused while another run holds "E"; an "E" left by a run whose
// transaction has ended is taken over.
[[nodiscard]] ScheduleCall RunElabDispon(DataModule& dm);

// ---- the other routines ----
// Deletes the requests of an order, then the order.
[[nodiscard]] ScheduleCall DeleteFsOrder(DataModule& dm, int orderId);

struct MaxPriority : ScheduleCall {
    int prio = 0;
};
// The highest PS_PRIO of the rows of a line that start on a date, whatever their state; 0 when
// there is none.
[[nodiscard]] MaxPriority GetMaxPrioForSimple(DataModule& dm, const QString& line, const QDate& startDate);
// Gives the rows of a line that start on a date the priorities 1, 2, 3 ... in their present
// order. Throws db::DbError when the rows cannot be read.
[[nodiscard]] ScheduleCall RenumberPrioForSimple(DataModule& dm, const QString& line, const QDate& startDate);

struct ScheduleRowRead {
    std::optional<records::TFSPRODUZRecord> record;
    QString errorText;
};
[[nodiscard]] ScheduleRowRead ReadFsProduzById(DataModule& dm, int id);

// 1 coverage current ("W", no change since), 0 run in progress ("E"), -1 to be recalculated,
// -2 unreadable. An "E" left by a run that is no longer alive (no transaction holds row 0) is
// lowered to "X" on the way and reads -1, so the next workstation can start a run.
[[nodiscard]] int GetDisponSemaphore(DataModule& dm);
// Counts one more change of the schedule since the last coverage run.
[[nodiscard]] ScheduleCall IncDisponCounter(DataModule& dm);
// Lowers to "X" an "E" whose run has ended without lowering it (its workstation stopped, or its
// transaction was rolled back). True when it cleared one.
bool ClearStaleDisponSemaphore(DataModule& dm);
// Whether requests wait on "LI-DEFAULT" for an internal line. Throws db::DbError.
bool HasDefaultLineOrders(DataModule& dm);

struct WorkingDay {
    bool ok = false;
    bool working = false;
    bool calendarMissing = false;
    QString errorText;
};
// Whether a day has hours in a calendar (a line's or "0CALDEFAULT"). Throws db::DbError.
[[nodiscard]] WorkingDay IsWorkingDay(DataModule& dm, const QString& calendarLine, const QDate& date);

struct ShiftResult : ScheduleCall {
    bool calendarMissing = false;
};
// The most distinct start dates a re-planning of one line handles.
inline constexpr int kMaxReplanDates = 1000;
// Moves the start-date groups of a line's open rows, in date order, onto consecutive working
// days of `calendarLine` from `from`, each group with its own rows and priorities. A month that
// calendar does not hold is read from `standInCalendar` (when given); a month neither holds
// ends the walk, and nothing is written: "Calendario di linea/stabilimento mancante per data:"
// and the day, or, when no working day was met from `from` up to it, the planners' message of a
// calendar without working days. Throws db::DbError when a read fails.
[[nodiscard]] ShiftResult ShiftLineToWorkingDays(DataModule& dm, const QString& line,
                                                 const QString& calendarLine, const QDate& from,
                                                 const QString& standInCalendar = QString());
// The same on the line's own calendar, the plant calendar standing in for the months the line's
// calendar does not hold (never for the days it holds, working or not).
[[nodiscard]] ScheduleCall ShiftToWorkingDays(DataModule& dm, const QString& line,
                                              const QString& plantCalendarLine, const QDate& from);

// The line code of the plant calendar.
inline const QString kPlantCalendarLine = QStringLiteral("0CALDEFAULT");

} // namespace quarvo
