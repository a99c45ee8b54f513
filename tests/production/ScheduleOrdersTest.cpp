// The order commands of the line schedule on the example plan of LM1 (orders a and b on 13 May,
// c on 14 May): the place of a new order, moves within and between day groups with their
// refusals, planning, suspending, deleting and closing by force. A command that fails leaves
// every row as it was.
#include "production/ScheduleOrders.h"
#include "articles/ArticleServices.h"
#include "articles/BillOfMaterials.h"
#include "production/JobOrderDeposit.h"
#include "production/LineCalendars.h"
#include "production/LineScheduleSeed.h"

#include "app/data/DataModule.h"
#include "app/data/ProductionCalendarDays.h"
#include "app/db/Database.h"
#include "app/util/Clock.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

class ScheduleOrdersTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(mayDay(10), QTime(9, 0)));
    }
    void TearDown() override {
        Clock::reset();
        DataModuleTest::TearDown();
    }
    ScheduleLine lm1() {
        const auto l = ReadScheduleLine(*dm, L("LM1"));
        EXPECT_TRUE(l);
        return l.value_or(ScheduleLine{});
    }
    // Every row of the schedule, as id:line:prio:start:planned:state:settled:qty.
    QStringList rows() {
        QStringList out;
        for (const auto& r : dm->ReadRows(L(
                 "select PS_ID || ':' || trim(PS_LINEA) || ':' || PS_PRIO || ':' || PS_DATA_START || ':' || "
                 "PS_PIAN_FLAG || ':' || trim(PS_STATO) || ':' || PS_SALDATO || ':' || cast(PS_QTA as "
                 "integer) from FSPRODUZ order by PS_ID")))
            out << r.value(0).toString();
        return out;
    }
    // The orders of a day of LM1 as id:prio, in priority order.
    QStringList day(const QDate& d) {
        QStringList out;
        for (const auto& r :
             dm->ReadRows(L("select PS_ID || ':' || PS_PRIO from FSPRODUZ where PS_LINEA = 'LM1'"
                            " and PS_DATA_START = ? order by PS_PRIO, PS_ID"),
                          {d}))
            out << r.value(0).toString();
        return out;
    }
    static QString at(int id, int prio) { return QStringLiteral("%1:%2").arg(id).arg(prio); }
    ScheduleRowPlace place(int id) {
        const auto r =
            dm->ReadOne(L("select PS_PRIO, PS_DATA_START, PS_PIAN_FLAG from FSPRODUZ where PS_ID = ?"), {id});
        EXPECT_TRUE(r);
        ScheduleRowPlace p;
        p.id = id;
        p.prio = static_cast<int>(r->integer(L("PS_PRIO")));
        p.start = r->date(L("PS_DATA_START"));
        p.planned = r->text(L("PS_PIAN_FLAG")) == L("S");
        return p;
    }
    qint64 requestsOf(int id) {
        return LineScheduleSeed(*dm).count("select count(*) from FSPRODUZ where PS_ID_PADRE = ?", {id});
    }
    qint64 changes() { return LineScheduleSeed(*dm).count("select DS_CNT from FS_DISPON_STAT where ID = 1"); }
};

