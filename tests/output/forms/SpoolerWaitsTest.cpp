// The print spooler's commands as a site sets them up (a script around lp as the raw queue
// command), waited for with the window alive: a command given up ends with everything it started,
// and a label the queue has already taken is told as printed, once, whatever becomes of the wait
// that follows.
#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextOutput.h"
#include "articles/PriceListTextOutput.h"

#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/TestSpooler.h"
#include "support/TestValues.h"
#include "support/WindowWaits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// A process as /proc shows it: zombies too, which keep their name.
struct SeenProcess {
    qint64 pid = 0;
    qint64 parent = 0;
    char state = '?';
};

std::vector<SeenProcess> processesNamed(const QByteArray& name) {
    std::vector<SeenProcess> seen;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...".
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open || line.mid(open + 1, close - open - 1) != name) continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() < 2) continue;
        seen.push_back({line.left(open).trimmed().toLongLong(), rest.at(1).toLongLong(), rest.at(0).at(0)});
    }
    return seen;
}

// Something of these scripts still runs, or lies unreaped by this process.
bool anyLeft(const std::vector<QByteArray>& names) {
    for (const QByteArray& name : names)
        for (const SeenProcess& p : processesNamed(name))
            if (p.state != 'Z' || p.parent == ::getpid()) return true;
    return false;
}

// The process `pid` runs (a zombie does not).
bool runs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

// The process `pid` runs and has not been killed: no SIGKILL waits for it, nor is it on its way
// out (a process is killed some time after the signal is sent, when it next runs).
bool runsUnkilled(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!stat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly)) return false;
    // "pid (name) state ppid pgrp session tty tpgid flags ...".
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr qulonglong exiting = 0x4; // PF_EXITING
    if (fields.size() < 7 || fields.at(0) == "Z" || fields.at(0) == "X" ||
        (fields.at(6).toULongLong() & exiting))
        return false;
    for (const QByteArray& entry : status.readAll().split('\n'))
        if (entry.startsWith("SigPnd:") || entry.startsWith("ShdPnd:"))
            if (entry.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGKILL - 1))) return false;
    return true;
}

// What a faulty run left running is ended, so that it does not outlive the test.
void endLeftovers(const std::vector<QByteArray>& names) {
    for (const QByteArray& name : names)
        for (const SeenProcess& p : processesNamed(name))
            if (p.state != 'Z') ::kill(static_cast<pid_t>(p.pid), SIGKILL);
}

// The directory of the test's own commands comes first in PATH while this lives: its "lpstat" is
// the one the program finds.
class CommandsFirst {
public:
    explicit CommandsFirst(const QString& dir) : saved_(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(dir) + ':' + saved_);
    }
    ~CommandsFirst() { qputenv("PATH", saved_); }
    CommandsFirst(const CommandsFirst&) = delete;
    CommandsFirst& operator=(const CommandsFirst&) = delete;

private:
    QByteArray saved_;
};

class SpoolerWaits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = Settings();
        Messages::clear();
    }
    void TearDown() override {
        Settings() = saved;
        Messages::clear();
    }

    // An executable script `name` in the test's folder; "DIR" in `body` stands for the folder.
    QString script(const char* name, const char* body) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(body).replace("DIR", QFile::encodeName(dir.path())));
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    QTemporaryDir dir;
    ProgramSettings saved;
};

