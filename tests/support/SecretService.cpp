/*
 * Sets up a D-Bus session bus and a GNOME keyring of the process's own, both living in a temporary
 * directory, and remembers the outcome for later calls. The setup runs in a fixed order: tools
 * found, directories made, bus started, its address put in the environment, keyring unlocked, then
 * the bus polled until the secret service owns its name. Each failed step leaves its reason in the
 * shared state and ends the attempt.
 */
#include "support/SecretService.h"
#include "support/Patience.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace quarvo::test {

namespace {

// One per process. `tried` is kept apart from `running` so that a failed start is remembered too,
// with its `why`. `dir` holds the bus socket and the keyring's files, and removes them when it is
// destroyed.
struct Service {
    bool tried = false;
    bool running = false;
    QString why;
    std::unique_ptr<QTemporaryDir> dir;
};

Service& service() {
    static Service s;
    return s;
}

bool start(Service& s) {
    for (const char* tool : {"dbus-daemon", "gnome-keyring-daemon", "dbus-send"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            s.why = QString::fromLatin1(tool) + QStringLiteral(" is not installed (scripts/install.sh)");
            return false;
        }
    s.dir = std::make_unique<QTemporaryDir>();
    const QString root = s.dir->path();
    QDir(root).mkpath(QStringLiteral("run"));
    QDir(root).mkpath(QStringLiteral("data"));
    // A runtime directory must be open to its owner alone, by the XDG rules for XDG_RUNTIME_DIR.
    QFile::setPermissions(root + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The bus prints its address once it listens.
    // Running until the application ends, which stops it (the keyring leaves with its bus).
    auto* bus = new QProcess(QCoreApplication::instance());
    bus->start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:path=") + root + QStringLiteral("/bus")});
    if (!bus->waitForStarted(test::kPatienceMs) || !bus->waitForReadyRead(test::kPatienceMs)) {
        s.why = QStringLiteral("dbus-daemon did not start: ") +
                QString::fromLocal8Bit(bus->readAllStandardError());
        return false;
    }
    const QByteArray address = bus->readLine().trimmed();
    // Set in this process, not just for the children below, so that a session bus connection
    // opened from here on goes to the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Home, data and runtime directories all lie under the temporary root, which keeps the
    // keyring's files apart from those of the user running the tests. Only the child processes get
    // these; this process keeps its own HOME.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("HOME"), root);
    // The keyring made and unlocked with a password read from its input; the daemon goes on
    // in the background once it is ready.
    QProcess keyring;
    keyring.setProcessEnvironment(env);
    keyring.start(QStringLiteral("gnome-keyring-daemon"),
                  {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!keyring.waitForStarted(test::kPatienceMs)) {
        s.why = QStringLiteral("gnome-keyring-daemon did not start");
        return false;
    }
    keyring.write("quarvo-test");
    // End of input marks the end of the password; the daemon reads up to it.
    keyring.closeWriteChannel();
    if (!keyring.waitForFinished(test::kPatienceMs) || keyring.exitCode() != 0) {
        s.why = QStringLiteral("gnome-keyring-daemon failed: ") +
                QString::fromLocal8Bit(keyring.readAllStandardError());
        return false;
    }
    // Ready when the secret service has its name on the bus.
    for (int attempt = 0; attempt < 500; ++attempt) {
        // No sleep between attempts: running dbus-send to its end is what spaces them.
        QProcess ask;
        ask.setProcessEnvironment(env);
        ask.start(QStringLiteral("dbus-send"),
                  {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                   QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                   QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                   QStringLiteral("string:org.freedesktop.secrets")});
        if (ask.waitForFinished(test::kPatienceMs) && ask.readAllStandardOutput().contains("boolean true"))
            return true;
    }
    s.why = QStringLiteral("the secret service never appeared on the private bus");
    return false;
}

} // namespace

// Only the first call does any work. Later ones give the same answer and reason, even after a
// failure; `why` is set to an empty text on success.
bool UsePrivateSecretService(QString* why) {
    Service& s = service();
    if (!s.tried) {
        s.tried = true;
        s.running = start(s);
    }
    if (why) *why = s.why;
    return s.running;
}

} // namespace quarvo::test