TEST_F(ScheduleOrdersTest, ANewOrderTakesOneInAnEmptyPlanAndFollowsItsGroup) {
    LineScheduleSeed seed(*dm);
    seed.masters();
    seed.customerOrder({{"A100", "50"}});
    ScheduleOrderLine order;
    order.tipo = L("OC");
    order.cliFor = L("C001");
    order.number = L("25");
    order.date = mayDay(2);
    order.delivery = mayDay(20);
    order.progressivo = 1;
    order.article = L("A100");
    order.residual = Decimal(50);
    NewOrderChoice choice{Decimal(5), mayDay(13), mayDay(13)};
    const PlanFill empty = PlanFillOf(*dm, L("LM1"));
    EXPECT_TRUE(empty.empty);
    QList<int> prios;
    for (int i = 0; i < 4; ++i) {
        const PlanFill fill = PlanFillOf(*dm, L("LM1"));
        const ScheduleCommandResult made = InsertScheduleOrder(*dm, lm1(), order, choice, fill.empty);
        ASSERT_TRUE(made.ok) << made.errorText.toStdString();
        // B200 has no internal line yet: its requests wait on "LI-DEFAULT".
        EXPECT_TRUE(made.defaultLineWaiting);
        EXPECT_EQ(requestsOf(made.orderId), 3);
        prios << place(made.orderId).prio;
    }
    EXPECT_EQ(prios, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(changes(), 4);

    // Waiting at the end: not planned, no requests.
    const ScheduleCommandResult waiting = InsertScheduleOrder(
        *dm, lm1(), order, NewOrderChoice{Decimal(1), FarFutureDate(), FarFutureDate()}, false);
    ASSERT_TRUE(waiting.ok);
    EXPECT_EQ(place(waiting.orderId).prio, 1);
    EXPECT_FALSE(place(waiting.orderId).planned);
    EXPECT_EQ(requestsOf(waiting.orderId), 0);
    EXPECT_TRUE(PlanFillOf(*dm, L("LM1")).nothingPlanned == false);
}

TEST_F(ScheduleOrdersTest, TheDialogChecksQuantityAndDate) {
    struct Case {
        const char* qty;
        bool dated;
        QDate date;
        bool dateRequired;
        const char* message; // null: accepted
        NewOrderField field;
    } cases[] = {
        {"0", false, {}, true, "Qta da Produrre Non Corretta: 0 !!", NewOrderField::Quantity},
        {"51",
         false,
         {},
         true,
         "Qta da Produrre > di quella residua dell' ordine !!",
         NewOrderField::Quantity},
        {"5 pz",
         false,
         {},
         true,
         "Qtà da Produrre Non Corretta:Qta Da Produrre: \"5 pz\" non è un numero",
         NewOrderField::Quantity},
        {"50", true, {}, true, "Data non valorizzata !", NewOrderField::Date},
        {"50", true, mayDay(9), true, "La data indicata e' inferiore a oggi !", NewOrderField::Date},
        {"50", true, mayDay(9), false, "La data indicata e' inferiore a oggi !", NewOrderField::Date},
        {"50", true, mayDay(10), true, nullptr, NewOrderField::Quantity},
        {"12,5", false, {}, true, nullptr, NewOrderField::Quantity},
    };
    for (const Case& c : cases) {
        NewOrderChoice choice;
        const auto refusal = CheckNewOrder(L(c.qty), Decimal(50), c.dated, c.date, c.dateRequired, &choice);
        if (!c.message) {
            EXPECT_FALSE(refusal) << c.qty;
            continue;
        }
        ASSERT_TRUE(refusal) << c.qty;
        EXPECT_EQ(refusal->message, L(c.message));
        EXPECT_EQ(refusal->field, c.field) << c.message;
    }
    NewOrderChoice waiting;
    EXPECT_FALSE(CheckNewOrder(L("12,5"), Decimal(50), false, {}, true, &waiting));
    EXPECT_EQ(waiting.quantity, Decimal::fromString(L("12.5")));
    EXPECT_EQ(waiting.start, QDate(3000, 12, 12));
    EXPECT_EQ(waiting.end, QDate(3000, 12, 12));
}

TEST_F(ScheduleOrdersTest, AMoveThatLeavesTheOrderInPlaceIsRefusedAndWritesNothing) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    const int d = seed.order("A100", mayDay(13), "1", 4);
    const int e = seed.order("A100", mayDay(13), "1", 5);
    // 13 May: a 1, b 2, d 3, e 4.
    const QStringList before = rows();
    struct Case {
        int target;
        MovePlace place;
        const char* message;
    } cases[] = {
        {e, MovePlace::Above, "L'ordine rimane allo stesso posto !"},
        {o.b, MovePlace::Below, "L'ordine rimane allo stesso posto !"},
        {d, MovePlace::Above, "Ordine sopra se stesso  !"},
    };
    for (const Case& c : cases) {
        const ScheduleCommandResult moved = MoveScheduleOrder(*dm, lm1(), place(d), place(c.target), c.place);
        EXPECT_FALSE(moved.ok);
        EXPECT_EQ(moved.errorText, L(c.message));
        EXPECT_EQ(rows(), before) << c.message;
    }
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(ScheduleOrdersTest, MovesBetweenGroupsRenumberBothAndCarryTheRequests) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    const int w = seed.order("A100", FarFutureDate(), "3", 4);
    const qint64 counted = changes();

    // Planned a onto the waiting group, below w: unplanned, its requests gone.
    const ScheduleRowPlace a = place(o.a);
    EXPECT_TRUE(MoveQuestion(a, place(w)).contains(L("L'ordine non risulta piu' pianificato")));
    EXPECT_TRUE(MoveQuestion(a, place(w))
                    .startsWith(L("Attenzione, l'ordine cambia data da:13/05/2030 a:12/12/3000")));
    ScheduleCommandResult moved = MoveScheduleOrder(*dm, lm1(), a, place(w), MovePlace::Below);
    ASSERT_TRUE(moved.ok) << moved.errorText.toStdString();
    EXPECT_EQ(day(mayDay(13)), QStringList{at(o.b, 1)});
    EXPECT_EQ(day(FarFutureDate()), (QStringList{at(w, 1), at(o.a, 2)}));
    EXPECT_FALSE(place(o.a).planned);
    EXPECT_EQ(
        seed.count("select count(*) from FSPRODUZ where PS_ID = ? and PS_STATO = 'S' and PS_PLAN_MOD = 'S'",
                   {o.a}),
        1);
    EXPECT_EQ(requestsOf(o.a), 0);
    EXPECT_EQ(changes(), counted + 1);

    // Waiting w above c on 14 May: planned, with requests for its residual.
    EXPECT_TRUE(MoveQuestion(place(w), place(o.c)).contains(L("L'ordine passa a PIANIFICATO !")));
    moved = MoveScheduleOrder(*dm, lm1(), place(w), place(o.c), MovePlace::Above);
    ASSERT_TRUE(moved.ok) << moved.errorText.toStdString();
    EXPECT_EQ(day(mayDay(14)), (QStringList{at(w, 1), at(o.c, 2)}));
    EXPECT_EQ(day(FarFutureDate()), QStringList{at(o.a, 1)});
    EXPECT_EQ(
        seed.count("select count(*) from FSPRODUZ where PS_ID = ? and PS_STATO = 'P' and PS_PIAN_FLAG = 'S'",
                   {w}),
        1);
    EXPECT_EQ(requestsOf(w), 3);
    EXPECT_EQ(
        seed.count(
            "select cast(PS_QTA as integer) from FSPRODUZ where PS_ID_PADRE = ? and PS_CODART = 'C300'", {w}),
        6);

    // Planned b to 14 May below c: its requests follow it.
    moved = MoveScheduleOrder(*dm, lm1(), place(o.b), place(o.c), MovePlace::Below);
    ASSERT_TRUE(moved.ok) << moved.errorText.toStdString();
    EXPECT_EQ(day(mayDay(14)), (QStringList{at(w, 1), at(o.c, 2), at(o.b, 3)}));
    EXPECT_TRUE(day(mayDay(13)).isEmpty());
    EXPECT_EQ(seed.count("select count(*) from FSPRODUZ where PS_ID_PADRE = ? and PS_DATA_START_PADRE = ?",
                         {o.b, mayDay(14)}),
              3);
    EXPECT_EQ(seed.count("select count(*) from FSPRODUZ where PS_LINEA = 'APPMOVING'"), 0);
}

