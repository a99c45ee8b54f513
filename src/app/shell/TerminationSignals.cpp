#include "app/shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quarvo {

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// The handler's end of the socket pair.
volatile sig_atomic_t g_writeFd = -1;

extern "C" void onTerminationSignal(int signalNumber) {
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(signalNumber);
    const int fd = g_writeFd;
    // A full socket already holds a signal to act on: losing this one loses nothing.
    if (fd >= 0 && ::write(fd, &b, 1) < 0) {
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals() {
    if (installed_) {
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        g_writeFd = -1;
    }
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

bool TerminationSignals::install() {
    if (installed_) return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_) != 0) return false;
    g_writeFd = fds_[0];
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
    struct sigaction sa = {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    // Calls of the database client that the signal interrupts go on.
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &sa, &previous_[i]);
    installed_ = true;
    return true;
}

void TerminationSignals::readSignals() {
    unsigned char buf[16];
    for (;;) {
        const auto n = ::read(fds_[1], buf, sizeof buf);
        if (n <= 0) break;
        // Acted on from the event loop, not from inside this notifier: detaching the embedded
        // engine's last connection here, straight after a signal from outside, never returns.
        for (ssize_t i = 0; i < n; ++i)
            QMetaObject::invokeMethod(
                this, [this, signalNumber = int(buf[i])] { emit received(signalNumber); },
                Qt::QueuedConnection);
    }
}

} // namespace quarvo
