// The work-centre scheduler: the phases of the orders of a centre placed on its machines along
// the centre's calendar, with the pause and re-setup rows, the machines' batches as priorities,
// and the runs it refuses leaving every row as it was.
#include "production/CentreScheduler.h"
#include "production/PlanPlanner.h"

#include "PlanningFixture.h"

#include "app/data/TransactionScope.h"
#include "app/util/Messages.h"

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The centre used throughout; the fixture gives it its calendar, machines and phases.
const QString C01 = QStringLiteral("C01");
// The start is given as midnight, hours before work begins, so the planner has to find the first
// working minute by itself.
const QDateTime Monday(QDate(2024, 1, 8), QTime(0, 0));

// Fixture with a centre of two machines. From the rows expected below, its working day runs from
// 08:00 to 12:00 and from 14:00 to 18:00.
class CentreSchedulerTest : public PlanningFixture {
protected:
    void SetUp() override {
        PlanningFixture::SetUp();
        // An ASSERT inside a helper only leaves the helper, so each call is wrapped to stop the
        // setup as well.
        ASSERT_NO_FATAL_FAILURE(calendar(C01));
        centre = line(C01, WorkCentreType, "1");
        ASSERT_NO_FATAL_FAILURE(machine(QStringLiteral("MK1"), QStringLiteral("M01"), 0));
        // The last value is the machine's re-setup time in minutes: none for MK1, five for MK2. It
        // is what produces the RIALLEST. rows of MK2.
        ASSERT_NO_FATAL_FAILURE(machine(QStringLiteral("MK2"), QStringLiteral("M02"), 5));
        ASSERT_EQ(InsertCentreMachine(*dm, C01, 1, QStringLiteral("MK1")), QString());
        ASSERT_EQ(InsertCentreMachine(*dm, C01, 2, QStringLiteral("MK2")), QString());
        // A100 is worked in two phases, one on each machine, at 60 pieces an hour.
        article(QStringLiteral("A100"));
        // At 60 an hour a piece takes a minute, so quantities in the tests can be read as minutes.
        ASSERT_NO_FATAL_FAILURE(phase(QStringLiteral("A100"), 1, QStringLiteral("MK1"), "60"));
        ASSERT_NO_FATAL_FAILURE(phase(QStringLiteral("A100"), 2, QStringLiteral("MK2"), "60"));
    }
    // Calls the scheduler directly, inside a transaction of its own. Only a run without error is
    // committed, and an error of the commit itself takes the place of the run's, so callers have
    // one result to look at.
    CentreRun run(const QDateTime& from = Monday) {
        TransactionScope scope(*dm);
        CentreRun r = RealignCentre(*dm, C01, from);
        if (r.ok()) r.error = scope.commit();
        return r;
    }
    records::TFLINEERecord centre;
};

// Two orders pass through both machines. Ten pieces take 08:00 to 08:10, and the next run starts
// one minute later, at 08:11. The 10.5 pieces are rounded up to 11 minutes and end at 08:22. On
// MK2 the second order finds the machine re-setting until 08:27 and therefore starts at 08:28.
TEST_F(CentreSchedulerTest, PhasesFollowOneAnotherWithPauseAndResetupRows) {
    ASSERT_NO_FATAL_FAILURE(order(centre, QStringLiteral("A100"), "10"));
    ASSERT_NO_FATAL_FAILURE(order(centre, QStringLiteral("A100"), "10.5"));
    const CentreRun r = run();
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.unscheduled.isEmpty());
    // A row reads: line or machine, kind, article with its phase, quantity, start and end as day
    // and time, priority. The priority is the day followed by a two-digit number, so 2024010803 is
    // the third place on 8 January. MK1 goes from 01 to 03 without a row in between. In pause and
    // re-setup rows the quantity is the minutes.
    EXPECT_EQ(planRows(), (QStringList{
                              // The orders: from their first phase's start to their last phase's end.
                              "C01:XOP:A100:10:08 08:00-08 08:21:2024010801",
                              "C01:XOP:A100:10.5:08 08:11-08 08:39:2024010802",
                              // The first phase starts at the first segment's start, not at midnight;
                              // the second order's waits for the machine and takes 11 minutes.
                              "MK1:M01:A100F1:10:08 08:00-08 08:10:2024010801",
                              "MK1:M01:A100F1:10.5:08 08:11-08 08:22:2024010803",
                              // MK2 waits 11 working minutes for the first phase, then re-sets up
                              // for 5 minutes after every phase.
                              "MK2:P01:|PAUSA|:11:08 08:00-08 08:10:2024010801",
                              "MK2:M02:A100F2:10:08 08:11-08 08:21:2024010802",
                              "MK2:P01:|RIALLEST.|:5:08 08:22-08 08:27:2024010803",
                              "MK2:M02:A100F2:10.5:08 08:28-08 08:39:2024010805",
                              "MK2:P01:|RIALLEST.|:5:08 08:40-08 08:45:2024010806",
                          }));
    // The machine rows carry the order they come from.
    const db::Row row = tdb->query(QStringLiteral("select * from FPPRODUZ where DP_LINEA = 'MK1' and "
                                                  "DP_QTA_RICHIESTA = 10"))
                            .front();
    // Type and document number lead back from the machine row to its order, and the cadence is the
    // one of the phase.
    EXPECT_EQ(row.text(QStringLiteral("DP_TIPO")).trimmed(), QStringLiteral("XOP"));
    EXPECT_EQ(row.text(QStringLiteral("DP_N_DOCUMENTO")).trimmed(), QStringLiteral("XOP1"));
    EXPECT_EQ(row.text(QStringLiteral("DP_SALDATO")).trimmed(), QStringLiteral("N"));
    EXPECT_EQ(row.decimal(QStringLiteral("DP_CADENZA")), Decimal(60));

    // A second run gives the same rows, not more of them.
    const QStringList first = planRows();
    // Pauses and re-setups of the first run must be replaced: if they were kept, the count below
    // would grow.
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(planRows().size(), first.size());
}