TEST_F(ScheduleOrdersTest, AMoveOfAnOrderSharingItsPriorityMovesThatOrderAlone) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    // A second workstation put its order on 13 May at the same moment: two rows with priority 1.
    ScheduleOrderValues v;
    v.startDate = mayDay(13);
    v.qty = Decimal(1);
    v.tipOrdP = L("OPM");
    v.line = L("LM1");
    v.lineType = L("LM");
    v.cauVers = L("VPR");
    v.prio = 1;
    v.codArt = L("C300");
    const InsertedScheduleOrder twin = InsFsProduz(*dm, v);
    ASSERT_TRUE(twin.ok);
    const ScheduleCommandResult moved =
        MoveScheduleOrder(*dm, lm1(), place(o.a), place(o.c), MovePlace::Below);
    ASSERT_TRUE(moved.ok) << moved.errorText.toStdString();
    EXPECT_EQ(seed.count("select count(*) from FSPRODUZ where PS_LINEA = 'APPMOVING'"), 0);
    EXPECT_EQ(day(mayDay(13)), (QStringList{at(twin.id, 1), at(o.b, 2)}));
    EXPECT_EQ(day(mayDay(14)), (QStringList{at(o.c, 1), at(o.a, 2)}));
}

TEST_F(ScheduleOrdersTest, ARenumberingThatFailsLeavesEveryRowAsItWas) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    const QStringList before = rows();
    const qint64 counted = changes();
    // Another workstation holds order a, in the group c joins.
    db::Database other;
    other.attach(dm->DB1().params());
    auto held = other.begin();
    other.execute(*held, L("update FSPRODUZ set PS_NOTE = 'IN MODIFICA' where PS_ID = ?"), {o.a});

    const ScheduleCommandResult moved =
        MoveScheduleOrder(*dm, lm1(), place(o.c), place(o.b), MovePlace::Below);
    EXPECT_FALSE(moved.ok);
    EXPECT_TRUE(moved.errorText.startsWith(L("Errore rinumerazione progressivi:Upd prio:")))
        << moved.errorText.toStdString();
    held->rollback();
    other.detach();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(requestsOf(o.c), 0);
    EXPECT_EQ(changes(), counted);
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(ScheduleOrdersTest, PlanSuspendDeleteAndCloseByForce) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    seed.depositCausal();
    const int w = seed.order("A100", FarFutureDate(), "3", 4);

    ScheduleCommandResult done = PlanScheduleOrder(*dm, lm1(), w, mayDay(13));
    ASSERT_TRUE(done.ok) << done.errorText.toStdString();
    EXPECT_EQ(day(mayDay(13)), (QStringList{at(o.a, 1), at(o.b, 2), at(w, 3)}));
    EXPECT_EQ(requestsOf(w), 3);
    EXPECT_TRUE(place(w).planned);

    done = SuspendScheduleOrder(*dm, lm1(), o.a);
    ASSERT_TRUE(done.ok) << done.errorText.toStdString();
    EXPECT_EQ(day(FarFutureDate()), QStringList{at(o.a, 1)});
    EXPECT_EQ(requestsOf(o.a), 0);
    EXPECT_EQ(
        seed.count("select count(*) from FSPRODUZ where PS_ID = ? and PS_PIAN_FLAG = 'N' and PS_STATO = 'S'",
                   {o.a}),
        1);

    // b without deposits: deleted with its requests.
    done = DeleteScheduleOrder(*dm, o.b);
    ASSERT_TRUE(done.ok) << done.errorText.toStdString();
    EXPECT_EQ(seed.count("select count(*) from FSPRODUZ where PS_ID = ? or PS_ID_PADRE = ?", {o.b, o.b}), 0);

    // w with 1 of 3 deposited: closed by force at 1, its requests closed too.
    const JobOrderDepositResult deposited = PostJobOrderDeposit(*dm, w, {Decimal(1), Decimal(0), mayDay(13)});
    ASSERT_TRUE(deposited.ok) << deposited.errorText.toStdString();
    done = CloseScheduleOrderByForce(*dm, w);
    ASSERT_TRUE(done.ok) << done.errorText.toStdString();
    EXPECT_EQ(
        seed.count("select count(*) from FSPRODUZ where PS_ID = ? and PS_QTA = 1 and PS_SALDATO = 'S' and "
                   "PS_STATO = 'F'",
                   {w}),
        1);
    EXPECT_EQ(seed.count("select count(*) from FSPRODUZ where PS_ID_PADRE = ? and PS_SALDATO = 'S'", {w}), 3);
    EXPECT_EQ(seed.count("select count(*) from FSPRODUZ where PS_ID_PADRE = ? and PS_STATO = 'WV'", {w}), 1);

    // Closed already (by this or another workstation): refused, nothing written.
    const QStringList before = rows();
    done = CloseScheduleOrderByForce(*dm, w);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.errorText, OrderAlreadyClosed);
    done = DeleteScheduleOrder(*dm, w);
    EXPECT_EQ(done.errorText, OrderAlreadyClosed);
    EXPECT_EQ(rows(), before);
}