// A raw queue command that is a site's script: it starts a helper that never ends and is deaf to
// the request to end, and never ends itself. Given up by the operator or at the limit, neither the
// script nor its helper is left running, and nothing is left unreaped.
TEST_F(SpoolerWaits, AScriptGivenUpEndsWithWhatItStarted) {
    const QString command = script("quarvo-lp", "#!/bin/sh\n"
                                                "DIR/quarvo-aiuto &\n"
                                                "echo $! > DIR/aiuto.pid\n"
                                                "wait\n");
    script("quarvo-aiuto", "#!/bin/sh\n"
                           "trap '' TERM\n"
                           "while :; do sleep 1; done\n");
    const std::vector<QByteArray> names{"quarvo-lp", "quarvo-aiuto"};
    const QString job = dir.filePath(L("etichetta.txt"));
    ASSERT_TRUE(QFile(job).open(QIODevice::WriteOnly));
    Settings().RawQueueCommand = command;
    const struct Case {
        const char* what;
        bool interrupt;
        QString says;
    } cases[] = {
        {"stopped by the operator", true,
         L("stampa interrotta dall'operatore mentre il comando di stampa \"") + command +
             L("\" attendeva il gestore delle code: controllare se la stampa è nella coda "
               "\"QUARVO_SCRIPT\"")},
        {"past the limit", false,
         L("il comando di stampa \"") + command +
             L("\" non ha risposto entro 1 secondo: controllare se la stampa è nella coda "
               "\"QUARVO_SCRIPT\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir.filePath(L("aiuto.pid")));
        Settings().PrinterAnswerTimeout = c.interrupt ? 60 : 1;
        WindowWaits waits(c.interrupt ? 300 : 600000);
        std::optional<ModalSteps<DatabaseWaitDialog>> steps;
        if (c.interrupt)
            steps.emplace(std::vector<std::function<void(DatabaseWaitDialog*)>>{[&](DatabaseWaitDialog* d) {
                              // Once the helper is there.
                              EXPECT_TRUE(QTest::qWaitFor(
                                  [&] { return QFile::exists(dir.filePath(L("aiuto.pid"))); }, kPatienceMs));
                              WindowWaits::interrupt(d);
                          }},
                          L("OutsideWaitDialog"));
        EXPECT_EQ(text::SendFileToQueue(L("QUARVO_SCRIPT"), job), c.says);
        if (steps) {
            EXPECT_EQ(steps->answered(), 1u);
        }
        // The helper the script started, by the pid it wrote (a script ended at its limit before it
        // got there is found by name), and everything named after either.
        QFile pidFile(dir.filePath(L("aiuto.pid")));
        const qint64 helper =
            pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toLongLong() : 0;
        if (c.interrupt) {
            EXPECT_GT(helper, 0);
        }
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return (helper <= 0 || !runs(helper)) && !anyLeft(names); }, kPatienceMs));
        endLeftovers(names);
    }
}

// "Interrompi" on a site's script whose helper is deaf to the request to end answers at once: the
// window is free, and handles its events, while the helper still runs; the script and its helper
// end all the same, and nothing is left unreaped.
TEST_F(SpoolerWaits, InterruptFreesTheWindowWhileTheScriptIsStillBeingEnded) {
    const QString command = script("quarvo-lp", "#!/bin/sh\n"
                                                "DIR/quarvo-aiuto &\n"
                                                "echo $! > DIR/aiuto.pid\n"
                                                "wait\n");
    script("quarvo-aiuto", "#!/bin/sh\n"
                           "trap '' TERM\n"
                           "while :; do sleep 1; done\n");
    const std::vector<QByteArray> names{"quarvo-lp", "quarvo-aiuto"};
    const QString job = dir.filePath(L("etichetta.txt"));
    ASSERT_TRUE(QFile(job).open(QIODevice::WriteOnly));
    Settings().RawQueueCommand = command;
    Settings().PrinterAnswerTimeout = 60;
    WindowWaits waits(300);
    qint64 helper = 0;
    QElapsedTimer sinceInterrupt;
    ModalSteps<DatabaseWaitDialog> steps(
        {[&](DatabaseWaitDialog* d) {
            QFile pidFile(dir.filePath(L("aiuto.pid")));
            EXPECT_TRUE(QTest::qWaitFor([&] { return pidFile.size() > 0; }, kPatienceMs));
            EXPECT_TRUE(pidFile.open(QIODevice::ReadOnly));
            helper = pidFile.readAll().trimmed().toLongLong();
            sinceInterrupt.start();
            WindowWaits::interrupt(d);
        }},
        L("OutsideWaitDialog"));
    EXPECT_EQ(text::SendFileToQueue(L("QUARVO_SCRIPT"), job),
              L("stampa interrotta dall'operatore mentre il comando di stampa \"") + command +
                  L("\" attendeva il gestore delle code: controllare se la stampa è nella coda "
                    "\"QUARVO_SCRIPT\""));
    const qint64 freeAfterMs = sinceInterrupt.elapsed();
    EXPECT_EQ(steps.answered(), 1u);
    ASSERT_GT(helper, 0);
    // An event of the window's, handled while the helper is still there to be ended.
    std::optional<bool> helperRan;
    QTimer::singleShot(0, [&] { helperRan = runsUnkilled(helper); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return helperRan.has_value(); }, kPatienceMs));
    EXPECT_EQ(helperRan, true);
    RecordProperty("interrupt_to_free_window_ms", static_cast<int>(freeAfterMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !runs(helper) && !anyLeft(names); }, kPatienceMs));
    endLeftovers(names);
}

