#pragma once

// The Firebird server of the tests where workstations meet. scripts/test.sh starts it
// (scripts/firebird-server.sh) and names it through QUARVO_TEST_SERVER (host/port),
// QUARVO_TEST_SERVER_DIR (a folder the server writes in) and QUARVO_TEST_SERVER_PASSWORD; without
// them the tests that need it are skipped.

#include "app/db/Database.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

namespace quarvo::test {

inline bool testServerAvailable() {
    return !qEnvironmentVariableIsEmpty("QUARVO_TEST_SERVER") &&
           !qEnvironmentVariableIsEmpty("QUARVO_TEST_SERVER_DIR");
}

// A copy of a test database in the server's folder, reached through the server; removed at the end.
class ServerDatabase {
public:
    ServerDatabase(const TestDatabase& source, const QString& name) {
        static int n = 0;
        file_ = qEnvironmentVariable("QUARVO_TEST_SERVER_DIR") +
                QStringLiteral("/%1-%2-%3.fdb").arg(name).arg(QCoreApplication::applicationPid()).arg(++n);
        QFile::remove(file_);
        if (!QFile::copy(source.path(), file_))
            throw std::runtime_error("cannot copy the database to the server");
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

private:
    QString file_;
};

} // namespace quarvo::test
