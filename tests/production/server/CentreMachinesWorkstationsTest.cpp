// Two workstations number the machines of one work centre at once on a Firebird server, each a
// process of its own (this test program run again with the DISABLED_ test at the bottom): a
// number proposed to both is written by one only, and a machine being deleted on one cannot
// join a centre on the other.
#include "production/Machines.h"

#include "app/data/DataModule.h"
#include "app/db/TestServer.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class CentreMachinesWorkstations : public DbTest {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        for (const char* code : {"M01", "M02"})
            tdb->exec(QStringLiteral("insert into FMAKKINE (MK_CODICE, MK_DESCRI, MK_ATTIVO, MK_SHORT) "
                                     "values (?, 'PRESSA', 'S', ?)"),
                      {QLatin1String(code), QLatin1String(code)});
        server = std::make_unique<ServerDatabase>(*tdb, QStringLiteral("centremachines"));
        for (auto* station : {&first, &second}) {
            *station = std::make_unique<OtherWorkstation>("NumbersMachines", server->path(),
                                                          server->programFolder());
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

TEST_F(CentreMachinesWorkstations, ANumberProposedToBothIsWrittenOnce) {
    first->tell(QStringLiteral("propose"));
    EXPECT_EQ(first->said(), "proposed 1");
    second->tell(QStringLiteral("propose"));
    EXPECT_EQ(second->said(), "proposed 1");
    // The first writes 1 and holds its transaction: the second is refused at once.
    first->tell(QStringLiteral("begin"));
    ASSERT_EQ(first->said(), "begun");
    first->tell(QStringLiteral("insert 1 M01"));
    EXPECT_EQ(first->said(), "inserted");
    second->tell(QStringLiteral("insert 1 M02"));
    EXPECT_EQ(second->said(), QStringLiteral("refused ") + NumberInUseMessage);
    first->tell(QStringLiteral("commit"));
    EXPECT_EQ(first->said(), "committed");
    // Committed now: the second is told the number is taken, and the next one goes through.
    second->tell(QStringLiteral("insert 1 M02"));
    EXPECT_EQ(second->said(), QStringLiteral("refused ") + NumberTakenMessage);
    second->tell(QStringLiteral("insert 2 M02"));
    EXPECT_EQ(second->said(), "inserted");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    EXPECT_EQ(onServer("select MC_NUM_MAK || ' ' || trim(MC_MAK) from FCLMAK order by MC_NUM_MAK"),
              (QStringList{QStringLiteral("1 M01"), QStringLiteral("2 M02")}));
}

TEST_F(CentreMachinesWorkstations, AMachineBeingDeletedCannotJoinACentre) {
    first->tell(QStringLiteral("begin"));
    ASSERT_EQ(first->said(), "begun");
    first->tell(QStringLiteral("delete M02"));
    EXPECT_EQ(first->said(), "deleted");
    second->tell(QStringLiteral("insert 1 M02"));
    EXPECT_EQ(second->said(), QStringLiteral("refused ") + NumberInUseMessage);
    first->tell(QStringLiteral("commit"));
    EXPECT_EQ(first->said(), "committed");
    second->tell(QStringLiteral("insert 1 M02"));
    EXPECT_EQ(second->said(), "refused Mcchina per Centro lavoro NON ESISTENTE !");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    EXPECT_TRUE(onServer("select MC_MAK from FCLMAK").isEmpty());
    EXPECT_EQ(onServer("select MK_CODICE from FMAKKINE"), QStringList{QStringLiteral("M01")});
}

// ---- the other workstation ----

// Centre C01's machines: "propose" says the next number; "begin" and "commit" hold and end a
// transaction; "insert N MACHINE" and "delete MACHINE" say what came of them. Ends when the test
// closes the line.
TEST(CentreMachinesWorkstation, DISABLED_NumbersMachines) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    const QString centre = QStringLiteral("C01");
    say(QStringLiteral("ready"));
    for (QString line = heard(); !line.isEmpty(); line = heard()) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("propose")) {
            say(QStringLiteral("proposed %1").arg(NextMachineNumber(dm, centre)));
        } else if (w[0] == QLatin1String("begin")) {
            say(dm.BeginDbTransaction().isEmpty() ? QStringLiteral("begun") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("commit")) {
            say(dm.CommitDbTransaction().isEmpty() ? QStringLiteral("committed") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("insert")) {
            const QString error = InsertCentreMachine(dm, centre, w.value(1).toInt(), w.value(2));
            say(error.isEmpty() ? QStringLiteral("inserted") : QStringLiteral("refused ") + error);
        } else if (w[0] == QLatin1String("delete")) {
            const QString error = DeleteMachine(dm, w.value(1));
            say(error.isEmpty() ? QStringLiteral("deleted") : QStringLiteral("refused ") + error);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