// A label the queue has taken while what follows hangs (the check of the queue's state, or the
// site's script that handed it over): the wait says the print is in the queue and that stopping
// does not cancel it, and however the wait ends the operator is told it was printed; the queue
// holds the one job.
TEST_F(SpoolerWaits, ALabelTheQueueTookIsToldPrintedWhateverBecomesOfTheWaitAfter) {
    if (!spoolerAvailable()) GTEST_SKIP() << "no print spooler (CUPS_SERVER)";
    SpoolerQueue queue(L("QUARVO_ETICHETTE"));
    // Stopped, so that what it takes stays there to be counted.
    queue.stop();
    const QString commands = dir.filePath(L("comandi"));
    ASSERT_TRUE(QDir().mkpath(commands));
    // A status command that never answers, found before the spooler's own.
    {
        QFile f(QDir(commands).filePath(L("lpstat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nwhile :; do sleep 1; done\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A site's script that hands the job over and never ends.
    const QString handsOver = script("quarvo-invia", "#!/bin/sh\n"
                                                     "lp \"$@\"\n"
                                                     "while :; do sleep 1; done\n");
    // One that says the queue took it and ends at once, for the limit (no job: the spooler is
    // not asked).
    const QString saysTaken = script("quarvo-preso", "#!/bin/sh\n"
                                                     "echo 'request id is QUARVO_ETICHETTE-1 (1 file(s))'\n");
    const QString queued = L("La stampa è già nella coda \"QUARVO_ETICHETTE\": vi resta comunque, "
                             "interrompere non la annulla.\nSi attende ");
    const struct Case {
        const char* what;
        QString command;
        bool interrupt;
        int jobs; // the queue's new jobs
        QString says;
        QString waited; // what the wait says it waits for, and what stopping it gives up
        QString stops;
    } cases[] = {
        {"the check stopped by the operator", L("lp"), true, 1,
         text::PrintQueuedText(queue.name(),
                               L("la verifica dello stato della coda è stata interrotta dall'operatore")),
         L("la verifica dello stato della coda \"QUARVO_ETICHETTE\" da parte del gestore delle code di "
           "stampa, "
           "che non ha ancora risposto"),
         L("la verifica")},
        {"the check past its limit",
         saysTaken,
         false,
         0,
         text::PrintQueuedText(queue.name(),
                               L("il gestore delle code di stampa non ha risposto entro 2 secondi "
                                 "alla verifica dello stato della coda")),
         {},
         {}},
        {"the site's script stopped by the operator once it handed the label over", handsOver, true, 1,
         text::PrintQueuedText(queue.name(),
                               L("il comando di stampa \"") + handsOver +
                                   L("\" è stato interrotto dall'operatore dopo averla consegnata")),
         L("il comando di stampa \"") + handsOver +
             L("\" (coda \"QUARVO_ETICHETTE\"), che non ha ancora risposto"),
         L("l'attesa")},
    };
    const QByteArray label("^XA^FO20,20^FDPERNO D.8^FS^XZ\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = queue.jobs().size();
        Settings().RawQueueCommand = c.command;
        Settings().PrinterAnswerTimeout = c.interrupt ? 60 : 2;
        WindowWaits waits(c.interrupt ? 300 : 600000);
        QString told;
        // The wait that follows the label taken; on a busy machine lp's own wait may come first
        // and end by itself, and is let be.
        const auto stopOnceQueued = [&](DatabaseWaitDialog* d) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !d->isVisible() || WindowWaits::text(d).startsWith(queued + c.waited); },
                kPatienceMs))
                << WindowWaits::text(d).toStdString();
            if (!d->isVisible()) return;
            told = WindowWaits::text(d);
            WindowWaits::interrupt(d);
        };
        std::optional<ModalSteps<DatabaseWaitDialog>> steps;
        if (c.interrupt)
            steps.emplace(
                std::vector<std::function<void(DatabaseWaitDialog*)>>{stopOnceQueued, stopOnceQueued},
                L("OutsideWaitDialog"));
        Messages::clear();
        {
            const CommandsFirst fake(commands);
            EXPECT_EQ(SendRawToPrinter(queue.name(), label), QString());
        }
        EXPECT_EQ(Messages::shownTexts(), QStringList{c.says});
        if (c.interrupt) {
            // It no longer offers to cancel the print.
            EXPECT_TRUE(told.startsWith(queued + c.waited)) << told.toStdString();
            EXPECT_TRUE(
                told.endsWith(L("Si può continuare ad attendere oppure interrompere ") + c.stops + L(".")))
                << told.toStdString();
            EXPECT_FALSE(told.contains(L("la stampa sarà annullata"))) << told.toStdString();
        }
        const QStringList jobs = queue.jobs();
        ASSERT_EQ(jobs.size(), before + c.jobs);
        if (c.jobs > 0) {
            EXPECT_EQ(SpoolerQueue::jobBytes(jobs.back()), label);
        }
        EXPECT_EQ(spoolerCommandsLeft(), QStringList());
        EXPECT_TRUE(QTest::qWaitFor([] { return !anyLeft({"quarvo-invia"}); }, kPatienceMs));
        endLeftovers({"quarvo-invia"});
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
