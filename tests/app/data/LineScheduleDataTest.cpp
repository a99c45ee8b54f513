// The line schedule's procedures through their wrappers, priorities, re-planning onto working
// days and the coverage semaphore.
#include "app/data/LineScheduleData.h"
#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"

#include "support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// A month of a calendar as the calendar form writes it: `hours` for every day but `off`.
void writeMonth(const TestDatabase& tdb, const QString& line, int year, int month,
                std::initializer_list<int> off = {}, double am = 4, double pm = 4) {
    // Columns, placeholders and params must grow in step: four fixed values, then a GGn and PGGn
    // pair for each of 31 days, 66 in all. QGG is 31 whatever the month, so a shorter month gets
    // hours for days it does not have.
    QString cols = QStringLiteral("LINEA, ANNO, MESE, QGG");
    QString marks = QStringLiteral("?, ?, ?, ?");
    db::Params params{line, year, month, 31};
    for (int d = 1; d <= 31; ++d) {
        const bool isOff = std::find(off.begin(), off.end(), d) != off.end();
        // A single arg() call replaces both %1 marks, so day 7 adds GG7 and PGG7 together.
        cols += QStringLiteral(", GG%1, PGG%1").arg(d);
        marks += QStringLiteral(", ?, ?");
        // A day off has zero in both halves. One half above zero is enough for a working day, as
        // the AfternoonOnlyDayWorks example below shows.
        params.push_back(isOff ? 0.0 : am);
        params.push_back(isOff ? 0.0 : pm);
    }
    tdb.exec(QStringLiteral("INSERT INTO FCALEN (%1) VALUES (%2)").arg(cols, marks), params);
}

// The insert procedure refuses an order on a line that is not in FSLINEE, so a test has to write
// the line before it schedules anything there.
void writeLine(const TestDatabase& tdb, const QString& line, const QString& type = QStringLiteral("LM"),
               int leadDays = 0) {
    tdb.exec(
        QStringLiteral("INSERT INTO FSLINEE (PL_LINEA, PL_DESCRI, PL_TIPO, PL_ANTICIPO_FIGLI, PL_DATA_INS, "
                       "PL_DATA_VAR) VALUES (?, ?, ?, ?, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)"),
        {line, QStringLiteral("LINEA ") + line, type, leadDays});
}

// Gives a complete set of values that the insert accepts. The tests vary line, start, priority,
// article and quantity; the fixed document values are the ones the first test reads back. The line
// type is LM whatever line is passed, matching the default of writeLine.
ScheduleOrderValues orderOn(const QString& line, const QDate& start, int prio,
                            const QString& article = QStringLiteral("ART-A"),
                            const QString& qty = QStringLiteral("10")) {
    ScheduleOrderValues v;
    v.startDate = start;
    v.qty = Decimal::fromString(qty);
    v.tipOrdP = QStringLiteral("OPM");
    v.line = line;
    v.lineType = QStringLiteral("LM");
    v.cauVers = QStringLiteral("VPR");
    v.prio = prio;
    v.codArt = article;
    v.tipo = QStringLiteral("OC");
    v.cliFor = QStringLiteral("C001");
    v.dDocumento = QDate(2030, 1, 2);
    v.nDocumento = QStringLiteral("OC12");
    v.progressivo = 3;
    v.dataRich = QDate(2030, 2, 28);
    return v;
}

class LineScheduleDataTest : public DataModuleTest {
protected:
    // The base class goes first because writeLine needs its database. The clock is held at 1 March
    // 2030, so Clock::today() lies before the dates the tests plan and does not depend on the day
    // they run.
    void SetUp() override {
        DataModuleTest::SetUp();
        writeLine(*tdb, QStringLiteral("L1"));
        Clock::setFixed(QDateTime(QDate(2030, 3, 1), QTime(9, 0)));
    }
    // Uses EXPECT because ASSERT can only be used in a function returning void. A refused insert
    // is therefore reported, and the test carries on with whatever identifier came back.
    int addOrder(const QDate& start, int prio) {
        const InsertedScheduleOrder r = InsFsProduz(*dm, orderOn(QStringLiteral("L1"), start, prio));
        EXPECT_TRUE(r.ok) << r.errorText.toStdString();
        return r.id;
    }
    // (start date, priority) of every open row of L1, by identifier.
    std::map<int, std::pair<QDate, int>> plan() const {
        // The query filters on the line alone, so settled rows are in the map too. The test of a
        // line without open rows relies on that when it looks up its closed order.
        std::map<int, std::pair<QDate, int>> out;
        for (const auto& r : tdb->query(
                 QStringLiteral("SELECT PS_ID, PS_DATA_START, PS_PRIO FROM FSPRODUZ WHERE PS_LINEA = 'L1'")))
            out[static_cast<int>(r.integer(QStringLiteral("PS_ID")))] = {
                r.date(QStringLiteral("PS_DATA_START")),
                static_cast<int>(r.integer(QStringLiteral("PS_PRIO")))};
        return out;
    }
    // Reads the first column of the first row, whatever its name. The statement must give at least
    // one row, which a plain SELECT COUNT(*) does.
    qint64 count(const QString& sql) const {
        const auto rows = tdb->query(sql);
        return rows.front().integer(rows.front().columnName(0));
    }
};

