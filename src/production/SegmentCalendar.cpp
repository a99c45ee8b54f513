/*
 * Builds the working time of a production line as a list of morning and afternoon segments in day
 * order, and walks it forward. CalendarSource reads the months and the start-time periods once,
 * from a given day on, and finds the first segment at or after a day. SegmentCalendar keeps a
 * window and a cursor over that list: LoadFrom must come first, then NextSegment steps and loads
 * the next window when one is used up. Errors travel as texts, where an empty one means success.
 */
#include "production/SegmentCalendar.h"

#include "app/data/DataModule.h"
#include "app/data/ProductionCalendarDays.h"
#include "app/db/DbError.h"
#include "app/db/Row.h"
#include "app/util/Literal.h"

#include <algorithm>

namespace quarvo {

namespace {

// A validity period of the start times; both end days belong to it.
struct StartTimes {
    QDate from;
    QDate to;
    QString morning;
    QString afternoon;
};

// The day's time from "hh:mm": hour before ':', minute the two characters after it.
QDateTime segmentStart(const QDate& day, const QString& text) {
    const int colon = text.indexOf(QLatin1Char(':'));
    // An unreadable time gives an invalid QDateTime and no error here: NextSegment reports it when
    // the walk reaches that segment. "08:30" gives 8 and 30, and anything after the two minute
    // characters is ignored.
    if (colon < 0) return {};
    bool okHour = false;
    bool okMinute = false;
    const int hour = text.left(colon).trimmed().toInt(&okHour);
    const int minute = text.mid(colon + 1, 2).trimmed().toInt(&okMinute);
    const QTime t(hour, minute);
    if (!okHour || !okMinute || !t.isValid()) return {};
    return QDateTime(day, t);
}

QString monthText(const QDate& d) {
    return d.toString(S("MM/yyyy"));
}

} // namespace

QString CalendarNotDefinedMessage(const QString& line) {
    return S("FATAL ERROR:Calendario per Linea ") + line + S(" non definito !!");
}

CalendarSource::CalendarSource(DataModule& dm, QString line) : dm_(dm), line_(std::move(line).trimmed()) {}

QString CalendarSource::ensureFrom(const QDate& day) {
    if (line_.isEmpty()) return LineNotSetMessage;
    // A later day is served from the list already built; only an earlier one reads the tables
    // again.
    if (builtFrom_.isValid() && day >= builtFrom_) return {};
    std::vector<db::Row> months;
    try {
        // From 11/2024 this takes months 11 and 12 of 2024 and every month of the following years.
        months =
            dm_.ReadRows(S("select * from FCALEN where LINEA = ? and (ANNO > ? or (ANNO = ? and MESE >= ?)) "
                           "order by ANNO, MESE"),
                         {line_, day.year(), day.year(), day.month()});
    } catch (const db::DbError&) {
        return S("FATAL ERROR:Calendario per Linea ") + line_ + S(" non disponibile !!");
    }
    if (months.empty()) return CalendarNotDefinedMessage(line_);
    std::vector<StartTimes> periods;
    try {
        for (const db::Row& r :
             dm_.ReadRows(S("select FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL from "
                            "FORLAV where FL_LINEA = ? order by FL_DATA_INI_VAL"),
                          {line_}))
            periods.push_back({r.date(S("FL_DATA_INI_VAL")), r.date(S("FL_DATA_FIN_VAL")),
                               r.text(S("FL_INIAM")).trimmed(), r.text(S("FL_INIPM")).trimmed()});
    } catch (const db::DbError& e) {
        return S("Archivio ore iniziali per il ") + day.toString(S("dd.MM.yyyy")) + S("non diponibile :") +
               e.message();
    }
    // Replaced only after both reads succeeded, so a failed read keeps the former list. Refilling
    // it invalidates segment pointers handed out before.
    segments_.clear();
    builtFrom_ = day;
    builtTo_ = QDate();
    endError_.clear();
    QDate expected(day.year(), day.month(), 1);
    for (const db::Row& m : months) {
        const QDate month(static_cast<int>(m.integer(S("ANNO"))), static_cast<int>(m.integer(S("MESE"))), 1);
        if (month != expected) break; // a month missing: the calendar ends before it
        const int days = CalendarMonthDays(m);
        // The first month starts at the asked day, the others at 1.
        for (int d = month == QDate(day.year(), day.month(), 1) ? day.day() : 1; d <= days; ++d) {
            const QDate date(month.year(), month.month(), d);
            const auto period = std::find_if(periods.begin(), periods.end(), [&](const StartTimes& p) {
                return p.from <= date && date <= p.to;
            });
            // Checked before the minutes, so even a day without work ends the list here. The
            // segments gathered so far stay usable and the call succeeds; the reason waits in
            // endError_ until a search runs past them.
            if (period == periods.end()) {
                endError_ = S("Ore iniziali NON definite per il giorno ") + date.toString(S("dd.MM.yyyy"));
                return {};
            }
            // A half day without minutes gives no segment. Morning goes in before afternoon, which
            // keeps the order the search in firstFrom needs.
            if (const int minutes = CalendarDayMinutes(m, d, false); minutes > 0)
                segments_.push_back(
                    {date, period->morning, QLatin1Char('M'), minutes, segmentStart(date, period->morning)});
            if (const int minutes = CalendarDayMinutes(m, d, true); minutes > 0)
                segments_.push_back({date, period->afternoon, QLatin1Char('P'), minutes,
                                     segmentStart(date, period->afternoon)});
            builtTo_ = date;
        }
        expected = expected.addMonths(1);
    }
    // Months 01 to 03 of 2024 in a row leave 04/2024 here as the month that stops the walk.
    endError_ = CalendarNotDefinedMessage(line_) + S(" Mese: ") + monthText(expected);
    return {};
}

// A day without segments gives the first one after it.
std::optional<int> CalendarSource::firstFrom(const QDate& day, QString& error) const {
    const auto it = std::lower_bound(segments_.begin(), segments_.end(), day,
                                     [](const CalendarSegment& s, const QDate& d) { return s.day < d; });
    if (it == segments_.end()) {
        // A calendar read from the walk's start without one working day: that is what stops the
        // walk, not the month it lacks after them.
        if (segments_.empty() && builtTo_.isValid())
            error = NoWorkingDayMessage(line_, builtFrom_, builtTo_);
        else
            error = endError_.isEmpty() ? CalendarNotDefinedMessage(line_) : endError_;
        return std::nullopt;
    }
    return static_cast<int>(it - segments_.begin());
}

QString SegmentCalendar::LoadFrom(const QDate& day) {
    if (QString err = source_.ensureFrom(day); !err.isEmpty()) return err;
    QString err;
    const std::optional<int> first = source_.firstFrom(day, err);
    if (!first) return err;
    begin_ = *first;
    // The cursor counts from 1 within the window; 0 stands before its first segment, so
    // NextSegment must run before current() gives one.
    count_ = std::min(WindowSize, static_cast<int>(source_.segments().size()) - begin_);
    cursor_ = 0;
    return {};
}

const CalendarSegment* SegmentCalendar::NextSegment(QString& error) {
    if (cursor_ >= count_) {
        if (count_ == 0) {
            error = CalendarNotDefinedMessage(source_.line());
            return nullptr;
        }
        // This day is never before the built start, so ensureFrom reads nothing here.
        const QDate next = source_.segments().at(static_cast<size_t>(begin_ + count_ - 1)).day.addDays(1);
        const int begin = begin_, count = count_, cursor = cursor_;
        if (QString err = LoadFrom(next); !err.isEmpty()) {
            // After a failed load current() still gives the last segment reached.
            begin_ = begin;
            count_ = count;
            cursor_ = cursor;
            error = err;
            return nullptr;
        }
    }
    ++cursor_;
    const CalendarSegment* s = current();
    if (!s->start.isValid()) {
        const int colon = s->startText.indexOf(QLatin1Char(':'));
        error = S("Errore codifica data:") + QString::number(s->day.year()) + QLatin1Char(':') +
                QString::number(s->day.month()) + QString::number(s->day.day()) + QLatin1Char(':') +
                s->startText.left(colon) + QLatin1Char(':') + s->startText.mid(colon + 1, 2);
        return nullptr;
    }
    return s;
}

const CalendarSegment* SegmentCalendar::current() const {
    if (cursor_ <= 0) return nullptr;
    return &source_.segments().at(static_cast<size_t>(begin_ + cursor_ - 1));
}

// Looks through the whole loaded window, wherever the cursor stands, and not beyond it.
std::optional<QDateTime> SegmentCalendar::GetOraFinale(QChar kind, const QDateTime& at,
                                                       QString& error) const {
    for (int i = begin_; i < begin_ + count_; ++i) {
        const CalendarSegment& s = source_.segments().at(static_cast<size_t>(i));
        if (s.day == at.date() && s.kind == kind) return s.end();
    }
    error = S("GetOraFinale not found !");
    return std::nullopt;
}

QDateTime AddMinutes(int minutes, const QDateTime& at) {
    // Widened before multiplying, so that a large count of minutes does not overflow int.
    return at.addSecs(qint64(minutes) * 60);
}

int MinutesBetween(const QDateTime& a, const QDateTime& b) {
    // Dates and seconds are ignored, so both times must lie on the same day: 10:30 and 08:15 give
    // 135, the reverse -135.
    return (a.time().hour() * 60 + a.time().minute()) - (b.time().hour() * 60 + b.time().minute());
}

QDate YmdIntToDate(qint64 value) {
    // 20240305 gives 5 March 2024; 0 gives an invalid date.
    const QString text = QString::number(value);
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

int DayBatch(const QDate& day, int n) {
    // 5 March 2024 with 7 gives 2024030507. Keep n between 0 and 99, or it runs into the day's
    // digits; an int holds the result only up to the year 2147.
    return (day.year() * 10000 + day.month() * 100 + day.day()) * 100 + n;
}

} // namespace quarvo
