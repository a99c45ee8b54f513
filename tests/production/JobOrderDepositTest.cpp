// The production deposit by job order on the example schedule: partial and complete deposits of
// an assembly order (its requests closed, the customer-order line and the stock counting what
// was produced), a request closed with its order still taking its own deposit, and the codes
// and quantities refused.
#include "production/JobOrderDeposit.h"
#include "production/LineScheduleSeed.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Decodes as UTF-8, because some expected messages hold accented letters such as "può" and "è".
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Fixture that pins the clock for each test and offers two ways to look at the database: count()
// for one figure and everything() for a before-and-after comparison.
class JobOrderDepositTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(mayDay(10), QTime(9, 0)));
    }
    void TearDown() override {
        // The fixed time is set through a static call and not held by the fixture, so it has to be
        // cleared here or later tests would inherit it.
        Clock::reset();
        DataModuleTest::TearDown();
    }
    // Returns whatever single integer the query yields, so it also serves to read a PS_ID or
    // DS_CNT. Decimal columns are cast to integer in the SQL for that reason.
    qint64 count(const char* sql, const db::Params& params = {}) {
        return LineScheduleSeed(*dm).count(sql, params);
    }
    // What a deposit writes: the schedule, the order lines, the movements, the stock, the counter.
    QStringList everything() {
        // Each row becomes one string and each query has a fixed order, so two snapshots are equal
        // only if the listed columns are. In SQL, joining a null with || gives null for the whole
        // row; keep that in mind when adding a nullable column.
        QStringList out;
        for (const char* sql :
             {"select PS_ID || ':' || PS_QTA_VERS || ':' || PS_QTA_SCART || ':' || PS_SALDATO || ':' || "
              "trim(PS_STATO) from FSPRODUZ order by PS_ID",
              "select PROGRESSIVO || ':' || QTAESE from FDORD order by PROGRESSIVO",
              "select DM_TRANSAZIONE || ':' || DM_QTA from FMOVI order by DM_TRANSAZIONE",
              "select SA_CODICE_ART || ':' || SA_QTA_GIAC from SALDIMAG order by SA_CODICE_ART",
              "select DS_CNT from FS_DISPON_STAT where ID = 1"})
            for (const auto& r : dm->ReadRows(L(sql)))
                out << r.value(0).toString();
        return out;
    }
};

