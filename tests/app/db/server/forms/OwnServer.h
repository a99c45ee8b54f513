#pragma once

// A Firebird server of a test's own (scripts/firebird-server.sh), which the test may stop and
// continue (SIGSTOP, SIGCONT) without disturbing the tests that share the suite's server.

#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quarvo::test {

// On a port and folder of its own (QUARVO_STOP_TEST_PORT, default 3069, plus `portOffset`: tests
// that run side by side take different offsets), stopped and removed at the end whatever happens
// (continued first, if the test left it stopped).
class OwnServer {
public:
    explicit OwnServer(int portOffset = 0) {
        const QString port = QString::number(
            qEnvironmentVariable("QUARVO_STOP_TEST_PORT", QStringLiteral("3069")).toInt() + portOffset);
        dir_ = QStringLiteral("/var/tmp/quarvo-fb-stop-test-%1").arg(port);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("QUARVO_FB_PORT"), port);
        env_.insert(QStringLiteral("QUARVO_FB_DIR"), dir_);
        script_ = sourceDir() + QStringLiteral("/scripts/firebird-server.sh");
    }
    ~OwnServer() {
        if (!started_) return;
        resume();
        QProcess stop;
        stop.setProcessEnvironment(env_);
        stop.start(script_, {QStringLiteral("stop")});
        stop.waitForFinished(kPatienceMs);
        QDir(dir_).removeRecursively();
        for (const auto& [name, value] : saved_)
            value ? qputenv(name.constData(), *value) : qunsetenv(name.constData());
    }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // Why the script cannot run here at all (empty: it can).
    QString unavailable() const {
        if (!QFile::exists(script_)) return QStringLiteral("no script ") + script_;
        if (!QFileInfo(QStringLiteral("/usr/sbin/firebird")).isExecutable())
            return QStringLiteral("firebird3.0-server is not installed");
        return {};
    }

    // Starts it and names it to the test support as the test server; the script's complaint
    // when it fails.
    QString start() {
        QProcess p;
        p.setProcessEnvironment(env_);
        // In a session of its own: the server's parent (su) stops with it and is not continued,
        // with the server, when the test's process group loses its last outside parent.
        p.setChildProcessModifier([] { ::setsid(); });
        p.start(script_, {QStringLiteral("start")});
        if (!p.waitForFinished(kPatienceMs) || p.exitCode() != 0)
            return QString::fromLocal8Bit(p.readAllStandardError());
        started_ = true;
        for (const QString& line :
             QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0) continue;
            const QByteArray name = line.left(eq).toLatin1();
            // The script quotes for the shell: a backslash keeps the character after it.
            QString value;
            const QString quoted = line.mid(eq + 1);
            for (qsizetype i = 0; i < quoted.size(); ++i) {
                if (quoted[i] == QLatin1Char('\\') && i + 1 < quoted.size()) ++i;
                value += quoted[i];
            }
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name.constData())
                                          ? std::optional<QByteArray>(qgetenv(name.constData()))
                                          : std::nullopt);
            qputenv(name.constData(), value.toUtf8());
        }
        return {};
    }

    bool started() const { return started_; }
    // True once every thread of the server has stopped: the signal only asks for the stop, and a
    // thread still running on a busy machine could answer one more call.
    bool pause() { return send(SIGSTOP) && waitUntil(true); }
    // True once no thread of the server is stopped any more.
    bool resume() { return send(SIGCONT) && waitUntil(false); }

private:
    pid_t pid() const {
        QFile f(dir_ + QStringLiteral("/server.pid"));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return static_cast<pid_t>(f.readAll().trimmed().toLong());
    }
    bool send(int sig) {
        const pid_t p = pid();
        if (p <= 0) return false;
        if (::kill(p, sig) == 0) return true;
        // The server runs as its own user.
        return QProcess::execute(QStringLiteral("sudo"),
                                 {QStringLiteral("-n"), QStringLiteral("kill"),
                                  sig == SIGSTOP ? QStringLiteral("-STOP") : QStringLiteral("-CONT"),
                                  QString::number(p)}) == 0;
    }
    // Waits until every thread of the server is stopped (or none is), as /proc tells it.
    bool waitUntil(bool stopped) const {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid());
        QElapsedTimer patience;
        patience.start();
        while (patience.elapsed() < kPatienceMs) {
            const QStringList ids = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (ids.isEmpty()) return false;
            bool all = true;
            for (const QString& id : ids) {
                QFile stat(tasks + QLatin1Char('/') + id + QStringLiteral("/stat"));
                if (!stat.open(QIODevice::ReadOnly)) continue; // a thread that just ended
                const QByteArray line = stat.readAll();
                // "pid (name) S ...": the state follows the name's closing parenthesis.
                const qsizetype close = line.lastIndexOf(')');
                const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : '?';
                if ((state == 'T') != stopped) {
                    all = false;
                    break;
                }
            }
            if (all) return true;
            QThread::msleep(2);
        }
        return false;
    }

    QString dir_;
    QString script_;
    QProcessEnvironment env_;
    bool started_ = false;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

} // namespace quarvo::test