// Follows one order through its whole life: insert, read back, generate the requests for its
// components, move, delete. Each step works on the rows the one before it left, so the steps
// cannot be reordered.
TEST_F(LineScheduleDataTest, OrderInsertedWithRequestsMovedAndDeleted) {
    // A: B (made in house from D) and 2 x C (bought).
    tdb->exec(QStringLiteral(
        "INSERT INTO DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA) "
        "VALUES ('ART-A', 'ART-B', 1, 1)"));
    tdb->exec(QStringLiteral(
        "INSERT INTO DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA) "
        "VALUES ('ART-A', 'ART-C', 2, 2)"));
    tdb->exec(QStringLiteral(
        "INSERT INTO DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA) "
        "VALUES ('ART-B', 'ART-D', 3, 1)"));
    const QDate start(2030, 3, 12);
    const InsertedScheduleOrder ins = InsFsProduz(*dm, orderOn(QStringLiteral("L1"), start, 1));
    ASSERT_TRUE(ins.ok) << ins.errorText.toStdString();
    EXPECT_GE(ins.id, 1);
    // A new order's production number is its own identifier.
    EXPECT_EQ(ins.numOrdP, ins.id);

    const ScheduleRowRead read = ReadFsProduzById(*dm, ins.id);
    ASSERT_TRUE(read.record) << read.errorText.toStdString();
    const auto& o = *read.record;
    EXPECT_EQ(o.PS_LINEA, QStringLiteral("L1"));
    EXPECT_EQ(o.PS_TIPOLINEA, QStringLiteral("LM"));
    EXPECT_EQ(o.PS_CAU_VERS, QStringLiteral("VPR"));
    EXPECT_EQ(o.PS_TIPORDP, QStringLiteral("OPM"));
    EXPECT_EQ(o.PS_NUMORDP, ins.numOrdP);
    EXPECT_EQ(o.PS_PRIO, 1);
    EXPECT_EQ(o.PS_CODART, QStringLiteral("ART-A"));
    EXPECT_EQ(o.PS_N_DOCUMENTO, QStringLiteral("OC12"));
    EXPECT_EQ(o.PS_PROGRESSIVO, 3);
    EXPECT_EQ(o.PS_DATA_RICH.date(), QDate(2030, 2, 28));
    EXPECT_EQ(o.PS_QTA, Decimal::fromString(QStringLiteral("10")));
    EXPECT_EQ(o.PS_QTA_VERS, Decimal());
    EXPECT_EQ(o.PS_PIAN_FLAG, QStringLiteral("S"));
    EXPECT_EQ(o.PS_STATO, QStringLiteral("P"));
    EXPECT_EQ(o.PS_DATA_START.date(), start);
    // A fresh order starts and ends on the same day. With no parent, its PS_ID_PADRE is 0 and its
    // parent's start date is its own.
    EXPECT_EQ(o.PS_DATA_END.date(), start);
    EXPECT_EQ(o.PS_DATA_START_PADRE.date(), start);
    EXPECT_EQ(o.PS_ID_PADRE, 0);
    EXPECT_NE(o.PS_SALDATO, QStringLiteral("S"));

    ScheduleRequestValues req;
    req.codArt = QStringLiteral("ART-A");
    req.startDate = start;
    req.qty = o.PS_QTA;
    req.orderId = ins.id;
    // ART-B one level down starts two days before the order, 12 - 2 = 10 March, and ART-D below it
    // two days earlier again, on 8 March.
    req.leadDays = 2;
    req.tipOrdP = o.PS_TIPORDP;
    req.numOrdP = o.PS_NUMORDP;
    req.dataEnd = start;
    const ScheduleCall made = InsFsRichieste(*dm, req);
    ASSERT_TRUE(made.ok) << made.errorText.toStdString();
    // PS_ID_PADRE names the top order at every level, so ART-D is found here although it belongs
    // to ART-B; PS_P_ID is what links ART-B to its direct parent. Sorting by level and then
    // article fixes the positions used below: B, C, D.
    const auto requests =
        tdb->query(QStringLiteral("SELECT PS_CODART, PS_P_ID, PS_LIVELLO, PS_LINEA, PS_TIPOLINEA, PS_PRIO, "
                                  "PS_QTA, PS_DATA_START FROM FSPRODUZ "
                                  "WHERE PS_ID_PADRE = ? AND PS_ID <> ? ORDER BY PS_LIVELLO, PS_CODART"),
                   {ins.id, ins.id});
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].text(QStringLiteral("PS_CODART")), QStringLiteral("ART-B"));
    EXPECT_EQ(requests[0].text(QStringLiteral("PS_LINEA")), QStringLiteral("LI-DEFAULT"));
    EXPECT_EQ(requests[0].text(QStringLiteral("PS_TIPOLINEA")), QStringLiteral("LI"));
    EXPECT_EQ(requests[0].integer(QStringLiteral("PS_P_ID")), ins.id);
    EXPECT_EQ(requests[0].date(QStringLiteral("PS_DATA_START")), QDate(2030, 3, 10));
    EXPECT_EQ(requests[1].text(QStringLiteral("PS_CODART")), QStringLiteral("ART-C"));
    // Quantities multiply down the levels: 10 x 2 = 20 of ART-C, and 10 x 1 x 3 = 30 of ART-D
    // through ART-B.
    EXPECT_EQ(requests[1].decimal(QStringLiteral("PS_QTA")), Decimal::fromString(QStringLiteral("20")));
    EXPECT_EQ(requests[2].text(QStringLiteral("PS_CODART")), QStringLiteral("ART-D"));
    EXPECT_EQ(requests[2].integer(QStringLiteral("PS_LIVELLO")), 2);
    EXPECT_EQ(requests[2].decimal(QStringLiteral("PS_QTA")), Decimal::fromString(QStringLiteral("30")));
    EXPECT_EQ(requests[2].date(QStringLiteral("PS_DATA_START")), QDate(2030, 3, 8));
    for (const auto& r : requests)
        EXPECT_GT(r.integer(QStringLiteral("PS_PRIO")), 0);
    // True because the request for ART-B was put on LI-DEFAULT. It turns false once the order and
    // its requests are deleted.
    EXPECT_TRUE(HasDefaultLineOrders(*dm));

    // Moving the order carries its requests along, each at its distance.
    ASSERT_TRUE(ChangeOrdDateFsProduz(*dm, ins.id, QDate(2030, 3, 15), Clock::today()).ok);
    // Moving an order takes both calls. The start goes from 12 to 15 March, three days, so ART-D
    // goes from 8 to 11 March.
    ASSERT_TRUE(ChangeRequestDateFsProduz(*dm, ins.id, QDate(2030, 3, 15), Clock::today()).ok);
    EXPECT_EQ(ReadFsProduzById(*dm, ins.id).record->PS_DATA_START.date(), QDate(2030, 3, 15));
    EXPECT_EQ(tdb->query(QStringLiteral("SELECT PS_DATA_START FROM FSPRODUZ WHERE PS_CODART = 'ART-D'"))
                  .front()
                  .date(QStringLiteral("PS_DATA_START")),
              QDate(2030, 3, 11));

    // The delete takes the three requests as well as the order, which leaves the table empty.
    ASSERT_TRUE(DeleteFsOrder(*dm, ins.id).ok);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FSPRODUZ")), 0);
    EXPECT_FALSE(HasDefaultLineOrders(*dm));
    EXPECT_EQ(ReadFsProduzById(*dm, ins.id).errorText,
              QStringLiteral("Riga FSPRODUZ non trovata. ID:") + QString::number(ins.id));
}