TEST_F(ScheduleOrdersTest, ReplanningMovesTheDaysOntoWorkingDaysOrWritesNothing) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    const QStringList before = rows();
    const qint64 counted = changes();
    // No calendar for May, neither the line's nor the plant's.
    ScheduleCommandResult done = ReplanScheduleLine(*dm, L("LM1"), mayDay(15));
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.errorText,
              L("ERRORE RIPIANIFICA:\r\nCalendario di linea/stabilimento mancante per data:15/05/2030"));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(changes(), counted);

    // The line's May as typed in its calendar: 15 and 17 May worked, 16 May not.
    ASSERT_EQ(dm->ExecSql(L("seed"), L("insert into FCALEN (LINEA, ANNO, MESE, GG15, GG17, PGG17) values "
                                       "('LM1', 2030, 5, 4, 4, 4)")),
              QString());
    done = ReplanScheduleLine(*dm, L("LM1"), mayDay(15));
    ASSERT_TRUE(done.ok) << done.errorText.toStdString();
    EXPECT_EQ(day(mayDay(15)), (QStringList{at(o.a, 1), at(o.b, 2)}));
    EXPECT_EQ(day(mayDay(17)), QStringList{at(o.c, 1)});
    EXPECT_EQ(seed.count("select count(*) from FSPRODUZ where PS_ID_PADRE = ? and PS_DATA_START_PADRE = ?",
                         {o.a, mayDay(15)}),
              3);
    EXPECT_EQ(changes(), counted + 1);
}

