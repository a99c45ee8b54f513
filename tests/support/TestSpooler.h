#pragma once

// The CUPS spooler of the test run (scripts/test.sh starts it with scripts/cups-server.sh and
// names its socket in CUPS_SERVER): queues made, stopped and refused by its own administration
// commands, as a site's administrator does, and the jobs they hold; and a spooler that has
// stopped, as its clients find it.

#include "support/Patience.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quarvo::test {

// The folder of the run's spooler (scripts/cups-server.sh): its socket, spool and process id.
inline QDir spoolerFolder() {
    return QFileInfo(qEnvironmentVariable("CUPS_SERVER")).dir();
}

// The output of one of the spooler's commands; false when it failed.
inline bool spoolerCommand(const QString& program, const QStringList& args, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(60000) || !p.waitForFinished(60000)) return false;
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// True when the run's spooler is there to print to.
inline bool spoolerAvailable() {
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) return false;
    QString said;
    return spoolerCommand(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &said) &&
           said.contains(QStringLiteral("is running"));
}

// A raw queue of the spooler, made for one test and removed with its jobs after it. Its printer
// is /dev/null: what a test looks at is what the queue holds.
class SpoolerQueue {
public:
    explicit SpoolerQueue(QString name) : name_(std::move(name)) {
        QString said;
        made_ = spoolerCommand(QStringLiteral("lpadmin"),
                               {QStringLiteral("-p"), name_, QStringLiteral("-v"),
                                QStringLiteral("file:///dev/null"), QStringLiteral("-E")},
                               &said);
        EXPECT_TRUE(made_) << "lpadmin: " << said.toStdString();
        // A queue left by an interrupted run starts empty.
        if (made_) spoolerCommand(QStringLiteral("cancel"), {QStringLiteral("-a"), name_});
    }
    ~SpoolerQueue() {
        if (made_) remove();
    }
    SpoolerQueue(const SpoolerQueue&) = delete;
    SpoolerQueue& operator=(const SpoolerQueue&) = delete;

    const QString& name() const { return name_; }
    // cupsdisable: jobs are taken and wait.
    void stop() { EXPECT_TRUE(spoolerCommand(QStringLiteral("cupsdisable"), {name_})); }
    void start() { EXPECT_TRUE(spoolerCommand(QStringLiteral("cupsenable"), {name_})); }
    // cupsreject: jobs are refused.
    void refuse() { EXPECT_TRUE(spoolerCommand(QStringLiteral("cupsreject"), {name_})); }
    void remove() {
        EXPECT_TRUE(spoolerCommand(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name_}));
        made_ = false;
    }

    // The ids of the jobs the queue holds, oldest first.
    QStringList jobs() const {
        QString said;
        spoolerCommand(QStringLiteral("lpstat"), {QStringLiteral("-o"), name_}, &said);
        QStringList ids;
        static const QRegularExpression job(QStringLiteral("^(\\S+)-(\\d+)\\s"));
        for (const QString& line : said.split(QLatin1Char('\n'))) {
            const auto m = job.match(line);
            if (m.hasMatch() && m.captured(1) == name_) ids << m.captured(2);
        }
        return ids;
    }
    // The bytes of a held job, as the spooler keeps them in its spool folder.
    static QByteArray jobBytes(const QString& id) {
        const QString spool = spoolerFolder().filePath(QStringLiteral("spool"));
        QFile f(QDir(spool).filePath(QStringLiteral("d%1-001").arg(id.toInt(), 5, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }

private:
    QString name_;
    bool made_ = false;
};

// A spooler that has stopped, as its clients find it: its socket is left with nobody behind it,
// so every connection is refused. While this object lives, the clients this process starts (lp,
// lpstat) talk to it instead of the run's spooler, which the other tests go on using.
class StoppedSpooler {
public:
    StoppedSpooler() : hadServer_(qEnvironmentVariableIsSet("CUPS_SERVER")), server_(qgetenv("CUPS_SERVER")) {
        const QByteArray path = QFile::encodeName(dir_.filePath(QStringLiteral("cups.sock")));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        EXPECT_LT(static_cast<size_t>(path.size()), sizeof(address.sun_path));
        std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        qputenv("CUPS_SERVER", path);
    }
    ~StoppedSpooler() {
        if (hadServer_)
            qputenv("CUPS_SERVER", server_);
        else
            qunsetenv("CUPS_SERVER");
    }
    StoppedSpooler(const StoppedSpooler&) = delete;
    StoppedSpooler& operator=(const StoppedSpooler&) = delete;

private:
    QTemporaryDir dir_;
    bool hadServer_;
    QByteArray server_;
};

// The run's spooler frozen (SIGSTOP) while this lives, as a spooler that hangs: its clients
// connect and wait for an answer that does not come. Thawed (SIGCONT) when it ends, so that the
// other tests of the run, which wait for it meanwhile, go on. One test of the run freezes it at a
// time (a lock beside it): another's thaw would end this one's freeze.
class FrozenSpooler {
public:
    FrozenSpooler() {
        const QByteArray lock = QFile::encodeName(spoolerFolder().filePath(QStringLiteral("freeze.lock")));
        lock_ = ::open(lock.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        EXPECT_GE(lock_, 0) << lock.toStdString();
        while (lock_ >= 0 && ::flock(lock_, LOCK_EX) != 0 && errno == EINTR) {
        }
        QFile f(spoolerFolder().filePath(QStringLiteral("cupsd.pid")));
        if (f.open(QIODevice::ReadOnly)) pid_ = f.readAll().trimmed().toInt();
        EXPECT_GT(pid_, 0) << "no process id of the spooler in " << f.fileName().toStdString();
        if (pid_ > 0 && ::kill(pid_, SIGSTOP) == 0)
            frozen_ = true;
        else
            mayNotStop_ = errno == EPERM;
    }
    ~FrozenSpooler() {
        thaw();
        if (lock_ >= 0) ::close(lock_);
    }
    FrozenSpooler(const FrozenSpooler&) = delete;
    FrozenSpooler& operator=(const FrozenSpooler&) = delete;

    bool frozen() const { return frozen_; }
    // This process may not stop it (the tests do not run as the spooler's user).
    bool mayNotStop() const { return mayNotStop_; }
    void thaw() {
        if (frozen_) ::kill(pid_, SIGCONT);
        frozen_ = false;
    }

private:
    int lock_ = -1;
    pid_t pid_ = 0;
    bool frozen_ = false;
    bool mayNotStop_ = false;
};

// The spooler's commands (lp, lpstat) this process started that are there now, running or ended
// and never reaped.
inline QStringList spoolerCommandsNow() {
    QStringList left;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open) continue;
        const QByteArray name = line.mid(open + 1, close - open - 1);
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() < 2 || rest.at(1).toInt() != ::getpid()) continue;
        if (name == "lp" || name == "lpstat") left << QString::fromLatin1(name + " " + rest.at(0));
    }
    return left;
}

// The same, once those given up have ended: a command given up is ended after the wait that gave
// it up, with a grace to end by itself.
inline QStringList spoolerCommandsLeft() {
    QElapsedTimer patience;
    patience.start();
    QStringList left = spoolerCommandsNow();
    while (!left.isEmpty() && patience.elapsed() < kPatienceMs) {
        QThread::msleep(10);
        left = spoolerCommandsNow();
    }
    return left;
}

} // namespace quarvo::test
