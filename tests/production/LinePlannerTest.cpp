// The assembly-line planner: the orders of a line poured into the segments of its calendar at
// their cadence, slot by slot, with the change-over minute between orders, the used hours of a
// segment measured for an order of another cadence (by query or by the CAPROD_BUSY procedure),
// and the runs it refuses leaving every row as it was.
#include "production/LinePlanner.h"
#include "production/SegmentCalendar.h"

#include "PlanningFixture.h"

#include "app/util/Settings.h"

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

const QString L1 = QStringLiteral("L1");
const QDateTime Monday(QDate(2024, 1, 8), QTime(0, 0));

class LinePlannerTest : public PlanningFixture {
protected:
    void SetUp() override {
        PlanningFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(calendar(L1));
        l1 = line(L1, AssemblyLineType, "60");
    }
    void TearDown() override {
        Settings().UseCaprodBusy = false;
        PlanningFixture::TearDown();
    }
    QString replan(const QDateTime& from = Monday) {
        return ReplanLine(*dm, L1, AssemblyLineType, from, l1.CADENZA);
    }
    // The slots as day:kind:quantity:code.
    QStringList slotRows() const {
        QStringList out;
        for (const db::Row& r :
             tdb->query(QStringLiteral("select * from FCAPROD order by CR_DATA_PROD, CR_MOP, CR_PRIORITA")))
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(r.date(QStringLiteral("CR_DATA_PROD")).toString(QStringLiteral("dd")),
                            r.text(QStringLiteral("CR_MOP")).trimmed(),
                            r.decimal(QStringLiteral("CR_QTA_ESEGUITA")).normalized().toString())
                       .arg(r.integer(QStringLiteral("CR_PRIORITA")));
        return out;
    }
    records::TFLINEERecord l1;
};

TEST_F(LinePlannerTest, OrdersFollowOneAnotherWithAChangeOverMinute) {
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "10"));
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "10.5"));
    ASSERT_EQ(replan(), QString());
    // 10 pieces at 60 an hour take 10 minutes, 10.5 pieces 11; the priority is the first slot's.
    EXPECT_EQ(planRows(), (QStringList{"L1:XOP:A100:10:08 08:00-08 08:10:2024010801",
                                       "L1:XOP:A100:10.5:08 08:11-08 08:22:2024010802"}));
    EXPECT_EQ(slotRows(), (QStringList{"08:M:10:2024010801", "08:M:10.5:2024010802"}));
    // Re-planned, the line holds the slots of the last run only.
    ASSERT_EQ(replan(), QString());
    EXPECT_EQ(slotRows().size(), 2);
}

TEST_F(LinePlannerTest, AFullSegmentMovesOnAndSlotCodesRestartEveryDay) {
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "240")); // the whole morning
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "10"));
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "300")); // into Tuesday
    ASSERT_EQ(replan(), QString());
    EXPECT_EQ(planRows(), (QStringList{"L1:XOP:A100:240:08 08:00-08 12:00:2024010801",
                                       "L1:XOP:A100:10:08 14:00-08 14:10:2024010802",
                                       "L1:XOP:A100:300:08 14:11-09 09:12:2024010803"}));
    EXPECT_EQ(slotRows(), (QStringList{"08:M:240:2024010801", "08:P:10:2024010802", "08:P:228:2024010803",
                                       "09:M:72:2024010901"}));
}

TEST_F(LinePlannerTest, AnotherCadenceMeasuresTheHoursUsedInTheSegment) {
    // 60 pieces at the line's 60 an hour, then 10 at 30 an hour: the second finds one hour and
    // the change-over minute used, and takes 20 minutes.
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "60"));
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "10", "30"));
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "100", "30"));
    for (bool procedure : {false, true}) {
        SCOPED_TRACE(procedure);
        Settings().UseCaprodBusy = procedure;
        ASSERT_EQ(replan(), QString());
        EXPECT_EQ(planRows(), (QStringList{"L1:XOP:A100:60:08 08:00-08 09:00:2024010801",
                                           "L1:XOP:A100:10:08 09:01-08 09:21:2024010802",
                                           "L1:XOP:A100:100:08 09:22-08 14:41:2024010803"}));
    }
}

