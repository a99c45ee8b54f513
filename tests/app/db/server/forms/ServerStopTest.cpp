// A database server that stops answering in the middle of a call: the window waits alive, says
// so, gives the call up at the time limit with its message, loses nothing half-written and can
// be closed. The test runs a server of its own (scripts/firebird-server.sh), which it stops.
#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "app/db/server/forms/OwnServer.h"
#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <optional>

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// Seconds of work for the server, then a row: the server is stopped while it runs.
const QString kSlowInsert =
    QStringLiteral("execute block as declare i integer = 0; begin while (i < 10000000) do i = i + 1; "
                   "insert into T_STOP (ID) values (12); end");

class ServerStopTest : public test::DbTest {
protected:
    void TearDown() override {
        DatabaseWaitDialog::uninstall();
        DbTest::TearDown();
    }
};

TEST_F(ServerStopTest, ServerThatStopsAnsweringIsGivenUpAndTheProgramGoesOn) {
    test::OwnServer server;
    if (const QString why = server.unavailable(); !why.isEmpty())
        GTEST_SKIP() << "cannot start a server of its own: " << why.toStdString();
    ASSERT_EQ(server.start(), QString());
    tdb->exec(QStringLiteral("create table T_STOP (ID integer not null primary key)"));
    test::ServerDatabase database(*tdb, QStringLiteral("stop"));

    // Without a window (a service, a tool) the call is given up at the time limit all the same.
    {
        db::ConnectionParams p = database.params();
        p.answerTimeout = 5;
        db::Database d;
        d.attach(p);
        auto tx = d.begin();
        d.execute(*tx, QStringLiteral("insert into T_STOP (ID) values (1)"));
        ASSERT_TRUE(server.pause());
        try {
            d.execute(*tx, QStringLiteral("insert into T_STOP (ID) values (2)"));
            ADD_FAILURE() << "the server does not answer";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(
                e.message().startsWith(QStringLiteral("Il server del database non risponde da 5 secondi")))
                << e.message().toStdString();
            EXPECT_TRUE(e.isConnectionLost());
        }
        EXPECT_FALSE(tx->isActive());
        EXPECT_TRUE(d.isDead());
        ASSERT_TRUE(server.resume());
        // The next transaction attaches again and finds nothing of the lost one.
        auto again = d.begin(true);
        EXPECT_TRUE(d.query(*again, QStringLiteral("select ID from T_STOP")).empty());
    }

    // The program's window.
    const QString folder = database.programFolder();
    {
        QFile ini(folder + QStringLiteral("qquarvo.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("DBANSWERTIMEOUT=5\r\n");
    }
    Messages::clear();
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(folder + QStringLiteral("quarvo"), {}));
    ASSERT_EQ(Settings().DbAnswerTimeout, 5);
    MainWindow w;
    w.show();
    QCoreApplication::processEvents();
    w.FinishStartUp();
    QCoreApplication::processEvents();
    DatabaseWaitDialog::install();

    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    ASSERT_EQ(dm.ExecSql(QStringLiteral("prova"), QStringLiteral("insert into T_STOP (ID) values (11)")),
              QString());
    QString waiting;
    // The dialog comes after a few seconds, and again while the operator keeps waiting.
    test::ModalSteps<DatabaseWaitDialog> steps(
        std::vector<std::function<void(DatabaseWaitDialog*)>>(
            3,
            [&](DatabaseWaitDialog* d) {
                if (waiting.isEmpty())
                    waiting = d->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("waitButton")), Qt::LeftButton);
            }),
        QStringLiteral("DatabaseWaitDialog"));
    // Stopped while the call runs on it.
    bool paused = false;
    QTimer::singleShot(150, [&] { paused = server.pause(); });
    const QString error = dm.ExecSql(QStringLiteral("prova"), kSlowInsert);
    ASSERT_TRUE(paused);
    EXPECT_GE(steps.answered(), 1u);
    EXPECT_TRUE(waiting.startsWith(QStringLiteral("Il database non ha ancora risposto")))
        << waiting.toStdString();
    EXPECT_TRUE(waiting.contains(QStringLiteral("Se il server non risponde entro 5 secondi")))
        << waiting.toStdString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("prova:Il server del database non risponde da 5 secondi: "
                                                "l'operazione è stata annullata")))
        << error.toStdString();
    EXPECT_FALSE(dm.InTransaction());
    (void)dm.RollbackDbTransaction();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("transactionLabel"))->text(),
              QStringLiteral("Transazione Chiusa"));

    // Running again, the server has nothing of the transaction; the program attaches again.
    ASSERT_TRUE(server.resume());
    EXPECT_TRUE(dm.ReadRows(QStringLiteral("select ID from T_STOP")).empty());
    auto other = database.attach();
    EXPECT_TRUE(other->query(other->readTransaction(), QStringLiteral("select ID from T_STOP")).empty());
    other.reset();

    w.forceClose();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(dm.isDB1Connected());
}

} // namespace QUARVO_TEST_FILE
} // namespace