// Follows an order of 4 pieces through deposits of 1 and then 3, checking after each one the
// order, its requests and the customer line, and after the second the movements and stock as well.
TEST_F(JobOrderDepositTest, PartialThenCompleteDepositSettlesTheOrderAndItsRequests) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    seed.depositCausal();
    // Two lines ask for A100, so the test can tell which of them takes the 4 pieces: the first is
    // filled and the second must stay at zero.
    seed.customerOrder({{"A100", "4"}, {"A100", "2"}, {"C300", "10"}});
    // Kept as a baseline, since the counter's starting value depends on the seed.
    const qint64 counted = count("select DS_CNT from FS_DISPON_STAT where ID = 1");

    JobOrderRead read = LoadJobOrder(*dm, o.a);
    ASSERT_TRUE(read.order) << read.errorText.toStdString();
    EXPECT_EQ(read.order->line, L("LM1"));
    EXPECT_EQ(read.order->descArt, L("TAVOLO ALLUNGABILE"));
    EXPECT_EQ(read.order->residual(), Decimal(4));

    // 1 of 4 leaves 3 to produce, so the order stays open.
    JobOrderDepositResult done = PostJobOrderDeposit(*dm, o.a, {Decimal(1), Decimal(0), mayDay(13)});
    ASSERT_TRUE(done.ok) << done.errorText.toStdString();
    EXPECT_FALSE(done.settled);
    EXPECT_EQ(done.line, L("LM1"));
    EXPECT_EQ(
        count("select count(*) from FSPRODUZ where PS_ID = ? and PS_QTA_VERS = 1 and PS_SALDATO = 'N' and "
              "PS_STATO = 'P'",
              {o.a}),
        1);
    // A partial deposit leaves the requests alone: B200 and the two bought parts are all still
    // open.
    EXPECT_EQ(count("select count(*) from FSPRODUZ where PS_ID_PADRE = ? and PS_SALDATO = 'N'", {o.a}), 3);
    EXPECT_EQ(count("select cast(QTAESE as integer) from FDORD where PROGRESSIVO = 1"), 1);

    // The good pieces alone close the order: 1 + 3 = 4 uses up the residual, and the scrapped
    // piece is recorded beside them without counting towards it.
    done = PostJobOrderDeposit(*dm, o.a, {Decimal(3), Decimal(1), mayDay(14)});
    ASSERT_TRUE(done.ok) << done.errorText.toStdString();
    EXPECT_TRUE(done.settled);
    EXPECT_EQ(
        count("select count(*) from FSPRODUZ where PS_ID = ? and PS_QTA_VERS = 4 and PS_QTA_SCART = 1 and "
              "PS_SALDATO = 'S' and PS_STATO = 'C'",
              {o.a}),
        1);
    // B200 is made on an internal line: it waits for its own deposit; the bought parts are done.
    EXPECT_EQ(count("select count(*) from FSPRODUZ where PS_ID_PADRE = ? and PS_CODART = 'B200' and "
                    "PS_SALDATO = 'S' and PS_STATO = 'WV' and PS_QTA_VERS = 0",
                    {o.a}),
              1);
    // Lines of type '00' get no deposit of their own, so closing the order also brings their
    // deposited quantity up to the full PS_QTA.
    EXPECT_EQ(count("select count(*) from FSPRODUZ where PS_ID_PADRE = ? and PS_TIPOLINEA = '00' and "
                    "PS_SALDATO = 'S' and PS_STATO = 'C' and PS_QTA_VERS = PS_QTA",
                    {o.a}),
              2);
    EXPECT_EQ(count("select cast(QTAESE as integer) from FDORD where PROGRESSIVO = 1"), 4);
    EXPECT_EQ(count("select count(*) from FDORD where PROGRESSIVO <> 1 and QTAESE <> 0"), 0);
    // Two loads of the produced quantity (the scrap is not posted) into GF-CMP.
    EXPECT_EQ(
        count("select count(*) from FMOVI where DM_CODICE_ART = 'A100' and DM_CODICE_CAUSALE = 'VPR' and "
              "DM_CODICE_MAG = 'GF-CMP' and DM_TIPO_DOC = 'VPR' and DM_NUM_DOC = ?",
              {QString::number(o.a)}),
        2);
    EXPECT_EQ(count("select cast(SA_QTA_GIAC as integer) from SALDIMAG where SA_CODICE_ART = 'A100' and "
                    "SA_CODICE_MAG = 'GF-CMP'"),
              4);
    // The counter goes up by 2 for the two deposits, not by the 4 pieces they carried.
    EXPECT_EQ(count("select DS_CNT from FS_DISPON_STAT where ID = 1"), counted + 2);

    // Closed by its own deposit: no more.
    EXPECT_EQ(LoadJobOrder(*dm, o.a).errorText, JobOrderClosed);
    // Serves two checks: the refused deposit just below and the loading of the request further
    // down must both leave the data as it is here.
    const QStringList before = everything();
    done = PostJobOrderDeposit(*dm, o.a, {Decimal(1), Decimal(0), mayDay(14)});
    EXPECT_EQ(done.errorText, JobOrderClosed);

    // The request of B200, closed with its order, still takes its deposit; no order line moves.
    const qint64 request =
        count("select PS_ID from FSPRODUZ where PS_ID_PADRE = ? and PS_CODART = 'B200'", {o.a});
    read = LoadJobOrder(*dm, static_cast<int>(request));
    ASSERT_TRUE(read.order) << read.errorText.toStdString();
    EXPECT_EQ(read.order->lineType, L("LI"));
    EXPECT_EQ(everything(), before);
    // PS_SALDATO is already 'S' before this deposit, so only the change of PS_STATO from 'WV' to
    // 'C' shows that the request is finished. That state is also what makes the later load refuse
    // it.
    done =
        PostJobOrderDeposit(*dm, static_cast<int>(request), {read.order->residual(), Decimal(0), mayDay(14)});
    ASSERT_TRUE(done.ok) << done.errorText.toStdString();
    EXPECT_EQ(count("select count(*) from FSPRODUZ where PS_ID = ? and PS_SALDATO = 'S' and PS_STATO = 'C'",
                    {request}),
              1);
    EXPECT_EQ(count("select cast(QTAESE as integer) from FDORD where PROGRESSIVO = 1"), 4);
    EXPECT_EQ(LoadJobOrder(*dm, static_cast<int>(request)).errorText, JobOrderClosed);
    EXPECT_EQ(LoadJobOrder(*dm, 999999).errorText, JobOrderNotFound);
    EXPECT_FALSE(dm->InTransaction());
}

// Makes the deposit fail at its stock movement, first on its own and then within a transaction the
// caller has opened, and compares snapshots to show that no partial write remains.
TEST_F(JobOrderDepositTest, AStockMovementRefusedUndoesTheWholeDepositAlsoInsideAnOpenTransaction) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    seed.customerOrder({{"A100", "4"}});
    // No causal "VPR" yet: the stock procedure refuses the movement.
    const QStringList before = everything();
    JobOrderDepositResult done = PostJobOrderDeposit(*dm, o.a, {Decimal(4), Decimal(0), mayDay(13)});
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.errorText, L("Errore in generazione movimenti !"));
    // The result carries only the general message; the detail naming the missing causal arrives
    // through Messages.
    EXPECT_TRUE(Messages::lastText().contains(L("VPR"))) << Messages::lastText().toStdString();
    EXPECT_EQ(everything(), before);

    // Inside the caller's transaction: its own work stays, the deposit's goes.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // FANAC is not among the tables in everything(), so this change can be checked apart from the
    // deposit's own writes.
    ASSERT_EQ(
        dm->ExecSql(L("caller"), L("update FANAC set RAGIONESOCIALE = 'ROSSI SPA' where C_CLIFOR = 'C001'")),
        QString());
    done = PostJobOrderDeposit(*dm, o.a, {Decimal(4), Decimal(0), mayDay(13)});
    EXPECT_FALSE(done.ok);
    // The failed deposit may undo only its own writes: ending the caller's transaction here would
    // lose the FANAC update or commit it too early.
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(count("select count(*) from FANAC where RAGIONESOCIALE = 'ROSSI SPA'"), 1);
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    // Compared again after the commit, in case something of the failed deposit was still pending
    // in the transaction.
    EXPECT_EQ(everything(), before);
}

