#pragma once

// The assembly-line planner: pours the open orders of a line, in priority order, into the
// working segments of the line's calendar at the order's cadence (the line's when the order has
// none). Every quantity fitted into one segment is a slot row of FCAPROD; the order gets its
// planned start and end and the code of its first slot (yyyymmdd x 100 + the slot's place in its
// day) as priority. What is left of a segment passes to the next order, less one minute of
// change-over. No widgets.

#include "app/db/Decimal.h"
#include "app/records/ProductionRecords.h"
#include "production/SegmentCalendar.h"

#include <QDateTime>
#include <QString>

namespace quarvo {

class DataModule;

class LinePlanner {
public:
    // `cadence`: the line's, pieces an hour.
    LinePlanner(DataModule& dm, const QString& line, const Decimal& cadence);

    // Loads the calendar from the day of `from` and takes its first segment as the position.
    [[nodiscard]] QString Start(const QDateTime& from);
    // Plans one order whose residual is above 0: its DP_DATA_INI, DP_DATA_FIN and DP_PRIORITA
    // are set. Error text, empty on success.
    [[nodiscard]] QString PlanOrder(records::TFPPRODUZRecord& order, const Decimal& residual);

    const QDateTime& position() const { return position_; }

private:
    [[nodiscard]] QString TakeNextSegment(const Decimal& orderCadence);
    [[nodiscard]] QString usedHours(Decimal& hours);
    // Advances the position by whole minutes (a started one counts whole) within its day.
    [[nodiscard]] QString advance(const Decimal& minutes, const QString& prefix);

    DataModule& dm_;
    QString line_;
    Decimal cadence_;
    CalendarSource source_;
    SegmentCalendar calendar_;
    QDateTime position_;
    QChar kind_;
    int segmentMinutes_ = 0;
    Decimal capacity_;
    Decimal placed_;
    int daySequence_ = 0;
    bool changeOver_ = false;
};

// Re-plans the line from `from` in the transaction open on the data module: its FCAPROD slots
// are written anew and every open order gets its start, end and priority. A line of cadence 0
// is refused. Error text, empty on success.
[[nodiscard]] QString ReplanAssemblyLine(DataModule& dm, const QString& line, const QDateTime& from,
                                         const Decimal& cadence);

[[nodiscard]] QString ZeroLineCadenceMessage(const QString& line);

} // namespace quarvo
