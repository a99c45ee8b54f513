#include "app/shell/forms/MainWindowInstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quarvo {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kTaken = QByteArrayLiteral("ok\n");

bool addressOf(const QByteArray& path, sockaddr_un& a) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof a.sun_path) return false;
    std::memcpy(a.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

void closeKeepingErrno(int fd) {
    const int e = errno;
    ::close(fd);
    errno = e;
}

} // namespace

MainWindowInstanceGuard::MainWindowInstanceGuard(const QString& key, QObject* parent)
    : QObject(parent), path_(QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + key)) {}

MainWindowInstanceGuard::~MainWindowInstanceGuard() {
    for (auto& [fd, client] : clients_)
        ::close(fd);
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(path_.constData());
    }
}

bool MainWindowInstanceGuard::notifyRunningCopy(int timeoutMs) {
    sockaddr_un a;
    if (!addressOf(path_, a)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Connecting, sending and waiting for the answer each give up after the time given.
    timeval t{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return false;
    }
    if (::send(fd, kRaise.constData(), static_cast<size_t>(kRaise.size()), MSG_NOSIGNAL) == kRaise.size()) {
        // Wait for the running copy to take the request before going away.
        char answer[8];
        (void)::recv(fd, answer, sizeof answer, 0);
    }
    ::close(fd);
    return true;
}

bool MainWindowInstanceGuard::bindSocket() {
    sockaddr_un target;
    if (!addressOf(path_, target)) {
        errno = ENAMETOOLONG;
        return false;
    }
    // Bound first in a folder of this user's only and then linked to its name: the name never
    // answers another user, and a name already taken fails the link instead of being replaced.
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/.quarvo-guard-XXXXXX";
    if (!::mkdtemp(folder.data())) return false;
    const QByteArray bound = folder + "/s";
    sockaddr_un a;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool ok = fd >= 0 && addressOf(bound, a) &&
              ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
              ::chmod(bound.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd, 16) == 0 &&
              ::link(bound.constData(), path_.constData()) == 0;
    const int error = errno == EEXIST ? EADDRINUSE : errno;
    ::unlink(bound.constData());
    ::rmdir(folder.constData());
    if (!ok) {
        if (fd >= 0) closeKeepingErrno(fd);
        errno = error;
        return false;
    }
    listener_ = fd;
    listenerNotifier_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    connect(listenerNotifier_.get(), &QSocketNotifier::activated, this, [this] { acceptClients(); });
    return true;
}

bool MainWindowInstanceGuard::listen() {
    if (listener_ >= 0) return true;
    if (bindSocket()) return true;
    if (errno != EADDRINUSE) return false;
    // Another copy started at the same moment and listens already.
    if (notifyRunningCopy(500)) {
        otherCopyNotified_ = true;
        return false;
    }
    // A socket left by a copy that did not end cleanly: nobody answers on it.
    ::unlink(path_.constData());
    return bindSocket();
}

void MainWindowInstanceGuard::acceptClients() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        Client& c = clients_[fd];
        c.fd = fd;
        c.notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(c.notifier, &QSocketNotifier::activated, this, [this, fd] { readClient(fd); });
        readClient(fd);
    }
}

void MainWindowInstanceGuard::readClient(int fd) {
    auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    QByteArray& received = it->second.received;
    // A copy that did not wait for the answer may have gone already: its request still counts.
    bool ended = false;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            received.append(buffer, n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
    }
    bool raise = false;
    for (qsizetype end = received.indexOf('\n'); end >= 0; end = received.indexOf('\n')) {
        raise = raise || received.left(end + 1) == kRaise;
        received.remove(0, end + 1);
    }
    if (received.size() > kRaise.size()) received.clear(); // no request is that long
    if (raise) (void)::send(fd, kTaken.constData(), static_cast<size_t>(kTaken.size()), MSG_NOSIGNAL);
    if (ended) dropClient(fd);
    if (raise) emit activationRequested();
}

void MainWindowInstanceGuard::dropClient(int fd) {
    auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    // Its notifier is in the middle of its own signal: it goes when that is over.
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    ::close(fd);
    clients_.erase(it);
}

} // namespace quarvo
