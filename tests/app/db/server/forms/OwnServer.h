#pragma once

// A Firebird server of a test's own (scripts/firebird-server.sh), which the test may stop and
// continue (SIGSTOP, SIGCONT) without disturbing the tests that share the suite's server.

#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <optional>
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
    bool pause() { return send(SIGSTOP); }
    bool resume() { return send(SIGCONT); }

private:
    bool send(int sig) {
        QFile f(dir_ + QStringLiteral("/server.pid"));
        if (!f.open(QIODevice::ReadOnly)) return false;
        const pid_t pid = static_cast<pid_t>(f.readAll().trimmed().toLong());
        if (pid <= 0) return false;
        if (::kill(pid, sig) == 0) return true;
        // The server runs as its own user.
        return QProcess::execute(QStringLiteral("sudo"),
                                 {QStringLiteral("-n"), QStringLiteral("kill"),
                                  sig == SIGSTOP ? QStringLiteral("-STOP") : QStringLiteral("-CONT"),
                                  QString::number(pid)}) == 0;
    }

    QString dir_;
    QString script_;
    QProcessEnvironment env_;
    bool started_ = false;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

} // namespace quarvo::test