TEST_F(LineScheduleDataTest, PrioritiesOfAGroup) {
    const QDate day(2030, 3, 12);
    // A group without orders is no error: the call succeeds with priority 0.
    MaxPriority none = GetMaxPrioForSimple(*dm, QStringLiteral("L1"), day);
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.prio, 0);
    const int a = addOrder(day, 4);
    const int b = addOrder(day, 2);
    const int c = addOrder(day, 9);
    // The same line on the next day is another group. Its 7 must neither count in the maximum of
    // the first group nor be changed by its renumbering.
    addOrder(day.addDays(1), 7);
    EXPECT_EQ(GetMaxPrioForSimple(*dm, QStringLiteral("L1"), day).prio, 9);
    // Renumbering closes the gaps but keeps the sequence: 2, 4, 9 become 1, 2, 3, so b comes
    // first, then a, then c.
    ASSERT_TRUE(RenumberPrioForSimple(*dm, QStringLiteral("L1"), day).ok);
    const auto p = plan();
    EXPECT_EQ(p.at(b).second, 1);
    EXPECT_EQ(p.at(a).second, 2);
    EXPECT_EQ(p.at(c).second, 3);
    EXPECT_EQ(GetMaxPrioForSimple(*dm, QStringLiteral("L1"), day.addDays(1)).prio, 7);
}

// Re-planning: (group dates, days off, from) -> the groups' new dates, in order.
struct ReplanCase {
    // Becomes the suffix of the test's name, so it must be unique and without spaces or
    // punctuation.
    const char* name;
    // Days of March 2030, one group of orders for each. The entry of expected at the same position
    // is where that group must land, so both lists need the same length.
    std::vector<int> days;
    std::vector<int> off;
    // Days with no morning hours and three in the afternoon.
    std::vector<int> afternoonOnly;
    // The first day a group may be given. Groups dated before it are moved forward.
    int from;
    std::vector<int> expected;
};

// The fixture already derives from the GoogleTest base class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in that base a second time.
class ReplanTest : public LineScheduleDataTest, public ::testing::WithParamInterface<ReplanCase> {};

TEST_P(ReplanTest, GroupsLandOnConsecutiveWorkingDaysWithTheirPriorities) {
    const ReplanCase& c = GetParam();
    writeMonth(*tdb, QStringLiteral("L1"), 2030, 3, {});
    // The update names only the line, which is enough because March 2030 is the only month L1 has
    // here. The whole month is written as working first, then single days are changed.
    for (int d : c.off)
        tdb->exec(QStringLiteral("UPDATE FCALEN SET GG%1 = 0, PGG%1 = 0 WHERE LINEA = 'L1'").arg(d));
    for (int d : c.afternoonOnly)
        tdb->exec(QStringLiteral("UPDATE FCALEN SET GG%1 = 0, PGG%1 = 3 WHERE LINEA = 'L1'").arg(d));
    // Two orders per group, priorities 1 and 2.
    std::vector<std::pair<int, int>> ids;
    // Elements of a braced list are evaluated from left to right, so the order with priority 1 is
    // inserted before the one with priority 2, and first and second of each pair match those
    // priorities.
    for (int d : c.days)
        ids.push_back({addOrder(QDate(2030, 3, d), 1), addOrder(QDate(2030, 3, d), 2)});

    const ScheduleCall r =
        ShiftToWorkingDays(*dm, QStringLiteral("L1"), kPlantCalendarLine, QDate(2030, 3, c.from));
    ASSERT_TRUE(r.ok) << r.errorText.toStdString();
    const auto p = plan();
    // Both orders of a group must land on the same day with their priorities untouched; groups are
    // neither merged nor split.
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(p.at(ids[i].first), std::make_pair(QDate(2030, 3, c.expected[i]), 1)) << "group " << i;
        EXPECT_EQ(p.at(ids[i].second), std::make_pair(QDate(2030, 3, c.expected[i]), 2)) << "group " << i;
    }
    // The parent's start date has to move together with the row's own.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM FSPRODUZ WHERE PS_DATA_START_PADRE <> PS_DATA_START")), 0);
}

