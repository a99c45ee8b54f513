// The end of a desktop session (SIGTERM, SIGINT, SIGHUP) closes the program as its forced close
// does: the open transaction rolled back, both connections detached, exit code 0. The end the
// operator confirms does not wait for a printer either.
#include "app/data/DataModule.h"
#include "app/shell/TerminationSignals.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/PriceListTextOutput.h"

#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/PipePrinter.h"
#include "support/TestDatabase.h"
#include "support/WindowWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <optional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Sends a signal from outside, as a session manager does: the event loop is waiting when it comes.
void sendSignal(qint64 pid, const char* name) {
    QProcess::startDetached(QStringLiteral("/bin/kill"),
                            {QStringLiteral("-") + QString::fromLatin1(name), QString::number(pid)});
}

class SessionEnd : public DataModuleTest {};

TEST_F(SessionEnd, SignalRollsBackTheOpenTransactionAndDetaches) {
    tdb->exec(QStringLiteral("create table T_WORK (ID integer)"));
    MainWindow w;
    w.show();
    QCoreApplication::processEvents();
    w.FinishStartUp();
    TerminationSignals termination;
    ASSERT_TRUE(termination.install());
    QObject::connect(&termination, &TerminationSignals::received, &w, &MainWindow::endSession);

    dm->IBDB1();
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    dm->DB1().execute(*dm->transaction(), QStringLiteral("insert into T_WORK values (1)"));
    QTimer::singleShot(0, [] { sendSignal(QCoreApplication::applicationPid(), "TERM"); });
    // The program's own loop: the signal ends it with 0 (a minute's watchdog ends it with 1).
    // Closing the last window would also post a request to quit, left over for later tests.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(60000);
    const int exitCode = QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(dm->isDB1Connected());
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(tdb->query(QStringLiteral("select * from T_WORK")).empty());
}

// The operator ends the program ("Fine lavoro. Conferma ?" answered yes) while a print waits for a
// printer that takes nothing: the wait stops there, the program's loop ends with 0 and the
// database is closed, and the printer gets nothing though it reads again right after the close.
TEST_F(SessionEnd, ClosingTheWindowWhileAPrintWaitsEndsTheProgramAndPrintsNothingMore) {
    const ProgramSettings saved = Settings();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PipePrinter device(dir.filePath(QStringLiteral("lp0")), PipePrinter::Kind::NobodyReads);
    Settings().PrinterAnswerTimeout = 3600;
    MainWindow w;
    w.show();
    QCoreApplication::processEvents();
    w.FinishStartUp();
    Messages::clear();
    WindowWaits waits(300);
    ModalSteps<DatabaseWaitDialog> steps(
        {[&](DatabaseWaitDialog* d) {
            Messages::setNextAnswer(Messages::Answer::Yes);
            w.close();
            // The wait stops without an answer of its own.
            EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, kPatienceMs));
            device.startReading();
        }},
        QStringLiteral("OutsideWaitDialog"));
    std::optional<QString> failure;
    QTimer::singleShot(
        0, [&] { failure = SendRawToPrinter(device.path(), QByteArray("^XA^FDPERNO D.8^FS^XZ\r\n")); });
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(kPatienceMs);
    const int exitCode = QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    Settings() = saved;
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(steps.answered(), 1u);
    EXPECT_EQ(Messages::shownTexts().value(0), QStringLiteral("Fine lavoro. Conferma ?"));
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(*failure, QString());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(dm->isDB1Connected());
    EXPECT_EQ(device.received(), QByteArray());
}

// Whether our handlers, not the embedded engine's, are in: the engine catches SIGINT and SIGTERM
// only, the program SIGHUP as well.
bool handlersInstalled(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        bool ok = false;
        const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (caught & (1ull << (SIGHUP - 1)));
    }
    return false;
}

// The program itself on a program folder of its own, ended by each signal.
TEST(SessionEndProgram, EachSignalEndsTheProgramWithZero) {
    const QString built =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../quarvo"));
    if (!QFileInfo(built).isExecutable()) GTEST_SKIP() << "program not built";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
        QDir(folder.path()).mkpath(QString::fromLatin1(sub));
    // A copy: the program's folder is the one it runs from.
    const QString program = folder.filePath(QStringLiteral("quarvo"));
    ASSERT_TRUE(QFile::copy(built, program));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    for (const char* signal : {"TERM", "INT", "HUP"}) {
        QTemporaryDir lockDir;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, {});
        ASSERT_TRUE(p.waitForStarted(test::kPatienceMs)) << signal;
        ASSERT_TRUE(QTest::qWaitFor([&] { return handlersInstalled(p.processId()); }, test::kPatienceMs))
            << signal;
        QTest::qWait(300); // the window at work
        sendSignal(p.processId(), signal);
        const bool ended = p.waitForFinished(test::kPatienceMs);
        if (!ended) p.kill(), p.waitForFinished();
        EXPECT_TRUE(ended) << signal;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(p.exitCode(), 0) << signal;
    }
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("IBDB/ODRESTA.GDB"))));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
