// Two workstations add a phase to one article's work cycle at once on a Firebird server, each a
// process of its own (this test program run again with the DISABLED_ test at the bottom): the
// phase number proposed to both is written by one only, with its worked article, and the other
// gets the next number.
#include "production/WorkCycles.h"

#include "app/data/DataModule.h"
#include "app/db/TestServer.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class WorkPhasesWorkstations : public DbTest {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        tdb->exec(QStringLiteral("insert into FMAKKINE (MK_CODICE, MK_DESCRI, MK_ATTIVO, MK_SHORT) values "
                                 "('M01', 'TORNIO', 'S', 'M01')"));
        tdb->exec(
            QStringLiteral("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (50, 'TORN', 'TORNITURA')"));
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('A100', 'ALBERO 100')"));
        server = std::make_unique<ServerDatabase>(*tdb, QStringLiteral("workphases"));
        for (auto* station : {&first, &second}) {
            *station =
                std::make_unique<OtherWorkstation>("AddsPhases", server->path(), server->programFolder());
            ASSERT_EQ((*station)->said(), "ready");
        }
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

TEST_F(WorkPhasesWorkstations, APhaseNumberProposedToBothIsWrittenOnce) {
    first->tell(QStringLiteral("propose"));
    EXPECT_EQ(first->said(), "proposed 1");
    second->tell(QStringLiteral("propose"));
    EXPECT_EQ(second->said(), "proposed 1");
    // The first writes phase 1 and its worked article and holds its transaction: the second is
    // refused at once, nothing of its worked article written.
    first->tell(QStringLiteral("begin"));
    ASSERT_EQ(first->said(), "begun");
    first->tell(QStringLiteral("insert 1 A100M011"));
    EXPECT_EQ(first->said(), "inserted");
    second->tell(QStringLiteral("insert 1 A100M01X"));
    EXPECT_EQ(second->said(), QStringLiteral("refused ") + PhaseInUseMessage);
    first->tell(QStringLiteral("commit"));
    EXPECT_EQ(first->said(), "committed");
    // Committed now: the number is taken, and the next one goes through.
    second->tell(QStringLiteral("insert 1 A100M01X"));
    EXPECT_EQ(second->said(), QStringLiteral("refused ") + PhaseNumberTakenMessage);
    second->tell(QStringLiteral("propose"));
    EXPECT_EQ(second->said(), "proposed 2");
    second->tell(QStringLiteral("insert 2 A100M012"));
    EXPECT_EQ(second->said(), "inserted");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    EXPECT_EQ(onServer("select FC_FASE || ' ' || trim(FC_ART_LAV) from FCICLIXART order by FC_FASE"),
              (QStringList{QStringLiteral("1 A100M011"), QStringLiteral("2 A100M012")}));
    EXPECT_EQ(onServer("select CODART from FART2 where CODART starting with 'A100M' order by CODART"),
              (QStringList{QStringLiteral("A100M011"), QStringLiteral("A100M012")}));
}

// ---- the other workstation ----

// Article A100's phases: "propose" says the next number; "begin" and "commit" hold and end a
// transaction; "insert N WORKED" writes phase N on M01 creating its worked article and says what
// came of it. Ends when the test closes the line.
TEST(WorkPhasesWorkstation, DISABLED_AddsPhases) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    const QString article = QStringLiteral("A100");
    say(QStringLiteral("ready"));
    for (QString line = heard(); !line.isEmpty(); line = heard()) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("propose")) {
            say(QStringLiteral("proposed %1").arg(NextPhaseNumber(dm, article)));
        } else if (w[0] == QLatin1String("begin")) {
            say(dm.BeginDbTransaction().isEmpty() ? QStringLiteral("begun") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("commit")) {
            say(dm.CommitDbTransaction().isEmpty() ? QStringLiteral("committed") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("insert")) {
            WorkPhase p;
            p.FC_CODART = article;
            p.FC_FASE = w.value(1).toInt();
            p.FC_CODICE = QStringLiteral("TORN");
            p.FC_DESCRI = QStringLiteral("TORNITURA");
            p.FC_MAK = QStringLiteral("M01");
            p.FC_ART_LAV = w.value(2);
            const QString error = SavePhase(dm, p, true, true, QStringLiteral("ALBERO 100 (TORNITURA )"));
            say(error.isEmpty() ? QStringLiteral("inserted") : QStringLiteral("refused ") + error);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