TEST_F(LinePlannerTest, TheBusyHoursProcedureComesWithItsMigrationAndItsFailureStopsTheRun) {
    // A database of an earlier build: without the procedure, the switch on, the run fails whole.
    tdb->exec(QStringLiteral("drop procedure CAPROD_BUSY"));
    tdb->exec(QStringLiteral("drop index FCAPROD_DAY"));
    Settings().UseCaprodBusy = true;
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "10", "30"));
    const QStringList rows = planRows();
    EXPECT_TRUE(replan().startsWith(QLatin1String("errore stored caprod_busy:")));
    EXPECT_EQ(planRows(), rows);
    EXPECT_TRUE(slotRows().isEmpty());
    tdb->applyMigration(QStringLiteral("0127_line_planner_busy_hours.sql"));
    ASSERT_EQ(replan(), QString());
    EXPECT_EQ(planRows(), QStringList{"L1:XOP:A100:10:08 08:00-08 08:20:2024010801"});
}

TEST_F(LinePlannerTest, RefusedRunsLeaveEveryRowAsItWas) {
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "10"));
    ASSERT_EQ(replan(), QString());
    auto exec = [&](const char* sql) { tdb->exec(QLatin1String(sql)); };
    const struct {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
        QString error;
    } cases[] = {
        {"a line of cadence zero", [&] { exec("update FLINEE set CADENZA = 0"); },
         [&] { exec("update FLINEE set CADENZA = 60"); }, ZeroLineCadenceMessage(L1)},
        {"a start without calendar", [&] { exec("delete from FCALEN where MESE = 1"); },
         [&] { ASSERT_EQ(RegenerateYear(*dm, L1, 2024, D("4"), D("4")), QString()); },
         QStringLiteral("Errore costruzione calendario per Linea:FATAL ERROR:Calendario per Linea L1 non "
                        "definito !! Mese: 01/2024")},
        {"an order that reaches a month without calendar", [&] { exec("delete from FCALEN where MESE = 2"); },
         [&] { ASSERT_EQ(RegenerateYear(*dm, L1, 2024, D("4"), D("4")), QString()); },
         QStringLiteral(
             "Errore set giorno:FATAL ERROR:Calendario per Linea L1 non definito !! Mese: 02/2024")},
        {"a segment that would pass midnight", [&] { exec("update FORLAV set FL_INIPM = '22:00'"); },
         [&] { exec("update FORLAV set FL_INIPM = '14:00'"); }, QStringLiteral("System error ora:24")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.change());
        // Enough pieces to reach February.
        ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "12000"));
        const QStringList rows = planRows();
        const QStringList before = slotRows();
        const records::TFLINEERecord l = *GetLine(*dm, L1);
        EXPECT_EQ(ReplanLine(*dm, L1, AssemblyLineType, Monday, l.CADENZA), c.error);
        EXPECT_EQ(planRows(), rows);
        EXPECT_EQ(slotRows(), before);
        EXPECT_FALSE(dm->InTransaction());
        exec("delete from FPPRODUZ where DP_QTA_RICHIESTA = 12000");
        ASSERT_NO_FATAL_FAILURE(c.undo());
    }
    EXPECT_EQ(replan(), QString());
}

// The calendar window: segments handed out in order, the window reloaded after 1000 of them.
TEST_F(LinePlannerTest, TheCalendarWindowReloadsAfterAThousandSegments) {
    ASSERT_EQ(GenerateYear(*dm, L1, 2025, D("4"), D("4")), QString());
    ASSERT_EQ(GenerateYear(*dm, L1, 2026, D("4"), D("4")), QString());
    CalendarSource source(*dm, L1);
    SegmentCalendar cal(source);
    ASSERT_EQ(cal.LoadFrom(QDate(2024, 1, 1)), QString());
    EXPECT_EQ(cal.count(), SegmentCalendar::WindowSize);
    QString err;
    QDateTime last;
    for (int i = 0; i < 1200; ++i) {
        const CalendarSegment* s = cal.NextSegment(err);
        ASSERT_NE(s, nullptr) << i << err.toStdString();
        ASSERT_LT(last, s->start) << i;
        ASSERT_EQ(s->kind, i % 2 ? QLatin1Char('P') : QLatin1Char('M'));
        last = s->start;
    }
    // The 600th working day from Monday 1 January 2024 (29 February 2024 among them).
    EXPECT_EQ(last, QDateTime(QDate(2026, 4, 17), QTime(14, 0)));
    EXPECT_LE(cal.cursor(), cal.count());
    EXPECT_EQ(cal.GetOraFinale(QLatin1Char('P'), last, err), QDateTime(QDate(2026, 4, 17), QTime(18, 0)));

    CalendarSource unset(*dm, QString());
    SegmentCalendar none(unset);
    EXPECT_EQ(none.LoadFrom(QDate(2024, 1, 1)), LineNotSetMessage);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