// From day 10, the groups of 10, 12 and 13 close up to 10, 11 and 12. From day 6 with the 7th off,
// those of 5, 6 and 9 take 6, 8 and 9; if the 7th has only afternoon hours it still counts, giving
// 6, 7 and 8. A single group of the 2nd, replanned from the 20th, lands on the 20th itself.
INSTANTIATE_TEST_SUITE_P(
    Examples, ReplanTest,
    ::testing::Values(ReplanCase{"EveryDayWorking", {10, 12, 13}, {}, {}, 10, {10, 11, 12}},
                      ReplanCase{"SeventhOff", {5, 6, 9}, {7}, {}, 6, {6, 8, 9}},
                      ReplanCase{"AfternoonOnlyDayWorks", {5, 6, 9}, {}, {7}, 6, {6, 7, 8}},
                      ReplanCase{"OneGroupLater", {2}, {}, {}, 20, {20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineScheduleDataTest, ReplanningOfALineWithoutOpenRowsChangesNothing) {
    const int closed = addOrder(QDate(2030, 3, 12), 1);
    // PS_SALDATO 'S' marks the row as settled, which takes it out of re-planning.
    tdb->exec(QStringLiteral("UPDATE FSPRODUZ SET PS_SALDATO = 'S' WHERE PS_ID = ?"), {closed});
    const ShiftResult r =
        ShiftLineToWorkingDays(*dm, QStringLiteral("L1"), QStringLiteral("L1"), QDate(2030, 3, 1));
    // No calendar was written for L1, yet the call succeeds: with nothing to move, no working day
    // is looked up.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(plan().at(closed).first, QDate(2030, 3, 12));
}

TEST_F(LineScheduleDataTest, LineWithoutCalendarFallsBackToThePlantCalendar) {
    // Only the plant calendar has March, and the 11th is off in it. From 10 March the first group
    // takes the 10th and the second skips to the 12th.
    writeMonth(*tdb, kPlantCalendarLine, 2030, 3, {11});
    const int a = addOrder(QDate(2030, 3, 20), 1);
    const int b = addOrder(QDate(2030, 3, 25), 1);
    const ScheduleCall r =
        ShiftToWorkingDays(*dm, QStringLiteral("L1"), kPlantCalendarLine, QDate(2030, 3, 10));
    ASSERT_TRUE(r.ok) << r.errorText.toStdString();
    EXPECT_EQ(plan().at(a).first, QDate(2030, 3, 10));
    EXPECT_EQ(plan().at(b).first, QDate(2030, 3, 12));
}

TEST_F(LineScheduleDataTest, BothCalendarsMissingRefusesWithTheDateAndWritesNothing) {
    writeMonth(*tdb, QStringLiteral("L1"), 2030, 3);
    writeMonth(*tdb, kPlantCalendarLine, 2030, 3);
    const int a = addOrder(QDate(2030, 3, 5), 1);
    const int b = addOrder(QDate(2030, 3, 9), 1);
    // The far future date stands for an order not yet planned. It forms a group of its own and
    // sorts after the dated ones.
    const int c = addOrder(FarFutureDate(), 1);
    const auto before = plan();
    // Three groups from 31 March: April is in neither calendar.
    const ScheduleCall r =
        ShiftToWorkingDays(*dm, QStringLiteral("L1"), kPlantCalendarLine, QDate(2030, 3, 30));
    // Starting on 30 March, the first two groups would fit on the 30th and 31st, but the third
    // needs 1 April. That one missing day refuses the whole shift, so the first two groups stay
    // where they were as well.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorText, QStringLiteral("Calendario di linea/stabilimento mancante per data:01/04/2030"));
    EXPECT_EQ(plan(), before);
    // The refusal must also close the transaction it worked in, or later calls on this data module
    // would run inside it.
    EXPECT_FALSE(dm->InTransaction());
    (void)a;
    (void)b;
    (void)c;

    // The unplanned group goes to the working day after the last planned one.
    ASSERT_TRUE(ShiftToWorkingDays(*dm, QStringLiteral("L1"), kPlantCalendarLine, QDate(2030, 3, 1)).ok);
    // From 1 March the groups of the 5th, the 9th and the far future take the 1st, 2nd and 3rd.
    EXPECT_EQ(plan().at(c).first, QDate(2030, 3, 3));
}

TEST_F(LineScheduleDataTest, MoreThanAThousandStartDatesAreRefusedAndNothingMoves) {
    writeMonth(*tdb, QStringLiteral("L1"), 2030, 3);
    // Runs the loop inside the database and writes 1001 rows on consecutive days, one start date
    // more than the limit. They are inserted directly, without the wrapper.
    tdb->exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1001) DO BEGIN "
        "INSERT INTO FSPRODUZ (PS_LINEA, PS_DATA_START, PS_PRIO, PS_SALDATO, PS_CODART) "
        "VALUES ('L1', DATEADD(:i DAY TO DATE '2031-01-01'), 1, 'N', 'ART-A'); i = i + 1; END END"));
    const ShiftResult r =
        ShiftLineToWorkingDays(*dm, QStringLiteral("L1"), QStringLiteral("L1"), QDate(2030, 3, 1));
    // March alone could not hold 1001 groups either, but the text expected is the one about the
    // limit, not the one about a missing calendar.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorText,
              QStringLiteral("Linea L1: più di 1000 date di inizio da ripianificare, ripianificazione "
                             "non eseguita."));
    // Re-planning would start from March 2030, so any moved group would show up as a row dated
    // before 2031.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FSPRODUZ WHERE PS_DATA_START < DATE '2031-01-01'")),
              0);
}

