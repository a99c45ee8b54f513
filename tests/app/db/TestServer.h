#pragma once

// The Firebird server of the tests where workstations meet. scripts/test.sh starts it
// (scripts/firebird-server.sh) and names it through QUARVO_TEST_SERVER (host/port),
// QUARVO_TEST_SERVER_DIR (a folder the server writes in) and QUARVO_TEST_SERVER_PASSWORD; without
// them the tests that need it are skipped.

#include "app/db/Database.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <csignal>

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quarvo::test {

inline bool testServerAvailable() {
    return !qEnvironmentVariableIsEmpty("QUARVO_TEST_SERVER") &&
           !qEnvironmentVariableIsEmpty("QUARVO_TEST_SERVER_DIR");
}

// The test server's port on this machine (QUARVO_TEST_SERVER is "localhost/<port>").
inline int testServerPort() {
    return qEnvironmentVariable("QUARVO_TEST_SERVER").section(QLatin1Char('/'), 1).toInt();
}

// A copy of a test database in the server's folder, reached through the server; removed at the end.
class ServerDatabase {
public:
    ServerDatabase(const TestDatabase& source, const QString& name) : ServerDatabase(source.path(), name) {}
    // A copy of the database file `source` (one nobody has open).
    ServerDatabase(const QString& source, const QString& name) {
        static int n = 0;
        file_ = qEnvironmentVariable("QUARVO_TEST_SERVER_DIR") +
                QStringLiteral("/%1-%2-%3.fdb").arg(name).arg(QCoreApplication::applicationPid()).arg(++n);
        QFile::remove(file_);
        if (!QFile::copy(source, file_)) throw std::runtime_error("cannot copy the database to the server");
        // The server runs as its own user.
        if (passwd* fb = ::getpwnam("firebird");
            fb && ::geteuid() == 0 && ::chown(file_.toLocal8Bit().constData(), fb->pw_uid, fb->pw_gid) == 0)
            return;
        QFile::setPermissions(file_,
                              QFile::permissions(file_) | QFileDevice::ReadOther | QFileDevice::WriteOther);
    }
    ~ServerDatabase() { QFile::remove(file_); }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    QString path() const { return qEnvironmentVariable("QUARVO_TEST_SERVER") + QLatin1Char(':') + file_; }
    // The database file, as the server names it.
    const QString& file() const { return file_; }
    db::ConnectionParams params() const {
        db::ConnectionParams p;
        p.path = path();
        p.password = qEnvironmentVariable("QUARVO_TEST_SERVER_PASSWORD");
        return p;
    }
    std::unique_ptr<db::Database> attach() const {
        auto d = std::make_unique<db::Database>();
        d->attach(params());
        return d;
    }

    // A program folder whose configuration names this database, as a workstation has it;
    // removed with this object.
    QString programFolder() {
        folders_.push_back(std::make_unique<QTemporaryDir>());
        const QString f = folders_.back()->path() + QLatin1Char('/');
        for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
            QDir(f).mkpath(QString::fromLatin1(sub));
        QFile ini(f + QStringLiteral("qquarvo.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QStringLiteral("SERVERPATH=%1\r\nPASSWORD=%2\r\n")
                          .arg(path(), qEnvironmentVariable("QUARVO_TEST_SERVER_PASSWORD"))
                          .toUtf8());
        return f;
    }

private:
    QString file_;
    std::vector<std::unique_ptr<QTemporaryDir>> folders_;
};

// Another workstation, seen from the test: this test program run again with the DISABLED_ test
// named `role`, which finds the server database in QUARVO_WS_PATH and its program folder in
// QUARVO_WS_PROGRAM. The two talk by lines: the test tells, the workstation says (say/heard).
class OtherWorkstation {
public:
    OtherWorkstation(const QString& role, const QString& path, const QString& programFolder = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUARVO_WS_PATH"), path);
        env.insert(QStringLiteral("QUARVO_WS_PROGRAM"), programFolder);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=*.DISABLED_") + role});
    }
    ~OtherWorkstation() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    OtherWorkstation(const OtherWorkstation&) = delete;
    OtherWorkstation& operator=(const OtherWorkstation&) = delete;

    // The next thing it says; empty when it ended or kept silent for a minute.
    QString said() {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("WS "))) return line.mid(3);
            }
            if (clock.elapsed() > test::kPatienceMs || process_.state() == QProcess::NotRunning)
                return QString();
            process_.waitForReadyRead(100);
        }
    }
    // Written at once, so that workstations told one after the other start together.
    void tell(const QString& line) {
        process_.write((line + QStringLiteral("\n")).toUtf8());
        process_.waitForBytesWritten(test::kPatienceMs);
    }
    // Killed at once (SIGKILL), as a power cut or "kill -9" ends it: nothing of it runs after.
    void kill() {
        process_.kill();
        process_.waitForFinished(test::kPatienceMs);
    }
    // A signal from outside, as a session manager sends it.
    void signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }
    bool endedWell() {
        process_.closeWriteChannel();
        return process_.waitForFinished(test::kPatienceMs) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }

private:
    QProcess process_;
};

// The workstation's side: a line to the test, and the next line from it.
inline void say(const QString& text) {
    std::printf("WS %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

inline QString heard() {
    std::string line;
    std::getline(std::cin, line);
    return QString::fromStdString(line).trimmed();
}

// A retry pause for the workstation's side: the first pause tells the test that it waits and
// goes on when told; later ones sleep as the program would.
inline std::function<void(int)> sayWaitingOnce() {
    auto waited = std::make_shared<bool>(false);
    return [waited](int ms) {
        if (!*waited) {
            *waited = true;
            say(QStringLiteral("waiting"));
            EXPECT_EQ(heard(), "go on");
        } else {
            QThread::msleep(static_cast<unsigned long>(ms));
        }
    };
}

// The workstation's attachment to the server database.
inline std::unique_ptr<db::Database> attachToServer() {
    db::ConnectionParams p;
    p.path = qEnvironmentVariable("QUARVO_WS_PATH");
    p.password = qEnvironmentVariable("QUARVO_TEST_SERVER_PASSWORD");
    auto d = std::make_unique<db::Database>();
    d->attach(p);
    return d;
}

} // namespace quarvo::test