// The first order fills the morning exactly, to 12:00, so the second starts at 14:00 and not at
// noon. The third begins at 15:31, has 150 of its 240 minutes counted to the afternoon and the
// other 90 to Tuesday, and ends there at 09:30.
TEST_F(CentreSchedulerTest, LongPhasesCrossSegmentsAndAFullSegmentPassesToTheNext) {
    article(QStringLiteral("B200"));
    ASSERT_NO_FATAL_FAILURE(phase(QStringLiteral("B200"), 1, QStringLiteral("MK1"), "60"));
    ASSERT_NO_FATAL_FAILURE(order(centre, QStringLiteral("B200"), "240")); // the whole morning
    ASSERT_NO_FATAL_FAILURE(order(centre, QStringLiteral("B200"), "90"));
    ASSERT_NO_FATAL_FAILURE(order(centre, QStringLiteral("B200"), "240")); // into Tuesday
    ASSERT_TRUE(run().ok());
    QStringList mk1 = planRows();
    // The plan also holds the rows of the orders themselves; only the machine's own are compared
    // here.
    mk1.removeIf([](const QString& r) { return !r.startsWith(QLatin1String("MK1:")); });
    EXPECT_EQ(mk1, (QStringList{"MK1:M01:B200F1:240:08 08:00-08 12:00:2024010801",
                                "MK1:M01:B200F1:90:08 14:00-08 15:30:2024010803",
                                "MK1:M01:B200F1:240:08 15:31-09 09:30:2024010805"}));
}

// An article without phases does not make the run fail: its order is passed over and reported, and
// the orders after it are planned.
TEST_F(CentreSchedulerTest, AnOrderWithoutPhasesKeepsItsDatesAndIsNamed) {
    article(QStringLiteral("Z900"));
    ASSERT_NO_FATAL_FAILURE(order(centre, QStringLiteral("Z900"), "5"));
    ASSERT_NO_FATAL_FAILURE(order(centre, QStringLiteral("A100"), "10"));
    const CentreRun r = run();
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // The entry joins the document number and the article.
    EXPECT_EQ(r.unscheduled, QStringList{"XOP1 Z900"});
    const QStringList rows = planRows();
    // Its start and end stay at midnight, but it still takes the first priority of the day, which
    // leaves 02 to the A100 order.
    EXPECT_TRUE(rows.contains(QStringLiteral("C01:XOP:Z900:5:08 00:00-08 00:00:2024010801")));
    EXPECT_TRUE(rows.contains(QStringLiteral("C01:XOP:A100:10:08 08:00-08 08:21:2024010802")));
    // Through the plan's planner the same orders are named to the operator.
    Messages::clear();
    // The empty text means success, so the order left out reaches the operator through a message
    // and not as an error.
    ASSERT_EQ(ReplanLine(*dm, C01, WorkCentreType, Monday, Decimal(0)), QString());
    EXPECT_EQ(Messages::lastText(), UnscheduledOrdersMessage({"XOP1 Z900"}));
}

