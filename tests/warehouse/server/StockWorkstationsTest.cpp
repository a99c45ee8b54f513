// Stock posted by several workstations at once on a Firebird server, each a process of its own:
// this test program run again with one of the DISABLED_ tests at the bottom.
#include "warehouse/StockPosting.h"

#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "app/util/Messages.h"

#include <QThread>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

constexpr int kStations = 4;
constexpr int kArticles = 5;
constexpr int kRounds = 50; // of adjustments, one by each workstation, over the articles in turn

QString article(int i) {
    return QStringLiteral("ART%1").arg(i, 2, 10, QLatin1Char('0'));
}

class StockWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        for (int i = 1; i <= kArticles; ++i)
            tdb->exec(QStringLiteral("INSERT INTO FART2 (CODART, DESCART) VALUES (?, 'ARTICOLO DI PROVA')"),
                      {article(i)});
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("stock"));
    }
    std::unique_ptr<test::ServerDatabase> server;

    qint64 count(const char* sql) {
        auto d = server->attach();
        return d->queryOne(d->readTransaction(), QString::fromLatin1(sql))->integer("N");
    }
    // Stock rows that are not the sum of their movements.
    qint64 stockNotTheSumOfItsMovements() {
        return count(
            "select count(*) as N from SALDIMAG S where S.SA_QTA_GIAC is distinct from (select "
            "sum(M.DM_QTA) from FMOVI M where M.DM_CODICE_ART = S.SA_CODICE_ART and M.DM_CODICE_MAG = "
            "S.SA_CODICE_MAG and M.DM_TIPOMAG = S.SA_TIPOMAG)");
    }
};

// Four workstations post the first movement of one article at once: the first one's is not
// committed yet when the other three look for the stock row. They wait for it, then add to it:
// one stock row, holding the sum of the movements.
TEST_F(StockWorkstations, FirstMovementsPostedAtOnceLeaveOneStockRow) {
    std::vector<std::unique_ptr<test::OtherWorkstation>> stations;
    for (int i = 0; i < kStations; ++i) {
        stations.push_back(std::make_unique<test::OtherWorkstation>("PostsAFirstMovement", server->path(),
                                                                    server->programFolder()));
        ASSERT_EQ(stations.back()->said(), "ready");
    }
    test::OtherWorkstation& first = *stations.front();
    first.tell("hold");
    ASSERT_EQ(first.said(), "posted");
    for (int i = 1; i < kStations; ++i) {
        stations[i]->tell("post");
        EXPECT_EQ(stations[i]->said(), "waiting"); // the row is the first one's until it commits
    }
    first.tell("commit");
    EXPECT_EQ(first.said(), "committed");
    for (int i = 1; i < kStations; ++i)
        stations[i]->tell("go on");
    for (int i = 1; i < kStations; ++i)
        EXPECT_EQ(stations[i]->said(), "posted");
    for (auto& s : stations)
        EXPECT_TRUE(s->endedWell());

    EXPECT_EQ(count("select count(*) as N from FMOVI"), kStations);
    EXPECT_EQ(count("select count(*) as N from SALDIMAG"), 1);
    EXPECT_EQ(stockNotTheSumOfItsMovements(), 0);
    EXPECT_EQ(count("select cast(SA_QTA_GIAC as integer) as N from SALDIMAG"), kStations * 4);
}

// Four workstations adjust the same articles at the same instants, round after round: none is
// refused for a counter or a stock row met at the same millisecond, and only the accepted
// adjustments take a transaction number.
TEST_F(StockWorkstations, AdjustmentsAtTheSameInstantAreAllTakenUnderNumbersOfTheirOwn) {
    std::vector<std::unique_ptr<test::OtherWorkstation>> stations;
    for (int i = 0; i < kStations; ++i) {
        stations.push_back(
            std::make_unique<test::OtherWorkstation>("Adjusts", server->path(), server->programFolder()));
        ASSERT_EQ(stations.back()->said(), "ready");
    }
    int accepted = 0;
    QStringList refused;
    for (int round = 1; round <= kRounds; ++round) {
        for (auto& s : stations)
            s->tell(QString::number(round));
        for (auto& s : stations) {
            const QString answer = s->said();
            ASSERT_FALSE(answer.isEmpty()) << "the workstation stopped";
            if (answer == "ok")
                ++accepted;
            else
                refused << answer;
        }
    }
    for (auto& s : stations)
        EXPECT_TRUE(s->endedWell());
    EXPECT_EQ(accepted, kStations * kRounds);
    EXPECT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
    EXPECT_EQ(count("select ND_PROGRESSIVO as N from FNUMDOC where ND_CODICE = 'XTR'"), accepted);
    EXPECT_EQ(count("select count(distinct DM_TRANSAZIONE) as N from FMOVI"), accepted);
    EXPECT_EQ(count("select count(*) as N from FMOVI"), accepted);
    EXPECT_EQ(count("select count(*) as N from SALDIMAG"), kArticles);
    EXPECT_EQ(stockNotTheSumOfItsMovements(), 0);
}

// ---- the other workstation ----

// Posts 4 of ART01 as a document line: "hold" keeps its transaction open until "commit";
// "post" says "waiting" at its first pause and waits for "go on".
TEST(StockWorkstation, DISABLED_PostsAFirstMovement) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    const int transNum = GetNextTransNum(dm);
    ASSERT_GT(transNum, 0);
    test::say("ready");
    const bool hold = test::heard() == "hold";
    if (hold) {
        ASSERT_EQ(dm.BeginDbTransaction(), QString());
    }
    const RetryPause pause = test::sayWaitingOnce();
    int counter = 1;
    const bool ok = PostStockMovement(dm, transNum, counter, "DDT", "D1", QDate(2026, 3, 10), 1, "MAG1",
                                      article(1), "IRP", Decimal(4), pause);
    test::say(ok ? QStringLiteral("posted") : Messages::lastText());
    if (hold) {
        ASSERT_EQ(test::heard(), "commit");
        ASSERT_EQ(dm.CommitDbTransaction(), QString());
        test::say("committed");
    }
}

// At each round the test names, adjusts an article of the round and says "ok" or the refusal;
// ends when the test closes the line.
TEST(StockWorkstation, DISABLED_Adjusts) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    test::say("ready");
    for (QString round = test::heard(); !round.isEmpty(); round = test::heard()) {
        const int i = round.toInt();
        const QString error =
            PostStockAdjustmentQty(dm, article(i % kArticles + 1), "MAG1", "I", Decimal(i % 7 + 1));
        test::say(error.isEmpty() ? QStringLiteral("ok") : error + " / " + Messages::lastText());
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
