// The line schedule's routines on a database the program has made, with the main window up as
// main() builds it: orders re-planned onto a line's working days, a line without a calendar of
// its own re-planned on the plant calendar the new database starts with, a month missing from
// both refused with its date, and the coverage run seen from a second attachment.
#include "app/data/DataModule.h"
#include "app/data/LineScheduleData.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"

#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <map>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// This year: the plant calendar of a new database starts with it.
const int kYear = QDate::currentDate().year();

class LineScheduleRoadTest : public ProgramRoadTest {
protected:
    LineScheduleRoadTest() : ProgramRoadTest(QDateTime(QDate(kYear, 3, 1), QTime(9, 0))) {}

    // A line as the lines editor writes it.
    void addLine(const char* code) {
        ASSERT_EQ(
            dm->ExecSql(L("seed"),
                        L("insert into FSLINEE (PL_LINEA, PL_DESCRI, PL_TIPO, PL_DATA_INS, PL_DATA_VAR) "
                          "values (?, ?, 'LM', current_timestamp, current_timestamp)"),
                        {L(code), L("MONTAGGIO ") + L(code)}),
            QString());
    }
    // March of this year in a line's calendar, as the calendar form generates it: 8 hours a day.
    void addMarchCalendar(const char* line) {
        QString cols = L("LINEA, ANNO, MESE, QGG");
        QString marks = L("?, ?, ?, ?");
        db::Params params{L(line), kYear, 3, 31};
        for (int d = 1; d <= 31; ++d) {
            cols += QStringLiteral(", GG%1, PGG%1").arg(d);
            marks += L(", ?, ?");
            params.push_back(4.0);
            params.push_back(4.0);
        }
        ASSERT_EQ(dm->ExecSql(L("seed"),
                              QStringLiteral("insert into FCALEN (%1) values (%2)").arg(cols, marks), params),
                  QString());
    }
    int addOrder(const char* line, const QDate& start, int prio) {
        ScheduleOrderValues v;
        v.startDate = start;
        v.qty = Decimal::fromString(L("5"));
        v.tipOrdP = L("OPM");
        v.line = L(line);
        v.lineType = L("LM");
        v.cauVers = L("VPR");
        v.prio = prio;
        v.codArt = L("TELAIO-40");
        const InsertedScheduleOrder r = InsFsProduz(*dm, v);
        EXPECT_TRUE(r.ok) << r.errorText.toStdString();
        return r.id;
    }
    std::pair<QDate, int> at(int id) {
        const ScheduleRowRead r = ReadFsProduzById(*dm, id);
        EXPECT_TRUE(r.record) << r.errorText.toStdString();
        return r.record ? std::make_pair(r.record->PS_DATA_START.date(), r.record->PS_PRIO)
                        : std::make_pair(QDate(), 0);
    }
    // The next `n` Monday-to-Friday days from `from`, as the plant calendar has them.
    static std::vector<QDate> weekdaysFrom(QDate from, size_t n) {
        std::vector<QDate> out;
        for (; out.size() < n; from = from.addDays(1))
            if (from.dayOfWeek() <= 5) out.push_back(from);
        return out;
    }
};

TEST_F(LineScheduleRoadTest, OrdersReplannedOnLineAndPlantCalendarsAndCoverageSeenByOthers) {
    openMainWindow();
    addLine("M1");
    addLine("M2");
    addMarchCalendar("M1");

    // M1, every day working: groups of the 10th, 12th and 13th from the 10th.
    const int a1 = addOrder("M1", QDate(kYear, 3, 10), 1);
    const int a2 = addOrder("M1", QDate(kYear, 3, 10), 2);
    const int b1 = addOrder("M1", QDate(kYear, 3, 12), 1);
    const int c1 = addOrder("M1", QDate(kYear, 3, 13), 1);
    const int c2 = addOrder("M1", QDate(kYear, 3, 13), 2);
    const ScheduleCall m1 = ShiftToWorkingDays(*dm, L("M1"), kPlantCalendarLine, QDate(kYear, 3, 10));
    ASSERT_TRUE(m1.ok) << m1.errorText.toStdString();
    EXPECT_EQ(at(a1), std::make_pair(QDate(kYear, 3, 10), 1));
    EXPECT_EQ(at(a2), std::make_pair(QDate(kYear, 3, 10), 2));
    EXPECT_EQ(at(b1), std::make_pair(QDate(kYear, 3, 11), 1));
    EXPECT_EQ(at(c1), std::make_pair(QDate(kYear, 3, 12), 1));
    EXPECT_EQ(at(c2), std::make_pair(QDate(kYear, 3, 12), 2));

    // M2 has no calendar: the plant calendar's weekdays.
    const int d1 = addOrder("M2", QDate(kYear, 3, 20), 1);
    const int e1 = addOrder("M2", QDate(kYear, 3, 27), 1);
    const int e2 = addOrder("M2", QDate(kYear, 3, 27), 2);
    const QDate from(kYear, 3, 6);
    const auto days = weekdaysFrom(from, 2);
    const ScheduleCall m2 = ShiftToWorkingDays(*dm, L("M2"), kPlantCalendarLine, from);
    ASSERT_TRUE(m2.ok) << m2.errorText.toStdString();
    EXPECT_EQ(at(d1), std::make_pair(days[0], 1));
    EXPECT_EQ(at(e1), std::make_pair(days[1], 1));
    EXPECT_EQ(at(e2), std::make_pair(days[1], 2));

    // Two years on, neither calendar has the month: refused with the date, nothing moves.
    const QDate far(kYear + 2, 1, 1);
    const ScheduleCall missing = ShiftToWorkingDays(*dm, L("M2"), kPlantCalendarLine, far);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.errorText, L("Calendario di linea/stabilimento mancante per data:") + DateText(far));
    EXPECT_EQ(at(d1), std::make_pair(days[0], 1));
    EXPECT_EQ(at(e2), std::make_pair(days[1], 2));

    // The coverage run: "E" for every other workstation while it is in progress, "W" after.
    ASSERT_TRUE(IncDisponCounter(*dm).ok);
    db::Database other;
    other.attach(dm->DB1().params());
    auto light = [&] {
        auto tx = other.begin(true);
        const auto row = other.queryOne(*tx, L("select DS_SEMAFORO from FS_DISPON_STAT where ID = 1"));
        tx->commit();
        return row->text(L("DS_SEMAFORO")).toStdString();
    };
    EXPECT_EQ(light(), "W");
    EXPECT_EQ(GetDisponSemaphore(*dm), -1);
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    const ScheduleCall run = RunElabDispon(*dm);
    ASSERT_TRUE(run.ok) << run.errorText.toStdString();
    EXPECT_EQ(light(), "E");
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(light(), "W");
    EXPECT_EQ(GetDisponSemaphore(*dm), 1);
    other.detach();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
