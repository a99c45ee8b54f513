// The end of the desktop session (SIGTERM) while the database server is frozen: the program ends
// with 0 without waiting for the server, whose answer limit here is an hour; the main connection
// with its open transaction, the second connection and the article picker's reader are let go,
// and the server keeps nothing of the transaction. The test runs a server of its own, which it
// stops (SIGSTOP).
#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "app/db/server/forms/OwnServer.h"
#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"
#include "app/shell/TerminationSignals.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "articles/forms/ArticlePicker.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class FrozenServerSessionEnd : public test::DbTest {
protected:
    void TearDown() override {
        DatabaseWaitDialog::uninstall();
        ArticlePicker::ForgetPosition();
        DbTest::TearDown();
    }
};

TEST_F(FrozenServerSessionEnd, TheEndOfTheSessionDoesNotWaitForTheServer) {
    test::OwnServer server(3);
    if (const QString why = server.unavailable(); !why.isEmpty())
        GTEST_SKIP() << "cannot start a server of its own: " << why.toStdString();
    ASSERT_EQ(server.start(), QString());
    tdb->exec(QStringLiteral("create table T_END (ID integer)"));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values "
                             "('A001', 'VITE INOX', 'A', 'C')"));
    test::ServerDatabase database(*tdb, QStringLiteral("end"));
    const QString folder = database.programFolder();
    {
        QFile ini(folder + QStringLiteral("qquarvo.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("DBANSWERTIMEOUT=3600\r\n");
    }
    Messages::clear();
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(folder + QStringLiteral("quarvo"), {}));
    MainWindow w;
    w.show();
    QCoreApplication::processEvents();
    w.FinishStartUp();
    QCoreApplication::processEvents();
    DatabaseWaitDialog::install();
    TerminationSignals termination;
    ASSERT_TRUE(termination.install());
    QObject::connect(&termination, &TerminationSignals::received, &w, &MainWindow::endSession);

    // The picker has been used: its reader keeps a connection of its own.
    test::whenModal<ArticlePicker>([](ArticlePicker* p) {
        ASSERT_TRUE(QTest::qWaitFor([p] { return !p->searching(); }, test::kPatienceMs));
        QTest::mouseClick(test::part<QPushButton>(p, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(ArticlePicker::SelectArticolo(&w));
    // Work under way on the main connection.
    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    ASSERT_EQ(dm.ExecSql(QStringLiteral("prova"), QStringLiteral("insert into T_END (ID) values (1)")),
              QString());

    ASSERT_TRUE(server.pause());
    QTimer::singleShot(0, [] {
        QProcess::startDetached(
            QStringLiteral("/bin/kill"),
            {QStringLiteral("-TERM"), QString::number(QCoreApplication::applicationPid())});
    });
    // Were the end to wait for the server, patience would run out first: the server runs again
    // and the end comes.
    bool waited = false;
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, [&server, &waited] {
        waited = true;
        server.resume();
    });
    patience.start(test::kPatienceMs);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const int exitCode = QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    patience.stop();
    EXPECT_FALSE(waited) << "the end waited for the server";
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(dm.isDB1Connected());

    ASSERT_TRUE(server.resume());
    auto other = database.attach();
    EXPECT_TRUE(other->query(other->readTransaction(), QStringLiteral("select ID from T_END")).empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
