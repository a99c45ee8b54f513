// A call of the window's thread that goes on for seconds: the window waits with its event loop
// running, the waiting dialog offers "Interrompi", and what runs meanwhile cannot touch the
// database or delete the caller.
#include "app/data/DataModule.h"
#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"
#include "app/util/Messages.h"

#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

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

} // namespace QUARVO_TEST_FILE
} // namespace