// The semaphore as read: (DS_SEMAFORO, DS_CNT, row present) -> result. An "E" no run holds
// (nobody keeps row 0) reads as to be recalculated; a live run's "E" is read below.
TEST_F(LineScheduleDataTest, SemaphoreReadings) {
    struct Case {
        const char* light;
        int cnt;
        // 1 means the coverage is up to date, -1 that it must be recalculated, -2 that there is no
        // light to read. The value 0, a run in progress, appears in a later test.
        int expected;
    };
    // Only "W" with a count of zero reads as 1. Two pending changes turn the same "W" into -1, and
    // so does a letter with no meaning of its own, "Q".
    for (const Case& c : {Case{"W", 0, 1}, Case{"W", 2, -1}, Case{"E", 0, -1}, Case{"X", 0, -1},
                          Case{"Q", 0, -1}, Case{nullptr, 0, -2}}) {
        // Both columns are set anew for each case because a reading can itself rewrite the light:
        // a dead "E" becomes "X". An empty QVariant binds a null.
        tdb->exec(QStringLiteral("UPDATE FS_DISPON_STAT SET DS_SEMAFORO = ?, DS_CNT = ? WHERE ID = 1"),
                  {c.light ? QVariant(QString::fromLatin1(c.light)) : QVariant(), c.cnt});
        EXPECT_EQ(GetDisponSemaphore(*dm), c.expected) << (c.light ? c.light : "null");
    }
    // A missing row reads the same as a null light.
    tdb->exec(QStringLiteral("DELETE FROM FS_DISPON_STAT"));
    EXPECT_EQ(GetDisponSemaphore(*dm), -2);
}

