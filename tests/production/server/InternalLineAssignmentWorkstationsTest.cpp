// Two workstations give the requests of article B200, waiting on "LI-DEFAULT", an internal line
// at once on a Firebird server, each a process of its own (this test program run again with the
// DISABLED_ test at the bottom): while the first holds its assignment the second is refused, and
// once the first has committed the second finds nothing left to move and writes nothing.
#include "production/LineSchedule.h"
#include "production/LineScheduleSeed.h"

#include "app/data/DataModule.h"
#include "app/db/TestServer.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class InternalLineAssignmentWorkstations : public DbTest {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        server = std::make_unique<ServerDatabase>(*tdb, QStringLiteral("lineassignment"));
        for (auto* station : {&first, &second}) {
            *station = std::make_unique<OtherWorkstation>("AssignsInternalLines", server->path(),
                                                          server->programFolder());
            ASSERT_EQ((*station)->said(), "ready");
        }
        first->tell(QStringLiteral("seed"));
        ASSERT_EQ(first->said(), "seeded");
    }
    QStringList onServer(const char* sql) {
        auto d = server->attach();
        QStringList out;
        for (const db::Row& r : d->query(d->readTransaction(), QLatin1String(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }

    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<OtherWorkstation> first, second;
};

TEST_F(InternalLineAssignmentWorkstations, TheRequestsGoToTheLineOfTheFirstAssignmentOnly) {
    first->tell(QStringLiteral("begin"));
    ASSERT_EQ(first->said(), "begun");
    first->tell(QStringLiteral("assign B200 LI2"));
    EXPECT_EQ(first->said(), "assigned");
    // The rows the first is moving are locked: the second is refused at once.
    second->tell(QStringLiteral("assign B200 LI3"));
    EXPECT_TRUE(second->said().startsWith(QStringLiteral("refused Errore assegnazione linea interna:")));
    first->tell(QStringLiteral("commit"));
    EXPECT_EQ(first->said(), "committed");
    // Read again under its own write, nothing waits any more.
    second->tell(QStringLiteral("assign B200 LI3"));
    EXPECT_EQ(second->said(), "refused Le richieste degli articoli scelti hanno gia' una linea interna.");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    EXPECT_EQ(onServer("select PS_LINEA from FSPRODUZ where PS_CODART = 'B200' order by PS_ID"),
              (QStringList{QStringLiteral("LI2"), QStringLiteral("LI2")}));
}

// ---- the other workstation ----

// "seed" makes the example schedule with lines LI2 and LI3; "begin" and "commit" hold and end a
// transaction; "assign ARTICLE LINE" says what came of it. Ends when the test closes the line.
TEST(InternalLineAssignmentWorkstation, DISABLED_AssignsInternalLines) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    say(QStringLiteral("ready"));
    for (QString line = heard(); !line.isEmpty(); line = heard()) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("seed")) {
            LineScheduleSeed seed(dm);
            seed.example();
            seed.line("LI3", "VERNICIATURA", "LI");
            say(HasDefaultLineOrders(dm) ? QStringLiteral("seeded") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("begin")) {
            say(dm.BeginDbTransaction().isEmpty() ? QStringLiteral("begun") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("commit")) {
            say(dm.CommitDbTransaction().isEmpty() ? QStringLiteral("committed") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("assign")) {
            const ScheduleCall done = AssignInternalLine(dm, {w.value(1)}, w.value(2));
            say(done.ok ? QStringLiteral("assigned")
                        : QStringLiteral("refused ") + done.errorText.simplified());
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