// Covers the reading of typed text without touching the database: the residual of 4 is passed in
// as a plain value.
TEST_F(JobOrderDepositTest, CodesAndQuantitiesAreTakenAsTypedOrRefused) {
    const struct {
        const char* text;
        int id; // 0: refused
    } codes[] = {{"0000000042", 42}, {" 42 ", 42}, {"7", 7},  {"0", 0}, {"", 0},
                 {"4a", 0},          {"-4", 0},    {"4.0", 0}};
    // value_or(0) turns a refusal into 0, which works because no accepted code in the table is 0.
    // Leading zeros and outer blanks are tolerated; signs, letters and decimals are not.
    for (const auto& c : codes)
        EXPECT_EQ(JobOrderCodeOf(L(c.text)).value_or(0), c.id) << c.text;

    const struct {
        const char* qty;
        const char* scrap;
        QDate date;
        const char* message; // null: accepted
        DepositInput field;
    } cases[] = {
        {"", "0", mayDay(10), "Qta versata non numerica", DepositInput::Quantity},
        {"abc", "0", mayDay(10), "Qta versata non numerica", DepositInput::Quantity},
        {"0", "0", mayDay(10), "Qta versata: deve essere maggiore di zero !", DepositInput::Quantity},
        {"-5", "0", mayDay(10), "Qta versata: deve essere maggiore di zero !", DepositInput::Quantity},
        {"4,5", "0", mayDay(10), "Qta versata superiore alla qta residua della commessa (4) !",
         DepositInput::Quantity},
        {"2", "-1", mayDay(10), "Qta scartata errata. Qta scartata: non può essere negativa",
         DepositInput::Scrap},
        {"2", "x", mayDay(10), "Qta scartata errata. Qta scartata: \"x\" non è un numero",
         DepositInput::Scrap},
        {"2", "0", QDate(), "Data versamento non valida !", DepositInput::Date},
        {"4", "0", mayDay(10), nullptr, DepositInput::Quantity},
        {"1,25", "", mayDay(10), nullptr, DepositInput::Quantity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qty);
        JobOrderDepositEntry entry;
        // The residual is an inclusive limit: "4" passes, while "4,5" is read as 4.5 and refused.
        // An empty scrap is accepted, an empty quantity is not.
        const auto refusal = CheckJobOrderDeposit(L(c.qty), L(c.scrap), c.date, Decimal(4), &entry);
        if (!c.message) {
            EXPECT_FALSE(refusal) << c.qty << " " << (refusal ? refusal->message.toStdString() : "");
            // The expected value is built with a point, since the typed text may use a decimal
            // comma.
            EXPECT_EQ(entry.quantity,
                      Decimal::fromString(L(c.qty).replace(QLatin1Char(','), QLatin1Char('.'))));
            continue;
        }
        ASSERT_TRUE(refusal) << c.qty << " " << c.scrap;
        EXPECT_EQ(refusal->message, L(c.message));
        EXPECT_EQ(refusal->field, c.field) << c.message;
    }
}

// The service refuses what the dialog refuses, with the same words, against the residual it
// reads under lock, and writes nothing.
TEST_F(JobOrderDepositTest, TheServiceRefusesWhatTheDialogRefuses) {
    LineScheduleSeed seed(*dm);
    const auto o = seed.example();
    seed.depositCausal();
    seed.customerOrder({{"A100", "4"}});
    // Leaves 3 of the 4 pieces. The 3.5 tried below would fit the ordered quantity, so it is
    // refused only if the service works from the current residual.
    ASSERT_TRUE(PostJobOrderDeposit(*dm, o.a, {Decimal(1), Decimal(0), mayDay(13)}).ok);
    const QStringList before = everything();
    const struct {
        const char* qty;
        const char* scrap;
        QDate date;
    } cases[] = {{"0", "0", mayDay(13)},
                 {"-5", "0", mayDay(13)},
                 {"3.5", "0", mayDay(13)},
                 {"1", "-1", mayDay(13)},
                 {"1", "0", QDate()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qty);
        const JobOrderDepositEntry entry{Decimal::fromString(L(c.qty)), Decimal::fromString(L(c.scrap)),
                                         c.date};
        // Supplies the expected wording, using the residual worked out by hand: 4 - 1 = 3.
        const auto refusal = CheckDepositValues(entry, Decimal(3));
        ASSERT_TRUE(refusal);
        const JobOrderDepositResult done = PostJobOrderDeposit(*dm, o.a, entry);
        EXPECT_FALSE(done.ok);
        EXPECT_EQ(done.errorText, refusal->message);
        EXPECT_EQ(everything(), before);
    }
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
