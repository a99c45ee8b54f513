// A call of the window's thread that goes on for seconds: the window waits with its event loop
// running, the waiting dialog offers "Interrompi", and what runs meanwhile cannot touch the
// database or delete the caller. An upgrade of the database says once that it may take minutes.
#include "app/data/DataModule.h"
#include "app/db/SchemaRunner.h"
#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"
#include "app/util/Messages.h"

#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// Minutes of work for the engine: every row of three copies of the system's field list joined.
const QString kLongCount = QStringLiteral(
    "select count(*) as N from RDB$FIELDS a cross join RDB$FIELDS b cross join RDB$FIELDS c cross join "
    "RDB$FIELDS d");

class DatabaseWaitTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(QStringLiteral("create table T_WAIT (ID integer not null primary key)"));
        DatabaseWaitDialog::install();
        DatabaseWaitDialog::setNoticeDelayMs(300);
    }
    void TearDown() override {
        DatabaseWaitDialog::setNoticeDelayMs(3000);
        DatabaseWaitDialog::uninstall();
        DataModuleTest::TearDown();
    }
    static void press(QWidget* dialog, const char* button) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
};

TEST_F(DatabaseWaitTest, InterruptStopsTheStatementAndRollsItsTransactionBack) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(dm->ExecSql(QStringLiteral("prova"), QStringLiteral("insert into T_WAIT (ID) values (1)")),
              QString());
    QString shown;
    test::ModalSteps<DatabaseWaitDialog> steps(
        {// Waiting once more brings the dialog back later.
         [&](DatabaseWaitDialog* d) { press(d, "waitButton"); },
         [&](DatabaseWaitDialog* d) {
             shown = d->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();
             press(d, "interruptButton");
         }},
        QStringLiteral("DatabaseWaitDialog"));
    QString error;
    EXPECT_FALSE(dm->SqlHasRows(QStringLiteral("conteggio"), kLongCount, error));
    EXPECT_EQ(steps.answered(), 2u);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Il database non ha ancora risposto")))
        << shown.toStdString();
    EXPECT_EQ(error, QStringLiteral("conteggio:Operazione interrotta dall'operatore: le modifiche non "
                                    "confermate sono state annullate."));
    // The whole transaction went with the statement, the row written before it too.
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(dm->ReadRows(QStringLiteral("select ID from T_WAIT")).empty());
    // The connection goes on.
    ASSERT_EQ(dm->ExecSql(QStringLiteral("prova"), QStringLiteral("insert into T_WAIT (ID) values (2)")),
              QString());
    EXPECT_EQ(dm->ReadRows(QStringLiteral("select ID from T_WAIT")).size(), 1u);
}

TEST_F(DatabaseWaitTest, WhileWaitingTheDatabaseIsRefusedAndDeletionsWait) {
    auto* caller = new QObject;
    QPointer<QObject> callerAlive(caller);
    QString refused;
    bool callerLivedThroughTheWait = false;
    // What runs in the window's loop during the wait: a timer that reads and deletes.
    QTimer::singleShot(150, [&] {
        try {
            (void)dm->ReadOne(QStringLiteral("select 1 as N from RDB$DATABASE"));
        } catch (const db::DbError& e) {
            refused = e.message();
        }
        caller->deleteLater();
    });
    test::ModalSteps<DatabaseWaitDialog> steps({[&](DatabaseWaitDialog* d) {
                                                   callerLivedThroughTheWait = !callerAlive.isNull();
                                                   press(d, "interruptButton");
                                               }},
                                               QStringLiteral("DatabaseWaitDialog"));
    QString error;
    EXPECT_FALSE(dm->SqlHasRows(QStringLiteral("conteggio"), kLongCount, error));
    EXPECT_EQ(steps.answered(), 1u);
    EXPECT_TRUE(error.contains(QStringLiteral("Operazione interrotta dall'operatore")))
        << error.toStdString();
    EXPECT_EQ(refused, QStringLiteral("Operazione non eseguita: il programma attende ancora la risposta del "
                                      "database a un'altra operazione. Riprovare tra poco."));
    EXPECT_TRUE(callerLivedThroughTheWait);
    ASSERT_FALSE(callerAlive.isNull()) << "deleted under the call that waited";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(callerAlive.isNull()) << "deleted after the wait";
    EXPECT_EQ(dm->ReadOne(QStringLiteral("select 1 as N from RDB$DATABASE"))->integer(QStringLiteral("N")),
              1);
}