// A bill line counts from the day it is entered: an order starting that day raises requests for
// its component, whether the line holds the day alone (as the line card stores it) or the
// moment of entry (as earlier builds stored it). A line valid from a later day raises none
// before it.
TEST_F(ScheduleOrdersTest, ABillLineEnteredTodayRaisesRequestsForAnOrderStartingToday) {
    LineScheduleSeed seed(*dm);
    seed.masters();
    for (const char* a : {"E500|SEDIA", "F600|POLTRONA", "G700|SEDUTA"})
        ASSERT_EQ(dm->ExecSql(L("seed"),
                              L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values (?, ?, 'S')"),
                              {L(a).section(QLatin1Char('|'), 0, 0), L(a).section(QLatin1Char('|'), 1)}),
                  QString());
    const QDateTime entered(mayDay(13), QTime(10, 30));
    Clock::setFixed(entered);
    // "Aggiungi" in the bill of E500 and of F600: G700, valid from the card's default.
    const auto enter = [&](const char* parent, bool withMoment, const QDate& validFrom) {
        BomLine l = NewBomLine(*dm, L(parent), Clock::now());
        ApplyComponent(l, *GetArticolo(*dm, L("G700")));
        if (withMoment) l.DB_DATA_INI_VAL = entered;
        if (validFrom.isValid()) l.DB_DATA_INI_VAL = BomValidityDay(validFrom);
        ASSERT_EQ(InsertBomLine(*dm, l), QString());
    };
    enter("E500", false, {});
    enter("F600", true, {});
    const struct {
        const char* article;
        QDate start;
        qint64 requests;
    } cases[] = {
        {"E500", mayDay(13), 1}, {"F600", mayDay(13), 1}, {"E500", mayDay(14), 1}, {"F600", mayDay(14), 1}};
    // The customer's order whose lines the new orders take, one line for each.
    seed.customerOrder({{"E500", "50"}, {"F600", "50"}, {"E500", "50"}, {"F600", "50"}, {"E500", "50"}});
    ScheduleOrderLine order;
    order.tipo = L("OC");
    order.cliFor = L("C001");
    order.number = L("25");
    order.date = mayDay(2);
    order.delivery = mayDay(20);
    order.residual = Decimal(50);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.article) + " " + c.start.toString().toStdString());
        order.article = L(c.article);
        ++order.progressivo;
        const ScheduleCommandResult made =
            InsertScheduleOrder(*dm, lm1(), order, NewOrderChoice{Decimal(5), c.start, c.start}, false);
        ASSERT_TRUE(made.ok) << made.errorText.toStdString();
        EXPECT_EQ(requestsOf(made.orderId), c.requests);
    }
    // A second line typed valid from 15 May adds nothing to an order of 14 May.
    enter("E500", false, mayDay(15));
    order.article = L("E500");
    ++order.progressivo;
    const ScheduleCommandResult before =
        InsertScheduleOrder(*dm, lm1(), order, NewOrderChoice{Decimal(5), mayDay(14), mayDay(14)}, false);
    ASSERT_TRUE(before.ok) << before.errorText.toStdString();
    EXPECT_EQ(requestsOf(before.orderId), 1);
}

