#pragma once

// The working calendar of a line or work centre as the planners walk it (TpCalen): the working
// segments ("M" morning, "P" afternoon) of its FCALEN days, each starting at the FORLAV start
// time of its day and lasting that day's hours, handed out one after the other from a window of
// at most 1000 segments reloaded from the next day when used up. The calendar's rows are read
// once per run into a CalendarSource that every window of the same line shares, so placing a
// phase does not read the tables again. A calendar that runs out (a missing month, a day without
// start times, no working time left) answers the calendar's message instead of a segment, so
// every walk ends. No widgets.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

struct CalendarSegment {
    QDate day;
    QString startText; // "hh:mm"
    QChar kind;        // 'M' or 'P'
    int minutes = 0;   // the segment's length (its hours as hh.mm turned into minutes)
    QDateTime start;   // invalid when the start text is no time of that day
    QDateTime end() const { return start.addSecs(qint64(minutes) * 60); }
};

// The segments of one line from a day on, read from FCALEN and FORLAV at the first need and
// again only when an earlier day is asked for.
class CalendarSource {
public:
    CalendarSource(DataModule& dm, QString line);
    const QString& line() const { return line_; }
    // Makes the segments from `day` on available. The error of reading the tables, or empty.
    [[nodiscard]] QString ensureFrom(const QDate& day);
    // Index of the first segment on or after `day` among those read; nullopt with the
    // calendar's message when the calendar holds no working segment from that day on.
    [[nodiscard]] std::optional<int> firstFrom(const QDate& day, QString& error) const;
    const std::vector<CalendarSegment>& segments() const { return segments_; }

private:
    DataModule& dm_;
    QString line_;
    QDate builtFrom_;
    QDate builtTo_; // last day read without a gap (invalid when none)
    QString endError_;
    std::vector<CalendarSegment> segments_;
};

class SegmentCalendar {
public:
    static constexpr int WindowSize = 1000;
    explicit SegmentCalendar(CalendarSource& source) : source_(source) {}

    // Loads the window from `day` on; error text, empty on success. On failure the window stays.
    [[nodiscard]] QString LoadFrom(const QDate& day);
    // The next segment (reloading the window from the day after its last segment when used up);
    // nullptr with the error text when the calendar has none or its time cannot be encoded.
    [[nodiscard]] const CalendarSegment* NextSegment(QString& error);
    // The end of the window's first segment of that kind on the day of `at`; nullopt and
    // "GetOraFinale not found !" when there is none.
    [[nodiscard]] std::optional<QDateTime> GetOraFinale(QChar kind, const QDateTime& at,
                                                        QString& error) const;
    int count() const { return count_; }
    int cursor() const { return cursor_; }
    // The segment last handed out; nullptr before the first.
    const CalendarSegment* current() const;

private:
    CalendarSource& source_;
    int begin_ = 0;
    int count_ = 0;
    int cursor_ = 0;
};

// The date-time plus `minutes` minutes.
[[nodiscard]] QDateTime AddMinutes(int minutes, const QDateTime& at);
// Hours x 60 + minutes of the time of day of a minus those of b; days and seconds dropped.
[[nodiscard]] int MinutesBetween(const QDateTime& a, const QDateTime& b);
// The day of the first eight digits of yyyymmddNN (or of yyyymmdd itself).
[[nodiscard]] QDate YmdIntToDate(qint64 value);
// yyyymmdd x 100 + n.
[[nodiscard]] int DayBatch(const QDate& day, int n);

inline const QString LineNotSetMessage = QStringLiteral("Linea non settata ! FATAL ERROR !");
[[nodiscard]] QString CalendarNotDefinedMessage(const QString& line);

} // namespace quarvo