TEST_F(LineScheduleDataTest, CoverageRunShowsEToOtherWorkstationsUntilItIsCommitted) {
    const int a = addOrder(QDate(2030, 3, 12), 1);
    // Each call adds one to DS_CNT. The light stays "W", but a count of 2 is enough for -1.
    ASSERT_TRUE(IncDisponCounter(*dm).ok);
    ASSERT_TRUE(IncDisponCounter(*dm).ok);
    EXPECT_EQ(GetDisponSemaphore(*dm), -1);
    auto other = tdb->attach();
    // Gives letter and count joined, such as "E2", from a connection of its own. A new transaction
    // on each call lets it see what has been committed by then.
    auto lightSeenByOther = [&] {
        auto tx = other->begin(true);
        const auto row = other->queryOne(
            *tx, QStringLiteral("SELECT DS_SEMAFORO, DS_CNT FROM FS_DISPON_STAT WHERE ID = 1"));
        tx->commit();
        return row->text(QStringLiteral("DS_SEMAFORO")) +
               QString::number(row->integer(QStringLiteral("DS_CNT")));
    };

    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    const ScheduleCall run = RunElabDispon(*dm);
    ASSERT_TRUE(run.ok) << run.errorText.toStdString();
    // The caller's transaction is still open, yet the other connection sees the "E", so the light
    // is committed apart from the run's results. The count is still 2, because its reset belongs
    // to the run and waits for the commit.
    EXPECT_EQ(lightSeenByOther().toStdString(), "E2");
    EXPECT_EQ(RunElabDispon(*dm).errorText.toStdString(),
              "Calcolo disponibilità già in corso su un'altra postazione: riprovare al termine.");
    // A second run meanwhile (this workstation's own second connection stands in for another one) is refused.
    EXPECT_FALSE(ClearStaleDisponSemaphore(*dm));
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    // The commit lowers the light and clears the count together with the coverage rows, so other
    // workstations do not see one without the other.
    EXPECT_EQ(lightSeenByOther().toStdString(), "W0");
    EXPECT_EQ(GetDisponSemaphore(*dm), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_DISPON")), 1);
    EXPECT_EQ(tdb->query(QStringLiteral("SELECT FD_ID_ORD FROM FS_DISPON"))
                  .front()
                  .integer(QStringLiteral("FD_ID_ORD")),
              a);
}

TEST_F(LineScheduleDataTest, SecondRunWhileEIsRefusedAndWritesNothing) {
    addOrder(QDate(2030, 3, 12), 1);
    // Another workstation's run in progress: its transaction is open and the light reads "E".
    auto other = tdb->attach();
    auto otherTx = other->begin();
    // The uncommitted update keeps row 0 locked. That lock, not the letter, is what tells a live
    // run from one that died.
    other->execute(*otherTx, QStringLiteral("UPDATE FS_DISPON_STAT SET DS_CNT = 0 WHERE ID = 0"));
    tdb->exec(QStringLiteral("UPDATE FS_DISPON_STAT SET DS_SEMAFORO = 'E' WHERE ID = 1"));

    const ScheduleCall r = RunElabDispon(*dm);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorText.toStdString(),
              "Calcolo disponibilità già in corso su un'altra postazione: riprovare al termine.");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_DISPON")), 0);
    // An "E" whose row 0 is held by another transaction reads as 0, a run in progress.
    EXPECT_EQ(GetDisponSemaphore(*dm), 0);
    EXPECT_FALSE(dm->InTransaction());

    // Once that transaction has ended without lowering it, the "E" is stale and a run takes over.
    otherTx->rollback();
    const ScheduleCall again = RunElabDispon(*dm);
    ASSERT_TRUE(again.ok) << again.errorText.toStdString();
    // No transaction was opened around this run, yet its row and its light can be read afterwards:
    // without a caller's transaction the run commits its own work.
    EXPECT_EQ(GetDisponSemaphore(*dm), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_DISPON")), 1);
}

TEST_F(LineScheduleDataTest, RunRolledBackLeavesAnEThatTheNextReadingTellsDead) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_TRUE(RunElabDispon(*dm).ok);
    // Takes back the coverage rows, but not the "E", which was committed on its own. The lock on
    // row 0 ends here too, so the next reading can tell that nobody is running.
    dm->RollbackDbTransaction();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_DISPON_STAT WHERE ID = 1 AND DS_SEMAFORO = 'E'")),
              1);
    // This reading has a side effect: finding the "E" dead, it answers -1 and stores "X" in its
    // place.
    EXPECT_EQ(GetDisponSemaphore(*dm), -1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_DISPON_STAT WHERE ID = 1 AND DS_SEMAFORO = 'X'")),
              1);
    // The reading above has already replaced the "E", so there is nothing stale left to clear and
    // the answer is false.
    EXPECT_FALSE(ClearStaleDisponSemaphore(*dm));
}

// ---- each wrapper against a procedure that answers badly ----