// A database made before bill lines counted by day gets the request procedure again by
// migration: the line an earlier build stored with its moment of entry raises requests on its
// first day.
TEST_F(ScheduleOrdersTest, AnOlderDatabaseCountsBillLinesByDayAfterTheMigration) {
    const auto byDay = [this] {
        const auto r = tdb->query(L("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES where "
                                    "RDB$PROCEDURE_NAME = 'SP_FS_INS_RICHIESTE'"));
        return !r.empty() &&
               r.front().text(L("RDB$PROCEDURE_SOURCE")).contains(L("CAST(DB_DATA_INI_VAL AS DATE)"));
    };
    // The program closed, its database as an earlier build left it, then upgraded at the next start.
    dm.reset();
    tdb->applyMigration(QStringLiteral("0135_coverage_run_and_request_destinations.sql"));
    ASSERT_FALSE(byDay());
    tdb->applyMigration(QStringLiteral("0156_bill_lines_valid_by_day.sql"));
    EXPECT_TRUE(byDay());
    dm = std::make_unique<DataModule>();
    ASSERT_TRUE(dm->DataModuleCreate(tdb->programFile(), {}));

    LineScheduleSeed seed(*dm);
    seed.masters();
    ASSERT_EQ(dm->ExecSql(L("seed"), L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values ('F600', "
                                       "'POLTRONA', 'S')")),
              QString());
    Clock::setFixed(QDateTime(mayDay(13), QTime(10, 30)));
    BomLine l = NewBomLine(*dm, L("F600"), Clock::now());
    ApplyComponent(l, *GetArticolo(*dm, L("C300")));
    l.DB_DATA_INI_VAL = Clock::now();
    ASSERT_EQ(InsertBomLine(*dm, l), QString());
    seed.customerOrder({{"F600", "50"}});
    ScheduleOrderLine order;
    order.tipo = L("OC");
    order.cliFor = L("C001");
    order.number = L("25");
    order.date = mayDay(2);
    order.progressivo = 1;
    order.article = L("F600");
    order.residual = Decimal(50);
    const ScheduleCommandResult made =
        InsertScheduleOrder(*dm, lm1(), order, NewOrderChoice{Decimal(5), mayDay(13), mayDay(13)}, false);
    ASSERT_TRUE(made.ok) << made.errorText.toStdString();
    EXPECT_EQ(requestsOf(made.orderId), 1);
}

// A request is the parent's quantity times the use of its bill line, worked out at its column's 4
// decimals (rounded half away from zero) however many digits the exact product has; only one
// beyond what a request holds is refused, naming the component, and no request is written.
TEST_F(ScheduleOrdersTest, RequestsAreWorkedOutAtTheirColumnsDecimals) {
    LineScheduleSeed seed(*dm);
    seed.masters();
    const QString beyond = L("La richiesta di C300 per A100 (99999999.9999 x %1 della distinta base) supera "
                             "la quantità massima di una richiesta (99999999999.9999) !");
    const struct {
        const char* qty;
        const char* use;
        const char* request; // of C300, or nullptr when refused
    } cases[] = {
        {"922338", "1000", "922338000.0000"},
        {"1000000", "1000", "1000000000.0000"},
        {"100000", "10000", "1000000000.0000"},
        {"99999999.9999", "1000", "99999999999.9000"},
        {"1.0001", "1.234567", "1.2347"},
        {"2", "0.000025", "0.0001"},
        {"2", "0.000024", "0.0000"},
        {"0.0001", "-0.5", "-0.0001"},
        {"3", "-1.000001", "-3.0000"},
        {"99999999.9999", "1000.000001", nullptr},
        {"99999999.9999", "-1000.000001", nullptr},
    };
    int orderLine = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " x " + c.use);
        tdb->exec(L("update DISBASE set DB_QTA_UTILIZZO = ? where DB_CODICE_PADRE = 'A100' and "
                    "DB_CODICE_FIGLIO = 'C300'"),
                  {L(c.use)});
        // The order first, on its own, then its requests, as the schedule makes them.
        ScheduleOrderValues v;
        v.startDate = mayDay(13);
        v.qty = Decimal::fromString(L(c.qty));
        v.tipOrdP = L("OPM");
        v.line = L("LM1");
        v.lineType = L("LM");
        v.cauVers = L("VPR");
        v.prio = ++orderLine;
        v.codArt = L("A100");
        v.tipo = L("OC");
        v.cliFor = L("C001");
        v.dDocumento = mayDay(2);
        v.nDocumento = L("25");
        v.progressivo = orderLine;
        const InsertedScheduleOrder made = InsFsProduz(*dm, v);
        ASSERT_TRUE(made.ok) << made.errorText.toStdString();
        ScheduleRequestValues r;
        r.codArt = v.codArt;
        r.startDate = v.startDate;
        r.qty = v.qty;
        r.orderId = made.id;
        r.tipOrdP = v.tipOrdP;
        r.numOrdP = made.numOrdP;
        const ScheduleCall requests = InsFsRichieste(*dm, r);
        if (!c.request) {
            EXPECT_FALSE(requests.ok);
            EXPECT_EQ(requests.errorText,
                      beyond.arg(L(c.use).startsWith(u'-') ? L("-1000.000001") : L("1000.000001")));
            EXPECT_EQ(requestsOf(made.id), 0);
            continue;
        }
        ASSERT_TRUE(requests.ok) << requests.errorText.toStdString();
        const auto got = dm->ReadOne(
            L("select PS_QTA from FSPRODUZ where PS_ID_PADRE = ? and PS_CODART = 'C300'"), {made.id});
        ASSERT_TRUE(got);
        EXPECT_EQ(got->decimal(L("PS_QTA")).toString().toStdString(), c.request);
    }
    EXPECT_FALSE(dm->InTransaction());
}