// Each case spoils one thing in a centre that was planned before, expects a given error and puts
// the thing back. The big order of 130000 pieces is over 270 days of eight hours, which is why it
// runs into January 2025, where there is no calendar.
TEST_F(CentreSchedulerTest, RefusedRunsLeaveEveryRowAsItWas) {
    ASSERT_NO_FATAL_FAILURE(order(centre, QStringLiteral("A100"), "10"));
    ASSERT_TRUE(run().ok());
    // One row for the order, one for its phase on MK1, and pause, phase and re-setup on MK2.
    ASSERT_EQ(planRows().size(), 5);
    auto exec = [&](const char* sql) { tdb->exec(QLatin1String(sql)); };
    // change and undo must cancel each other exactly, because the cases share one database and
    // each starts from what the last one left.
    const struct {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
        QDateTime from;
        QString error;
    } cases[] = {
        {"no machine in the centre",
         [&] {
             ASSERT_EQ(DeleteCentreMachine(*dm, C01, 1), QString());
             ASSERT_EQ(DeleteCentreMachine(*dm, C01, 2), QString());
         },
         [&] {
             // Put back in the same positions, 1 and 2.
             ASSERT_EQ(InsertCentreMachine(*dm, C01, 1, QStringLiteral("MK1")), QString());
             ASSERT_EQ(InsertCentreMachine(*dm, C01, 2, QStringLiteral("MK2")), QString());
         },
         Monday, QStringLiteral(" Nessuna macchina assegnata al centro di lavoro C01")},
        {"an order that reaches a month without calendar",
         [&] { order(centre, QStringLiteral("A100"), "130000"); },
         [&] { exec("delete from FPPRODUZ where DP_QTA_RICHIESTA = 130000"); }, Monday,
         QStringLiteral("FATAL ERROR:Calendario per Linea C01 non definito !! Mese: 01/2025")},
        {"a start without calendar", [] {}, [] {}, QDateTime(QDate(2025, 3, 1), QTime(0, 0)),
         QStringLiteral("FATAL ERROR:Calendario per Linea C01 non definito !!")},
        {"a calendar without working hours",
         [&] { ASSERT_EQ(RegenerateYear(*dm, C01, 2024, D("0"), D("0")), QString()); },
         [&] { ASSERT_EQ(RegenerateYear(*dm, C01, 2024, D("4"), D("4")), QString()); }, Monday,
         QStringLiteral(
             "Nessun giorno lavorativo nel calendario della linea C01 dal 08/01/2024 al 31/12/2024 !")},
        {"a day without start times",
         [&] {
             // The start times now end with Monday. The 600 pieces need ten hours and a day has
             // eight, so the work has to go on to Tuesday the 9th, the day named in the error.
             exec("update FORLAV set FL_DATA_FIN_VAL = '2024-01-08' where FL_LINEA = 'C01'");
             order(centre, QStringLiteral("A100"), "600");
         },
         [&] {
             exec("update FORLAV set FL_DATA_FIN_VAL = '4999-12-31' where FL_LINEA = 'C01'");
             // The order added by the change is found again by its quantity, which no other order
             // here has.
             exec("delete from FPPRODUZ where DP_QTA_RICHIESTA = 600");
         },
         Monday, QStringLiteral("Ore iniziali NON definite per il giorno 09.01.2024")},
        {"a phase of cadence zero", [&] { exec("update FCICLIXART set FC_CADENZA = 0 where FC_FASE = 2"); },
         [&] { exec("update FCICLIXART set FC_CADENZA = 60 where FC_FASE = 2"); }, Monday,
         QStringLiteral("Cadenza a zero per la fase 2 dell'articolo A100 sulla macchina MK2: impossibile "
                        "pianificare !")},
    };
    // The last document number given out for orders of type XOP. A refused run must not use one
    // up.
    auto counter = [&] {
        return tdb->query(QStringLiteral("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'XOP'"))
            .front()
            .integer(QStringLiteral("ND_PROGRESSIVO"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes contain ASSERTs of their own, which would otherwise end only the lambda and
        // let the case go on half prepared.
        ASSERT_NO_FATAL_FAILURE(c.change());
        // Taken after the change, since some changes add an order that must also survive the
        // refusal untouched.
        const QStringList rows = planRows();
        const qint64 numbers = counter();
        EXPECT_EQ(ReplanLine(*dm, C01, WorkCentreType, c.from, Decimal(0)), c.error);
        EXPECT_EQ(planRows(), rows);
        EXPECT_EQ(counter(), numbers);
        // The planner has closed its own transaction even though it failed.
        EXPECT_FALSE(dm->InTransaction());
        ASSERT_NO_FATAL_FAILURE(c.undo());
    }
    // With every change undone the centre plans again.
    EXPECT_EQ(ReplanLine(*dm, C01, WorkCentreType, Monday, Decimal(0)), QString());
}

// An article counts as CM when it has phases itself, as A100 has, or when a component has them, as
// with KIT. VITE has only a component without phases and gets LM, as does a code that does not
// exist.
TEST_F(CentreSchedulerTest, TheKindOfLineOfAnArticleFollowsItsWorkCycles) {
    article(QStringLiteral("KIT"));
    article(QStringLiteral("VITE"));
    article(QStringLiteral("Z900"));
    tdb->exec(
        QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values "
                       "('KIT', 'A100', 2)"));
    tdb->exec(
        QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values "
                       "('VITE', 'Z900', 1)"));
    const struct {
        const char* article;
        const char* kind;
    } cases[] = {{"KIT", "CM"}, {"A100", "CM"}, {"VITE", "LM"}, {"Z900", "LM"}, {"MISSING", "LM"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetLineTipoForArticle(*dm, QLatin1String(c.article)), QLatin1String(c.kind)) << c.article;

    // A kit of two A100 a piece: its component's phases at twice the quantity.
    ASSERT_NO_FATAL_FAILURE(order(centre, QStringLiteral("KIT"), "5"));
    ASSERT_TRUE(run().ok());
    EXPECT_TRUE(planRows().contains(QStringLiteral("MK1:M01:A100F1:10:08 08:00-08 08:10:2024010801")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
