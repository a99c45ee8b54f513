// Workstations that meet on a Firebird server, each a process of its own: this test program run
// again with one of the DISABLED_ tests at the bottom, which play the other workstation.
#include "app/data/DataModule.h"
#include "app/data/Numbering.h"
#include "app/db/TestServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <random>
#include <set>
#include <string>

using namespace quarvo;
using namespace quarvo::db;

namespace {

constexpr int kDraws = 40;

// The other workstation, seen from the test.
class OtherWorkstation {
public:
    OtherWorkstation(const QString& role, const QString& path, const QString& programFolder = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUARVO_WS_PATH", path);
        env.insert("QUARVO_WS_PROGRAM", programFolder);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(),
                       {"--gtest_also_run_disabled_tests", "--gtest_filter=Workstation.DISABLED_" + role});
    }
    ~OtherWorkstation() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // The next thing it says; empty when it ended or kept silent for a minute.
    QString said() {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith("WS ")) return line.mid(3);
            }
            if (clock.elapsed() > 60000 || process_.state() == QProcess::NotRunning) return QString();
            process_.waitForReadyRead(100);
        }
    }
    void tell(const QString& line) { process_.write((line + "\n").toUtf8()); }
    bool endedWell() {
        process_.closeWriteChannel();
        return process_.waitForFinished(60000) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }

private:
    QProcess process_;
};

class Workstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        tdb->exec("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                  "values ('XWS', 'XWS', 0, 0)");
        tdb->exec("create table T_WS (ID integer not null primary key)");
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("workstations"));
    }
    // A program folder whose configuration names the server database.
    QString programFolder() {
        folders.push_back(std::make_unique<QTemporaryDir>());
        const QString f = folders.back()->path() + QLatin1Char('/');
        for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
            QDir(f).mkpath(sub);
        QFile ini(f + "qquarvo.ini");
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("SERVERPATH=%1\r\nPASSWORD=%2\r\n")
                      .arg(server->path(), qEnvironmentVariable("QUARVO_TEST_SERVER_PASSWORD"))
                      .toUtf8());
        return f;
    }
    std::unique_ptr<test::ServerDatabase> server;
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
};

TEST_F(Workstations, NumbersDrawnAtTheSameTimeAreNeverTheSame) {
    OtherWorkstation a("Draws", server->path(), programFolder());
    OtherWorkstation b("Draws", server->path(), programFolder());
    ASSERT_EQ(a.said(), "ready");
    ASSERT_EQ(b.said(), "ready");
    a.tell("go");
    b.tell("go");
    std::vector<QString> drawn;
    int refused = 0;
    for (OtherWorkstation* w : {&a, &b}) {
        int own = 0;
        for (QString n = w->said(); n != "end"; n = w->said()) {
            ASSERT_FALSE(n.isEmpty()) << "the workstation stopped";
            if (n == "-")
                ++refused; // busy six times in a row: refused with its message, never a number
            else
                drawn.push_back(n), ++own;
        }
        EXPECT_GT(own, 0);
        EXPECT_TRUE(w->endedWell());
    }
    EXPECT_EQ(static_cast<int>(drawn.size()) + refused, 2 * kDraws);
    const std::set<QString> unique(drawn.begin(), drawn.end());
    EXPECT_EQ(unique.size(), drawn.size());
    // Every number given is counted, none twice, none lost.
    auto d = server->attach();
    EXPECT_EQ(d->queryOne(d->readTransaction(), "select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'XWS'")
                  ->integer("ND_PROGRESSIVO"),
              static_cast<qint64>(drawn.size()));
}

TEST_F(Workstations, RowHeldByTheOtherIsReportedAtOnce) {
    OtherWorkstation other("HoldsTheCounter", server->path());
    ASSERT_EQ(other.said(), "held");
    auto d = server->attach();
    auto t = d->begin();
    QElapsedTimer clock;
    clock.start();
    try {
        d->execute(*t, "update FNUMDOC set ND_PROGRESSIVO = ND_PROGRESSIVO + 1 where ND_CODICE = ?", {"XWS"});
        FAIL() << "the row is held by the other workstation";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith("Dati della tabella FNUMDOC in uso da un'altra postazione"))
            << e.message().toStdString();
    }
    // No wait for the other transaction to end.
    EXPECT_LT(clock.elapsed(), 5000);
    other.tell("release");
    EXPECT_EQ(other.said(), "released");
    EXPECT_EQ(
        d->execute(*t, "update FNUMDOC set ND_PROGRESSIVO = ND_PROGRESSIVO + 1 where ND_CODICE = ?", {"XWS"}),
        1);
    t->commit();
    EXPECT_TRUE(other.endedWell());
}

TEST_F(Workstations, ConnectionKilledMidTransactionLosesItsWorkAndComesBack) {
    OtherWorkstation other("LosesItsConnection", server->path());
    const QString attachment = other.said();
    ASSERT_TRUE(attachment.startsWith("attachment ")) << attachment.toStdString();
    auto d = server->attach();
    auto t = d->begin();
    d->execute(*t, "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = ?",
               {attachment.section(' ', 1).toLongLong()});
    t->commit();
    other.tell("go");
    EXPECT_EQ(other.said(), "commit failed, connection lost: 1, still active: 0");
    EXPECT_EQ(other.said(), "attached again and committed");
    EXPECT_TRUE(other.endedWell());
    const auto rows = d->query(d->readTransaction(), "select ID from T_WS");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer("ID"), 2);
}

// ---- the other workstation ----

void say(const QString& text) {
    std::printf("WS %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

QString heard() {
    std::string line;
    std::getline(std::cin, line);
    return QString::fromStdString(line).trimmed();
}

std::unique_ptr<Database> attachToServer() {
    ConnectionParams p;
    p.path = qEnvironmentVariable("QUARVO_WS_PATH");
    p.password = qEnvironmentVariable("QUARVO_TEST_SERVER_PASSWORD");
    auto d = std::make_unique<Database>();
    d->attach(p);
    return d;
}

TEST(Workstation, DISABLED_Draws) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    say("ready");
    ASSERT_EQ(heard(), "go");
    std::mt19937 random(static_cast<unsigned>(QCoreApplication::applicationPid()));
    const RetryPause pause = [&](int) { QThread::msleep(5 + random() % 20); };
    for (int i = 0; i < kDraws; ++i)
        say(NextDocumentNumber(dm, "XWS", pause).value_or("-"));
    say("end");
}

TEST(Workstation, DISABLED_HoldsTheCounter) {
    auto d = attachToServer();
    auto t = d->begin();
    d->execute(*t, "update FNUMDOC set ND_PROGRESSIVO = ND_PROGRESSIVO + 1 where ND_CODICE = 'XWS'");
    say("held");
    ASSERT_EQ(heard(), "release");
    t->rollback();
    say("released");
}

TEST(Workstation, DISABLED_LosesItsConnection) {
    auto d = attachToServer();
    auto t = d->begin();
    d->execute(*t, "insert into T_WS values (?)", {1});
    say("attachment " + d->queryOne(*t, "select CURRENT_CONNECTION as ID from RDB$DATABASE")->text("ID"));
    ASSERT_EQ(heard(), "go");
    try {
        t->commit();
        say("committed");
    } catch (const DbError& e) {
        say(QStringLiteral("commit failed, connection lost: %1, still active: %2")
                .arg(e.isConnectionLost())
                .arg(t->isActive()));
    }
    try {
        auto again = d->begin();
        d->execute(*again, "insert into T_WS values (?)", {2});
        again->commit();
        say("attached again and committed");
    } catch (const DbError& e) {
        say("failed again: " + e.message());
    }
}

} // namespace