// The procedure's declaration as the schema has it, with a body of the test's own.
QString procedureWithBody(const QString& name, const QString& body) {
    QFile f(sourceSchemaDir() + QStringLiteral("/procedures/") + name + QStringLiteral(".sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Matches lazily from the CREATE line up to the newline before the first line starting with
    // BEGIN, which the lookahead leaves out; the dot must match newlines because the header spans
    // several. Keeping the schema's own header means the parameters still fit what the wrapper
    // passes and reads. Without a match the header is empty and the statement is no valid
    // procedure.
    const QRegularExpression head(QStringLiteral("CREATE OR ALTER PROCEDURE .*?\\n(?=BEGIN)"),
                                  QRegularExpression::DotMatchesEverythingOption);
    return head.match(text).captured(0) + QStringLiteral("BEGIN ") + body + QStringLiteral(" END");
}

struct WrapperCase {
    const char* name;
    // Used both as the file name under the schema's procedures and to tell which procedure gets
    // the bad body.
    const char* procedure;
    std::function<ScheduleCall(DataModule&)> call;
    const char* texts; // the procedure name as the wrapper's texts spell it
    // The insert procedure has two outputs more, O_ID and O_NUMORDP, so it takes the answer's
    // insertBody where there is one.
    bool insert;
};

// GoogleTest finds this by the argument's namespace and shows the name in its messages; otherwise
// it would print the bytes of the struct.
void PrintTo(const WrapperCase& w, std::ostream* os) {
    *os << w.name;
}

struct Answer {
    const char* name;
    const char* body;     // %1: the extra outputs of the insert
    const char* expected; // %1: the name in the texts
    // Fills in O_ID and O_NUMORDP, so that the fault under test is the only thing wrong with the
    // insert's answer. When null, body serves the insert too.
    const char* insertBody = nullptr;
};

void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.name;
}

class WrapperAnswerTest : public LineScheduleDataTest,
                          public ::testing::WithParamInterface<std::tuple<WrapperCase, Answer>> {};

TEST_P(WrapperAnswerTest, BadAnswerIsAnErrorWithItsTextAndWritesNothing) {
    const auto& [w, a] = GetParam();
    // Seeded directly: the data module's connection must not have used the procedure replaced below.
    tdb->exec(QStringLiteral("INSERT INTO FSPRODUZ (PS_LINEA, PS_DATA_START, PS_PRIO, PS_SALDATO, PS_CODART) "
                             "VALUES ('L1', DATE '2030-03-12', 1, 'N', 'ART-A')"));
    // The insert falls back to the common body for NoRow and Raises, which have no insertBody.
    const QString body = QString::fromLatin1(w.insert && a.insertBody ? a.insertBody : a.body);
    // The failing answer also writes a row, which the caller's rollback must take away.
    tdb->exec(procedureWithBody(
        QString::fromLatin1(w.procedure),
        QStringLiteral("INSERT INTO FSLINEE (PL_LINEA, PL_DESCRI, PL_TIPO) VALUES ('ZZ', 'Z', 'LM'); ") +
            body));
    const auto before = plan();
    // The wrapper runs inside a transaction opened here, as it would within a larger operation. It
    // only reports the failure; undoing the writes is left to whoever opened the transaction.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    const ScheduleCall r = w.call(*dm);
    dm->RollbackDbTransaction();
    EXPECT_FALSE(r.ok);
    // A text without %1, such as "Linea bloccata" or the empty one, comes through arg() unchanged;
    // Qt only logs a warning.
    const QString expected = QString::fromUtf8(a.expected).arg(QString::fromLatin1(w.texts));
    // The wording of a database message is not fixed here. Such a text is checked by its beginning
    // and must have something after the colon.
    if (expected.endsWith(QLatin1Char(':'))) // followed by the database's message
        EXPECT_TRUE(r.errorText.startsWith(expected) && r.errorText.size() > expected.size())
            << r.errorText.toStdString();
    else
        EXPECT_EQ(r.errorText.toStdString(), expected.toStdString());
    EXPECT_EQ(plan(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FSLINEE WHERE PL_LINEA = 'ZZ'")), 0);
}

// Seven wrappers by five answers make 35 tests. NoRow works because O_ERRORE starts as null:
// comparing it with 99 is not true, so SUSPEND is not reached and no row comes back. Raises
// divides by zero to make the database itself fail. A null message or a null error number counts
// as a failure with an empty text, not as success.
INSTANTIATE_TEST_SUITE_P(
    Wrappers, WrapperAnswerTest,
    ::testing::Combine(
        ::testing::Values(
            WrapperCase{"Insert", "SP_INS_FSPRODUZ",
                        [](DataModule& dm) -> ScheduleCall {
                            // The declared return type converts the insert's own result to the
                            // ScheduleCall shared by all cases, so its identifier is not looked at
                            // here.
                            return InsFsProduz(dm, orderOn(QStringLiteral("L1"), QDate(2030, 3, 12), 2));
                        },
                        "sp_ins_fsproduz", true},
            WrapperCase{"Requests", "SP_FS_INS_RICHIESTE",
                        [](DataModule& dm) {
                            // The other values can stay at their defaults, since the replaced body
                            // does not read its inputs.
                            ScheduleRequestValues v;
                            v.orderId = 1;
                            return InsFsRichieste(dm, v);
                        },
                        "SP_FS_INS_RICHIESTE", false},
            WrapperCase{"DeleteOrder", "SP_DELORD_FSPRODUZ",
                        [](DataModule& dm) { return DelOrdFsProduz(dm, 1); }, "sp_delord_fsproduz", false},
            WrapperCase{"DeleteRequests", "SP_DELREQUEST_FSPRODUZ",
                        [](DataModule& dm) { return DelRequestFsProduz(dm, 1); }, "SP_DELREQUEST_FSPRODUZ",
                        false},
            WrapperCase{
                "OrderDate", "SP_CAMBIADATA_ORD_FSPRODUZ",
                [](DataModule&
                       dm) { return ChangeOrdDateFsProduz(dm, 1, QDate(2030, 3, 4), QDate(2030, 3, 1)); },
                "SP_CAMBIADATA_ORD_FSPRODUZ", false},
            WrapperCase{
                "RequestDate", "SP_CAMBIADATA_REQUEST_FSPRODUZ",
                [](DataModule&
                       dm) { return ChangeRequestDateFsProduz(dm, 1, QDate(2030, 3, 4), QDate(2030, 3, 1)); },
                "SP_CAMBIADATA_REQUEST_FSPRODUZ", false},
            WrapperCase{"Coverage", "SP_FS_RUNELAB_DISPON", [](DataModule& dm) { return RunElabDispon(dm); },
                        "SP_FS_RUNELAB_DISPON", false}),
        ::testing::Values(
            Answer{"Error", "O_ERRORE = 5; O_ERRMSG = 'Linea bloccata'; SUSPEND;", "Linea bloccata",
                   "O_ERRORE = 5; O_ERRMSG = 'Linea bloccata'; O_ID = 9; O_NUMORDP = 9; SUSPEND;"},
            Answer{"NullMessage", "O_ERRORE = 0; SUSPEND;", "",
                   "O_ERRORE = 0; O_ID = 9; O_NUMORDP = 9; SUSPEND;"},
            Answer{"NullError", "O_ERRMSG = ''; SUSPEND;", "",
                   "O_ERRMSG = ''; O_ID = 9; O_NUMORDP = 9; SUSPEND;"},
            Answer{"NoRow", "IF (O_ERRORE = 99) THEN SUSPEND;", "Errore execute %1 no result !"},
            Answer{"Raises", "O_ERRORE = 1 / 0; SUSPEND;", "Errore execute %1:", nullptr})),
    [](const auto& info) {
        // Joins both names, for example InsertNullError, which keeps each of the 35 unique.
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

TEST_F(LineScheduleDataTest, InsertWhoseProcedureGivesNoIdentifierFails) {
    tdb->exec(
        procedureWithBody(QStringLiteral("SP_INS_FSPRODUZ"),
                          QStringLiteral("O_ERRORE = 0; O_ERRMSG = ''; O_ID = 0; O_NUMORDP = 0; SUSPEND;")));
    // The procedure reports no error and an empty message, but an identifier of 0 cannot name a
    // row, so the wrapper itself turns the answer into a failure.
    const InsertedScheduleOrder r = InsFsProduz(*dm, orderOn(QStringLiteral("L1"), QDate(2030, 3, 12), 1));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorText, QStringLiteral("Errore insert ! id indefinito !"));
}

// What the procedures themselves refuse: (call, text); nothing is written.
TEST_F(LineScheduleDataTest, ProceduresRefuseWhatTheyCannotDo) {
    const int deposited = addOrder(QDate(2030, 3, 12), 1);
    // A deposited quantity above zero is what makes the delete refuse this order.
    tdb->exec(QStringLiteral("UPDATE FSPRODUZ SET PS_QTA_VERS = 2 WHERE PS_ID = ?"), {deposited});
    struct Case {
        std::function<ScheduleCall()> call;
        QString expected;
    };
    const std::vector<Case> cases{
        {[&]() -> ScheduleCall {
             // SetUp writes only L1, so L9 is unknown to the procedure.
             return InsFsProduz(*dm, orderOn(QStringLiteral("L9"), QDate(2030, 3, 12), 1));
         },
         QStringLiteral("Linea inesistente: L9")},
        {[&]() -> ScheduleCall {
             return InsFsProduz(*dm, orderOn(QStringLiteral("L1"), QDate(2030, 3, 12), 1,
                                             QStringLiteral("ART-A"), QStringLiteral("0")));
         },
         QStringLiteral("Quantita' da produrre non positiva")},
        {[&] { return DeleteFsOrder(*dm, deposited); },
         QStringLiteral("Ordine di produzione con versamenti, non eliminabile: ") +
             QString::number(deposited)},
        {[&] { return DelOrdFsProduz(*dm, 999); }, QStringLiteral("Ordine di produzione inesistente: 999")},
        {[&] { return ChangeOrdDateFsProduz(*dm, 999, QDate(2030, 3, 4), Clock::today()); },
         QStringLiteral("Ordine di produzione inesistente: 999")},
        {[&] {
             ScheduleRequestValues v;
             v.orderId = 999;
             return InsFsRichieste(*dm, v);
         },
         QStringLiteral("Ordine di produzione inesistente: 999")},
    };
    // Taken after the order is prepared and compared after every case, so a refusal that wrote
    // something is caught at the call that did it.
    const auto before = plan();
    for (const Case& c : cases) {
        const ScheduleCall r = c.call();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorText, c.expected);
        EXPECT_EQ(plan(), before);
        EXPECT_FALSE(dm->InTransaction());
    }
}

TEST_F(LineScheduleDataTest, DatabaseMadeBeforeTheLineScheduleGetsItByItsMigrations) {
    // Procedures go before tables because Firebird does not drop a table that a procedure still
    // depends on.
    for (const char* proc :
         {"SP_INS_FSPRODUZ", "SP_FS_INS_RICHIESTE", "SP_DELORD_FSPRODUZ", "SP_DELREQUEST_FSPRODUZ",
          "SP_CAMBIADATA_ORD_FSPRODUZ", "SP_CAMBIADATA_REQUEST_FSPRODUZ", "SP_FS_RUNELAB_DISPON"})
        tdb->exec(QStringLiteral("DROP PROCEDURE ") + QString::fromLatin1(proc));
    for (const char* table : {"FSLINEE", "FSTIPOLINEA", "FS_TYPES4REQUEST", "FS_DISPON", "FS_DISPON_FONTI",
                              "FS_DISPON_STAT", "FCALEN"})
        tdb->exec(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table));
    // FSPRODUZ belongs to the earlier database and stays, so its index has to be dropped by name
    // for the migrations to create it again.
    tdb->exec(QStringLiteral("DROP INDEX FSPRODUZ_PADRE"));
    for (const char* migration :
         {"0115_line_schedule_tables.sql", "0116_line_schedule_procedures.sql",
          "0134_coverage_run_sources.sql", "0135_coverage_run_and_request_destinations.sql"})
        tdb->applyMigration(QString::fromLatin1(migration));

    // The migrations must bring starting data along with the tables: both line types, the default
    // line and a plant calendar.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FSTIPOLINEA WHERE TL_TIPO IN ('LM', 'LI')")), 2);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM FSLINEE WHERE PL_LINEA = 'LI-DEFAULT' AND PL_TIPO = 'LI'")),
              1);
    // One row per month, for the year of the database server's date; the clock fixed in SetUp has
    // no effect on it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FCALEN WHERE LINEA = '0CALDEFAULT' AND ANNO = "
                                   "EXTRACT(YEAR FROM CURRENT_DATE)")),
              12);
    // Reads 1 only if the migrations also wrote the light's row, as "W" with a count of zero.
    EXPECT_EQ(GetDisponSemaphore(*dm), 1);
    // The L1 written by SetUp went with the old FSLINEE, so it is needed again before an order can
    // be inserted.
    writeLine(*tdb, QStringLiteral("L1"));
    EXPECT_TRUE(InsFsProduz(*dm, orderOn(QStringLiteral("L1"), QDate(2030, 3, 12), 1)).ok);
    EXPECT_TRUE(RunElabDispon(*dm).ok);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
