// Labels queued and internal barcode numbers taken by several workstations at once on a
// Firebird server, each a process of its own: this test program run again with the DISABLED_
// test at the bottom.
#include "app/data/BarcodeServices.h"
#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "app/util/Messages.h"
#include "warehouse/LabelQueue.h"

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

constexpr int kStations = 4;
constexpr int kRounds = 25;

class LabelWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        tdb->exec("INSERT INTO FART2 (CODART, DESCART) VALUES ('A100', 'ARTICOLO DI PROVA')");
        // A number typed by hand before: the workstations go on after it.
        tdb->exec("INSERT INTO FBARCODES (BC_CODART, BC_INTERNO) VALUES ('A100', '000041')");
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("labels"));
    }
    std::unique_ptr<test::ServerDatabase> server;

    qint64 count(const char* sql) {
        auto d = server->attach();
        return d->queryOne(d->readTransaction(), QString::fromLatin1(sql))->integer("N");
    }
};

// Every round, each workstation queues a label of A100 at the same instant as the others and
// takes the next internal barcode number: none is refused, and no number is given twice.
TEST_F(LabelWorkstations, RowsOfOneInstantAndBarcodeNumbersAreNeverShared) {
    std::vector<std::unique_ptr<test::OtherWorkstation>> stations;
    for (int i = 0; i < kStations; ++i) {
        stations.push_back(std::make_unique<test::OtherWorkstation>("QueuesAndNumbers", server->path(),
                                                                    server->programFolder()));
        ASSERT_EQ(stations.back()->said(), "ready");
    }
    QStringList numbers;
    QStringList refused;
    for (int round = 1; round <= kRounds; ++round) {
        for (auto& s : stations)
            s->tell(QString::number(round));
        for (auto& s : stations) {
            const QString answer = s->said();
            ASSERT_FALSE(answer.isEmpty()) << "the workstation stopped";
            if (answer.startsWith("ok "))
                numbers << answer.mid(3);
            else
                refused << answer;
        }
    }
    for (auto& s : stations)
        EXPECT_TRUE(s->endedWell());
    EXPECT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
    EXPECT_EQ(count("select count(*) as N from FLAB1"), kStations * kRounds);
    EXPECT_EQ(count("select count(distinct PROG1) as N from FLAB1"), kRounds);
    ASSERT_EQ(numbers.size(), kStations * kRounds);
    numbers.sort();
    numbers.removeDuplicates();
    EXPECT_EQ(numbers.size(), kStations * kRounds);
    EXPECT_GT(numbers.front(), QStringLiteral("000041"));
}

// ---- the other workstation ----

// At each round the test names, queues one label of A100 at that round's instant and takes an
// internal barcode number; says "ok " and the number, or the refusal. Ends when the line closes.
TEST(LabelWorkstation, DISABLED_QueuesAndNumbers) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    test::say("ready");
    for (QString round = test::heard(); !round.isEmpty(); round = test::heard()) {
        const QDateTime at(QDate(2026, 12, 15), QTime(10, 0).addSecs(round.toInt()));
        const QString error = AddToQueue(dm, QStringLiteral("A100"), 1, at).error;
        const QString number = GetMAxBarcodeInt(dm);
        if (!error.isEmpty() || number.startsWith('-'))
            test::say(error + " / " + number + " / " + Messages::lastText());
        else
            test::say("ok " + number);
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
