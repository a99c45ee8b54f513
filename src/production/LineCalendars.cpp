/*
 * Keeps the working hours of a production line: in FCALEN a row per month with morning and
 * afternoon hours for 31 days, in FORLAV the periods with their daily start times. For a new year,
 * ReadGenerationHours reads the two values, GeneratedMonth spreads them over the weekdays and
 * GenerateYear inserts twelve months in one scope. An existing month is read by ReadCalendarYear
 * and written back by UpdateCalendarMonth once ValidateMonth accepts it. The decimals of an hours
 * value are minutes, so 7.30 is seven and a half hours.
 */
#include "production/LineCalendars.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/Row.h"
#include "app/util/DateHelpers.h"
#include "app/util/NumberInput.h"

#include <QRegularExpression>
#include <QStringList>

namespace quarvo {

namespace {

constexpr int kDays = 31;
constexpr int kMinutesInDay = 24 * 60;

QString dayColumn(int day, bool afternoon) {
    return (afternoon ? QStringLiteral("PGG") : QStringLiteral("GG")) + QString::number(day);
}

// The columns of every day, mornings first: the order of the writes' values.
const QString& dayColumns() {
    // Built once, on the first call: GG1 to GG31, then PGG1 to PGG31. UpdateCalendarMonth splits
    // the text again at the comma and space, so the separator must stay the same in both places.
    static const QString columns = [] {
        QStringList c;
        for (bool afternoon : {false, true})
            for (int d = 1; d <= kDays; ++d)
                c << dayColumn(d, afternoon);
        return c.join(QStringLiteral(", "));
    }();
    return columns;
}

// Must push in the order of dayColumns; the values are bound by position, so a different order
// would put hours under the wrong day without an error.
void addDayValues(const CalendarMonth& m, db::Params& params) {
    for (const auto* half : {&m.morning, &m.afternoon})
        for (const Decimal& v : *half)
            params.push_back(QVariant::fromValue(v));
}

// Hours.minutes as stored (binary floating point in the table) back to the two decimals written.
Decimal storedHours(const db::Row& r, const QString& column) {
    if (r.isNull(column)) return Decimal::fromUnits(0, 2);
    return Decimal::fromDouble(r.real(column), 2);
}

QString dayText(int day, const CalendarMonth& m) {
    return QString::number(day) + QLatin1Char(' ') + MonthNameIt(m.month) + QStringLiteral("  ") +
           QString::number(m.year);
}

QString insertMonth(db::Database& db, db::Transaction& tx, const CalendarMonth& m) {
    QString marks;
    for (int i = 0; i < 2 * kDays; ++i)
        marks += QStringLiteral(", ?");
    db::Params params{m.line.trimmed(), m.year, m.month, m.days};
    addDayValues(m, params);
    try {
        db.run(tx,
               QStringLiteral("insert into FCALEN (LINEA, ANNO, MESE, QGG, ") + dayColumns() +
                   QStringLiteral(") values (?, ?, ?, ?") + marks + QLatin1Char(')'),
               params);
    } catch (const db::DbError& e) {
        return QStringLiteral("Errore in POST:") + e.message();
    }
    return QString();
}

// Two-digit hours are required: "07:30" matches, "7:30" and "24:00" do not.
const QRegularExpression& timeOfDay() {
    static const QRegularExpression p(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    return p;
}

} // namespace

// ---- hours.minutes ----

bool IsValidHoursMinutes(const Decimal& value) {
    // More than two decimals are no minutes at all.
    if (value.round(2) != value) return false;
    // In hundredths 7.30 is 730: the last two digits are the minutes and may not pass 59, so 7.60
    // is refused. 24.00 gives 2400 and passes as a full day, 24.01 does not.
    const std::int64_t units = value.withScale(2).units();
    return units >= 0 && units <= 2400 && units % 100 <= 59;
}

// 7.30 becomes 730, then 7 * 60 + 30 = 450. The minutes part is not checked here, so values should
// have passed IsValidHoursMinutes before.
int MinutesOfHoursMinutes(const Decimal& value) {
    const std::int64_t units = value.withScale(2).units();
    return static_cast<int>(units / 100 * 60 + units % 100);
}

// The halves are added in minutes because the decimals do not carry at 60: 12.30 and 11.30 are 750
// + 690 = 1440 and just fit, though their plain sum is 23.60.
bool DayFitsIn24Hours(const Decimal& morning, const Decimal& afternoon) {
    return MinutesOfHoursMinutes(morning) + MinutesOfHoursMinutes(afternoon) <= kMinutesInDay;
}

// ---- the calendar of a line ----

int DaysInMonth(int month) {
    switch (month) {
    case 2:
        return 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

CalendarMonth GeneratedMonth(const QString& line, int year, int month, const Decimal& morning,
                             const Decimal& afternoon) {
    CalendarMonth m;
    m.line = line.trimmed();
    m.year = year;
    m.month = month;
    m.days = DaysInMonth(month);
    const Decimal none = Decimal::fromUnits(0, 2);
    for (int d = 1; d <= kDays; ++d) {
        // Days past the month's end, such as 31 April, give an invalid date and get 0.00. The
        // isValid test is needed, as QDate returns 0 as the weekday of an invalid date and that
        // would pass <= 5.
        const QDate date(year, month, d);
        // No holidays: every Monday to Friday the same hours.
        const bool working = date.isValid() && date.dayOfWeek() <= 5;
        m.morning[d - 1] = working ? morning.withScale(2) : none;
        m.afternoon[d - 1] = working ? afternoon.withScale(2) : none;
    }
    return m;
}

std::vector<int> CalendarYears(DataModule& dm, const QString& line) {
    std::vector<int> years;
    for (const db::Row& r :
         dm.ReadRows(QStringLiteral("select distinct ANNO from FCALEN where LINEA = ? order by ANNO"),
                     {line.trimmed()}))
        years.push_back(static_cast<int>(r.integer(QStringLiteral("ANNO"))));
    return years;
}

int NextCalendarYear(DataModule& dm, const QString& line, int currentYear) {
    const auto row =
        dm.ReadOne(QStringLiteral("select max(ANNO) as ANNO from FCALEN where LINEA = ?"), {line.trimmed()});
    // max over no rows still returns a row, holding null, so the null test is what finds a line
    // without a calendar. Otherwise the answer follows the highest year and gaps stay unfilled:
    // 2023 and 2025 give 2026.
    if (!row || row->isNull(QStringLiteral("ANNO"))) return currentYear;
    return static_cast<int>(row->integer(QStringLiteral("ANNO"))) + 1;
}

// The arguments are checked before the scope opens. A month that fails to insert returns before
// the commit, so the months already written are dropped with it.
QString GenerateYear(DataModule& dm, const QString& line, int year, const Decimal& morning,
                     const Decimal& afternoon) {
    if (!IsValidHoursMinutes(morning) || !IsValidHoursMinutes(afternoon) ||
        !DayFitsIn24Hours(morning, afternoon))
        return QStringLiteral("Ore lavorative non valide: ") + morning.toString() + QStringLiteral(" + ") +
               afternoon.toString();
    if (year < 1 || year > 9999) return QStringLiteral("Anno non valido: ") + QString::number(year);
    AllOrNothingScope scope(dm, QStringLiteral("GENERATE_CALENDAR_YEAR"));
    if (!scope.ok()) return scope.error();
    for (int month = 1; month <= 12; ++month) {
        const QString failure =
            insertMonth(scope.db(), scope.tx(), GeneratedMonth(line, year, month, morning, afternoon));
        if (!failure.isEmpty()) return failure;
    }
    return scope.commit();
}

// The delete and the new rows stand in one outer scope, inside which GenerateYear opens its own.
// GenerateYear checks the hours after the delete has run; its refusal returns before the outer
// commit, so the old year stays. On success, hours changed by hand on single days are replaced by
// the two given values.
QString RegenerateYear(DataModule& dm, const QString& line, int year, const Decimal& morning,
                       const Decimal& afternoon) {
    AllOrNothingScope scope(dm, QStringLiteral("REGENERATE_CALENDAR_YEAR"));
    if (!scope.ok()) return scope.error();
    try {
        scope.db().run(scope.tx(), QStringLiteral("delete from FCALEN where LINEA = ? and ANNO = ?"),
                       {line.trimmed(), year});
    } catch (const db::DbError& e) {
        return QStringLiteral("Errore Cancellazione Anno :") + QString::number(year) + QLatin1Char('\n') +
               e.message();
    }
    if (const QString failure = GenerateYear(dm, line, year, morning, afternoon); !failure.isEmpty())
        return failure;
    return scope.commit();
}

// The result holds the months found in the table, so an incomplete year gives fewer than twelve
// entries; go by the month field and not by the position.
std::vector<CalendarMonth> ReadCalendarYear(DataModule& dm, const QString& line, int year) {
    std::vector<CalendarMonth> months;
    for (const db::Row& r :
         dm.ReadRows(QStringLiteral("select * from FCALEN where LINEA = ? and ANNO = ? order by MESE"),
                     {line.trimmed(), year})) {
        CalendarMonth m;
        m.line = r.text(QStringLiteral("LINEA")).trimmed();
        m.year = static_cast<int>(r.integer(QStringLiteral("ANNO")));
        m.month = static_cast<int>(r.integer(QStringLiteral("MESE")));
        m.days = r.isNull(QStringLiteral("QGG")) ? DaysInMonth(m.month)
                                                 : static_cast<int>(r.integer(QStringLiteral("QGG")));
        for (int d = 1; d <= kDays; ++d) {
            m.morning[d - 1] = storedHours(r, dayColumn(d, false));
            m.afternoon[d - 1] = storedHours(r, dayColumn(d, true));
        }
        months.push_back(m);
    }
    return months;
}

// Looks at all 31 days, also those past the month's end, because UpdateCalendarMonth writes them
// all. The first failure is returned with its day and a flag, true for the afternoon; a day over
// 24 hours in total points to the morning.
std::optional<CalendarDayFailure> ValidateMonth(const CalendarMonth& m) {
    const QString notCorrect = QStringLiteral(" non corretto !! ");
    for (int d = 1; d <= kDays; ++d) {
        const Decimal& am = m.morning[d - 1];
        const Decimal& pm = m.afternoon[d - 1];
        const QString hours =
            QStringLiteral("ATTENZIONE!!Valore Ore per Giorno ") + dayText(d, m) + notCorrect;
        if (!IsValidHoursMinutes(am)) return CalendarDayFailure{hours, d, false};
        if (!IsValidHoursMinutes(pm)) return CalendarDayFailure{hours, d, true};
        if (!DayFitsIn24Hours(am, pm))
            return CalendarDayFailure{
                QStringLiteral("ATTENZIONE!!Intervallo tempo lavorativo (HHAM+HHPM) per  ") + dayText(d, m) +
                    notCorrect,
                d, false};
    }
    return std::nullopt;
}

QString UpdateCalendarMonth(DataModule& dm, const CalendarMonth& m) {
    if (const auto failure = ValidateMonth(m)) return failure->message;
    QStringList sets;
    // The assignments come from the list addDayValues follows, so the 62 day values are bound
    // first and the three key values after them, as the statement has them. QGG is left as it is.
    for (const QString& c : dayColumns().split(QStringLiteral(", ")))
        sets << c + QStringLiteral(" = ?");
    db::Params params;
    addDayValues(m, params);
    params.push_back(m.line.trimmed());
    params.push_back(m.year);
    params.push_back(m.month);
    return dm.ExecSql(QStringLiteral("Errore in post"),
                      QStringLiteral("update FCALEN set ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" where LINEA = ? and ANNO = ? and MESE = ?"),
                      params);
}

// ---- the hours asked for a generation ----

std::optional<HoursFailure> ReadGenerationHours(const QString& morningText, const QString& afternoonText,
                                                GenerationHours& hours) {
    const NumberFormat format = NumberFormat::numeric(4, 2);
    // Morning comes first, so its failure is reported before the afternoon's. A value goes
    // straight into the caller's hours once it passes, so after a refusal hours may be partly
    // changed.
    const struct {
        const QString& text;
        const char* caption;
        HoursField field;
        Decimal* value;
    } boxes[] = {{morningText, "Numero Ore AM", HoursField::Morning, &hours.morning},
                 {afternoonText, "Numero Ore PM", HoursField::Afternoon, &hours.afternoon}};
    for (const auto& box : boxes) {
        const QString caption = QString::fromLatin1(box.caption);
        const TypedNumber n = ReadTypedNumber(caption, box.text, format);
        if (!n.ok()) return HoursFailure{caption + QStringLiteral(" errato:") + n.error, box.field};
        if (!IsValidHoursMinutes(n.value))
            return HoursFailure{caption +
                                    QStringLiteral(" errato: ore.minuti da 0.00 a 24.00, minuti al "
                                                   "massimo .59 (") +
                                    box.text.trimmed() + QLatin1Char(')'),
                                box.field};
        *box.value = n.value.withScale(2);
    }
    if (!DayFitsIn24Hours(hours.morning, hours.afternoon))
        return HoursFailure{
            QStringLiteral("ATTENZIONE!!Intervallo tempo lavorativo (HHAM+HHPM) oltre 24 ore !! "),
            HoursField::Afternoon};
    return std::nullopt;
}

// ---- working-time periods ----

QDate NextValidityStart(DataModule& dm, const QString& line) {
    // The new period starts the day after the latest stored end, so a last end of 31 December
    // gives 1 January; with no end stored the date is blank.
    const auto row =
        dm.ReadOne(QStringLiteral("select max(FL_DATA_FIN_VAL) as LAST_END from FORLAV where FL_LINEA = ?"),
                   {line.trimmed()});
    if (!row || row->isNull(QStringLiteral("LAST_END"))) return BlankDate();
    return row->date(QStringLiteral("LAST_END")).addDays(1);
}

WorkingPeriod NewWorkingPeriod(DataModule& dm, const QString& line) {
    WorkingPeriod p;
    p.line = line.trimmed();
    p.start = NextValidityStart(dm, line);
    return p;
}

std::optional<PeriodFailure> ValidatePeriod(DataModule& dm, const WorkingPeriod& p,
                                            const std::optional<QDate>& editedStart) {
    if (!timeOfDay().match(p.morningStart.trimmed()).hasMatch())
        return PeriodFailure{
            QStringLiteral("Inizio Lav. AM errato: ora di inizio del mattino hh:mm (da 00:00 a 23:59) !"),
            PeriodField::MorningStart};
    if (!timeOfDay().match(p.afternoonStart.trimmed()).hasMatch())
        return PeriodFailure{
            QStringLiteral("Inizio Lav. PM errato: ora di inizio del pomeriggio hh:mm (da 00:00 a 23:59) !"),
            PeriodField::AfternoonStart};
    if (!p.start.isValid()) return PeriodFailure{QStringLiteral("DA DATA mancante !"), PeriodField::Start};
    if (!p.end.isValid()) return PeriodFailure{QStringLiteral("A DATA mancante !"), PeriodField::End};
    if (p.start > p.end) return PeriodFailure{PeriodStartAfterEnd, PeriodField::Start};
    // The planners take the one period that holds a day: two that overlap would leave it a guess.
    for (const WorkingPeriod& other : WorkingPeriods(dm, p.line)) {
        // The period being edited is still read from the table under its old start; without this
        // skip it would overlap itself. Comparing with p.start would not do, as the edit may have
        // changed it.
        if (editedStart && other.start == *editedStart) continue;
        // Both ends belong to the period: after one ending on 30 June, a start on 30 June overlaps
        // and one on 1 July does not.
        if (p.start <= other.end && p.end >= other.start)
            return PeriodFailure{QStringLiteral("Periodo sovrapposto a quello dal ") + DateText(other.start) +
                                     QStringLiteral(" al ") + DateText(other.end) + QStringLiteral(" !"),
                                 PeriodField::Start};
    }
    return std::nullopt;
}

std::vector<WorkingPeriod> WorkingPeriods(DataModule& dm, const QString& line) {
    std::vector<WorkingPeriod> out;
    for (const db::Row& r : dm.ReadRows(
             QStringLiteral("select * from FORLAV where FL_LINEA = ? order by FL_LINEA, FL_DATA_INI_VAL"),
             {line.trimmed()})) {
        WorkingPeriod p;
        p.line = r.text(QStringLiteral("FL_LINEA")).trimmed();
        p.morningStart = r.text(QStringLiteral("FL_INIAM")).trimmed();
        p.afternoonStart = r.text(QStringLiteral("FL_INIPM")).trimmed();
        p.start = r.date(QStringLiteral("FL_DATA_INI_VAL"));
        // A missing end is read as still open; the far date lets the overlap test in
        // ValidatePeriod work without a case for null.
        p.end = r.isNull(QStringLiteral("FL_DATA_FIN_VAL")) ? QDate(4999, 12, 31)
                                                            : r.date(QStringLiteral("FL_DATA_FIN_VAL"));
        out.push_back(p);
    }
    return out;
}

} // namespace quarvo