// Lead days are taken off at every level of a bill: those that would date a request before the
// first day the database holds are refused in Italian, naming the order's line and the day the
// requests would reach, and the order is not written.
TEST_F(ScheduleOrdersTest, LeadDaysThatWouldDateARequestBeforeYearOneAreRefusedNamingTheLineAndTheDay) {
    LineScheduleSeed seed(*dm);
    seed.masters();
    // A chain of bills seven levels deep under P0, each component with a bill of its own.
    for (int i = 0; i <= 8; ++i)
        tdb->exec(L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values (?, ?, 'S')"),
                  {QStringLiteral("P%1").arg(i), QStringLiteral("PARTE %1").arg(i)});
    for (int i = 0; i < 7; ++i)
        tdb->exec(L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA) "
                    "values (?, ?, 1, 1)"),
                  {QStringLiteral("P%1").arg(i), QStringLiteral("P%1").arg(i + 1)});
    tdb->exec(L("update FSLINEE set PL_ANTICIPO_FIGLI = ? where PL_LINEA = 'LM1'"), {int(MaxLeadDays)});
    seed.customerOrder({{"P0", "10"}, {"P0", "10"}});
    const auto insert = [&](int orderLine) {
        ScheduleOrderLine order;
        order.tipo = L("OC");
        order.cliFor = L("C001");
        order.number = L("25");
        order.date = mayDay(2);
        order.progressivo = orderLine;
        order.article = L("P0");
        order.residual = Decimal(10);
        return InsertScheduleOrder(*dm, lm1(), order, NewOrderChoice{Decimal(1), mayDay(13), mayDay(13)},
                                   orderLine == 1);
    };
    // Seven levels reach the year 113.
    const ScheduleCommandResult seven = insert(1);
    ASSERT_TRUE(seven.ok) << seven.errorText.toStdString();
    const auto deepest = dm->ReadOne(L("select PS_DATA_START from FSPRODUZ where PS_ID_PADRE = ? and "
                                       "PS_LIVELLO = 7"),
                                     {seven.orderId});
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->date(L("PS_DATA_START")), mayDay(13).addDays(-7 * MaxLeadDays));

    // An eighth level would go before year 1.
    tdb->exec(L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA) "
                "values ('P7', 'P8', 1, 1)"));
    const QStringList before = rows();
    const QDate reached = mayDay(13).addDays(-8 * MaxLeadDays);
    ASSERT_LT(reached.year(), 0);
    const ScheduleCommandResult eight = insert(2);
    EXPECT_FALSE(eight.ok);
    EXPECT_EQ(
        eight.errorText,
        L("Errore:Linea LM1: con 99999 GG Anticipo Richieste le richieste di livello 8 andrebbero al %1/%2 "
          "a.C., prima del 01/01/0001, il primo giorno che il database gestisce: ridurre i GG Anticipo "
          "Richieste della linea !")
            .arg(reached.toString(L("dd/MM")))
            .arg(-reached.year()));
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(dm->InTransaction());
}