// A schema folder whose one migration, the next after `from`, runs the engine in `loops` loops
// of `iterations` each and then adds a table.
QString upgradeSchema(const QTemporaryDir& dir, int from, int loops, long long iterations) {
    const QString schema = dir.path() + QStringLiteral("/schema");
    QDir().mkpath(schema + QStringLiteral("/tables"));
    QDir().mkpath(schema + QStringLiteral("/migrations"));
    QFile::copy(test::sourceSchemaDir() + QStringLiteral("/tables/SCHEMA_VERSION.sql"),
                schema + QStringLiteral("/tables/SCHEMA_VERSION.sql"));
    QFile f(schema + QStringLiteral("/migrations/%1_lungo.sql").arg(from + 1, 4, 10, QLatin1Char('0')));
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("SET TERM ^ ;\n");
    for (int i = 0; i < loops; ++i)
        f.write(
            QStringLiteral("EXECUTE BLOCK AS DECLARE i BIGINT = 0; BEGIN WHILE (i < %1) DO i = i + 1; END^\n")
                .arg(iterations)
                .toUtf8());
    f.write("SET TERM ; ^\n");
    f.write(QStringLiteral("CREATE TABLE T_UPGRADE_%1 (ID INTEGER);\n").arg(from + 1).toUtf8());
    return schema;
}

bool hasTable(const test::TestDatabase& tdb, int number) {
    return !tdb.query(QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = ?"),
                      {QStringLiteral("T_UPGRADE_%1").arg(number)})
                .empty();
}

// Opening a database made before a migration whose statements take seconds each: the operator is
// told once that the database is being upgraded and that it may take minutes, whether the
// opening runs on the window's thread or on a thread of its own (as the program's start does),
// rather than once for each long statement; "Interrompi" stops the upgrade, leaving the database
// as it was.
TEST_F(DatabaseWaitTest, AnUpgradeSaysOnceThatItMayTakeMinutes) {
    DatabaseWaitDialog::setNoticeDelayMs(100);
    struct Case {
        const char* what;
        bool ownThread;
        bool interrupt;
    };
    const Case cases[] = {
        {"window's thread, waited for", false, false},
        {"opening thread, waited for", true, false},
        {"window's thread, interrupted", false, true},
        {"opening thread, interrupted", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dm->DataModuleDestroy();
        const int from = db::SchemaRunner::schemaVersion(*tdb->attach());
        QTemporaryDir dir;
        // Seconds of work in each of two statements; an interrupted one would run for minutes.
        dm->setSchemaDir(
            upgradeSchema(dir, from, c.interrupt ? 1 : 2, c.interrupt ? 2000000000LL : 5000000LL));
        QStringList told;
        QString error;
        {
            test::ModalSteps<DatabaseWaitDialog> steps(
                std::vector<std::function<void(DatabaseWaitDialog*)>>(
                    2,
                    [&](DatabaseWaitDialog* d) {
                        told << d->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();
                        press(d, c.interrupt ? "interruptButton" : "waitButton");
                    }),
                QStringLiteral("DatabaseWaitDialog"));
            const auto open = [&] {
                try {
                    (void)dm->DB1();
                } catch (const db::DbError& e) {
                    error = e.message();
                }
            };
            if (c.ownThread) {
                std::atomic<bool> opened{false};
                std::thread opener([&] {
                    open();
                    opened = true;
                    QMetaObject::invokeMethod(
                        qApp, [] {}, Qt::QueuedConnection);
                });
                while (!opened)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                opener.join();
            } else {
                open();
            }
            // What the end of the upgrade tells the window's thread.
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(told.front().startsWith(
            QStringLiteral("Aggiornamento del database in corso: può richiedere alcuni minuti.")))
            << told.front().toStdString();
        if (c.interrupt) {
            EXPECT_TRUE(
                error.startsWith(QStringLiteral("Aggiornamento del database interrotto dall'operatore: la "
                                                "migrazione %1_lungo.sql è stata annullata")
                                     .arg(from + 1, 4, 10, QLatin1Char('0'))))
                << error.toStdString();
            EXPECT_EQ(db::SchemaRunner::schemaVersion(*tdb->attach()), from);
            EXPECT_FALSE(hasTable(*tdb, from + 1));
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(db::SchemaRunner::schemaVersion(*tdb->attach()), from + 1);
            EXPECT_TRUE(hasTable(*tdb, from + 1));
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