// A database made before requests were worked out at their column's decimals gets the procedure
// by migration: a request of a billion pieces that overflowed is raised.
TEST_F(ScheduleOrdersTest, AnOlderDatabaseRaisesLargeRequestsAfterTheMigration) {
    dm.reset();
    tdb->applyMigration(QStringLiteral("0156_bill_lines_valid_by_day.sql"));
    dm = std::make_unique<DataModule>();
    ASSERT_TRUE(dm->DataModuleCreate(tdb->programFile(), {}));
    LineScheduleSeed seed(*dm);
    seed.masters();
    tdb->exec(L("update DISBASE set DB_QTA_UTILIZZO = 1000 where DB_CODICE_FIGLIO = 'C300'"));
    ScheduleOrderValues v;
    v.startDate = mayDay(13);
    v.qty = Decimal(1000000);
    v.tipOrdP = L("OPM");
    v.line = L("LM1");
    v.lineType = L("LM");
    v.cauVers = L("VPR");
    v.prio = 1;
    v.codArt = L("A100");
    const InsertedScheduleOrder made = InsFsProduz(*dm, v);
    ASSERT_TRUE(made.ok) << made.errorText.toStdString();
    ScheduleRequestValues r;
    r.codArt = v.codArt;
    r.startDate = v.startDate;
    r.qty = v.qty;
    r.orderId = made.id;
    EXPECT_FALSE(InsFsRichieste(*dm, r).ok);

    dm.reset();
    tdb->applyMigration(QStringLiteral("0180_requests_at_their_scale.sql"));
    dm = std::make_unique<DataModule>();
    ASSERT_TRUE(dm->DataModuleCreate(tdb->programFile(), {}));
    const ScheduleCall raised = InsFsRichieste(*dm, r);
    ASSERT_TRUE(raised.ok) << raised.errorText.toStdString();
    EXPECT_EQ(
        LineScheduleSeed(*dm).count("select count(*) from FSPRODUZ where PS_ID_PADRE = ? and PS_CODART = "
                                    "'C300' and PS_QTA = 1000000000",
                                    {made.id}),
        1);
}

// Re-planning walks the line's own calendar; the plant's stands in only for the months the
// line's calendar does not hold, never for its days without hours. A calendar without a working
// day says so, as the planners do, and writes nothing.
TEST_F(ScheduleOrdersTest, ReplanningOnACalendarWithoutAWorkingDaySaysSoAndThePlantFillsOnlyMissingMonths) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    const qint64 counted = changes();
    const QString noWorkingDay = L("ERRORE RIPIANIFICA:\r\n") +
                                 NoWorkingDayMessage(L("LM1"), mayDay(15), QDate(kScheduleYear, 12, 31));
    const QDate lastDay(kScheduleYear, 12, 31);
    const QDate nextYear(kScheduleYear + 1, 1, 1);
    // Each step as the operator takes it in the calendar forms, then "Ripianifica" from `from`.
    const struct Step {
        const char* what;
        const char* calendar;
        int year;
        int hours; // morning and afternoon
        QDate from;
        QString refusal; // empty: re-planned
    } steps[] = {
        {"the line's year generated without hours", "LM1", kScheduleYear, 0, mayDay(15), noWorkingDay},
        {"the plant's year with hours does not stand in for the line's days off", "0CALDEFAULT",
         kScheduleYear, 4, mayDay(15), noWorkingDay},
        {"the line's year regenerated with hours; the next year is in neither calendar", "LM1", kScheduleYear,
         4, lastDay,
         L("ERRORE RIPIANIFICA:\r\nCalendario di linea/stabilimento mancante per data:01/01/") +
             QString::number(kScheduleYear + 1)},
        {"the plant's next year stands in for the year the line lacks",
         "0CALDEFAULT",
         kScheduleYear + 1,
         4,
         lastDay,
         {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(RegenerateYear(*dm, L(s.calendar), s.year, Decimal(s.hours), Decimal(s.hours)), QString());
        const QStringList before = rows();
        const ScheduleCommandResult done = ReplanScheduleLine(*dm, L("LM1"), s.from);
        if (!s.refusal.isEmpty()) {
            EXPECT_FALSE(done.ok);
            EXPECT_EQ(done.errorText, s.refusal);
            EXPECT_EQ(rows(), before);
            EXPECT_EQ(changes(), counted);
            continue;
        }
        ASSERT_TRUE(done.ok) << done.errorText.toStdString();
        EXPECT_EQ(day(lastDay), (QStringList{at(o.a, 1), at(o.b, 2)}));
        EXPECT_EQ(day(nextYear), QStringList{at(o.c, 1)});
    }
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
