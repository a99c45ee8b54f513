#include "app/util/PrinterDevice.h"

#include "app/util/FileErrors.h"
#include "app/util/OutsideWait.h"
#include "app/util/Settings.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quarvo {

namespace {

// How long one look at a device that takes nothing lasts; a device that cannot tell when it takes
// data again (poll says it does, the write says it does not) is tried again this often.
constexpr int kLookMs = 100;
constexpr int kRetryMs = 20;

OutsideWaitTexts deviceWait(const QString& path) {
    return {QStringLiteral("Attesa della stampante"),
            QStringLiteral("la stampante \"%1\"").arg(path),
            QStringLiteral("la stampa"),
            {}};
}

// Why the wait for the printer at `path` was given up, while opening it or while writing to it.
QString givenUpText(const QString& path, OutsideEnd end, int limitSeconds, bool opening) {
    if (end == OutsideEnd::Interrupted)
        return QStringLiteral("stampa interrotta %1: la stampante \"%2\" %3")
            .arg(InterruptedByText(), path,
                 opening ? QStringLiteral("non rispondeva") : QStringLiteral("non riceveva i dati"));
    return opening ? QStringLiteral("la stampante \"%1\" non ha risposto entro %2 (spenta o non collegata?)")
                         .arg(path, SecondsText(limitSeconds))
                   : QStringLiteral("la stampante \"%1\" non ha ricevuto i dati entro %2 (spenta, senza "
                                    "carta o non collegata?)")
                         .arg(path, SecondsText(limitSeconds));
}

int openOnce(const QByteArray& native, int flags) {
    int fd = -1;
    do {
        fd = ::open(native.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool isNamedPipe(const QByteArray& native) {
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A write to a pipe whose reader has gone raises SIGPIPE, which ends the program. It is held back
// on this thread for the write, so that the write answers EPIPE instead; one raised meanwhile is
// taken off before it is let through again.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~SigpipeHeld() {
        if (!wasPending_) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec now{0, 0};
                while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
                }
            }
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_;
    sigset_t before_;
    bool wasPending_ = false;
};

// Writes what the device takes now, moving `next` and `left` on. 0 when it took it all or takes
// no more for now, else the system's error number.
int writeWhatItTakes(int fd, const char*& next, qsizetype& left) {
    const SigpipeHeld held;
    while (left > 0) {
        const ssize_t n = ::write(fd, next, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
        if (n == 0) return 0;
        next += n;
        left -= n;
    }
    return 0;
}

} // namespace

PrinterDevice::~PrinterDevice() {
    (void)close();
}

QString PrinterDevice::open(const QString& path) {
    (void)close();
    if (OutsideWaitsEnded()) return OutsideWaitsEndedText();
    // Never blocking: a printer that does not answer is waited for below, where it can be stopped.
    int flags = O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (!path.startsWith(QLatin1String("/dev/"))) flags |= O_CREAT;
    const QByteArray native = QFile::encodeName(path);
    int fd = openOnce(native, flags);
    int why = fd < 0 ? errno : 0;
    // A named pipe opens for writing only once something reads it, as a printer is switched on.
    if (fd < 0 && why == ENXIO && isNamedPipe(native)) {
        const int limit = Settings().PrinterAnswerTimeout;
        const OutsideEnd end = WaitOutside(deviceWait(path), limit, [&](const OutsideStop& stop) {
            for (;;) {
                fd = openOnce(native, flags);
                why = fd < 0 ? errno : 0;
                if (why != ENXIO) return true;
                if (stop.sleep(kLookMs)) return false;
            }
        });
        if (end != OutsideEnd::Done) return givenUpText(path, end, limit, true);
    }
    if (fd < 0) return OpenErrorText(path, why);
    fd_ = fd;
    path_ = path;
    givenUp_.clear();
    return {};
}

QString PrinterDevice::write(const QByteArray& bytes) {
    if (!givenUp_.isEmpty()) return givenUp_;
    // The program has ended: the rest of a print is no longer wanted, even by a printer that
    // takes it now.
    if (OutsideWaitsEnded()) {
        givenUp_ = OutsideWaitsEndedText();
        return givenUp_;
    }
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    int why = writeWhatItTakes(fd_, next, left);
    if (why == 0 && left > 0) {
        const int fd = fd_;
        const int limit = Settings().PrinterAnswerTimeout;
        const OutsideEnd end = WaitOutside(deviceWait(path_), limit, [&](const OutsideStop& stop) {
            while (left > 0) {
                pollfd look{fd, POLLOUT, 0};
                const int ready = ::poll(&look, 1, kLookMs);
                if (ready < 0 && errno != EINTR) {
                    why = errno;
                    return true;
                }
                why = writeWhatItTakes(fd, next, left);
                if (why != 0) return true;
                if (left > 0 && (ready > 0 ? stop.sleep(kRetryMs) : stop.asked())) return false;
            }
            return true;
        });
        if (end != OutsideEnd::Done) {
            givenUp_ = givenUpText(path_, end, limit, false);
            return givenUp_;
        }
    }
    if (why != 0) return QStringLiteral("scrittura su %1 non riuscita: %2").arg(path_, SystemErrorText(why));
    return {};
}

QString PrinterDevice::close() {
    if (fd_ < 0) return {};
    const int fd = std::exchange(fd_, -1);
    const QString path = std::exchange(path_, QString());
    givenUp_.clear();
    // The descriptor is gone whatever close answers; an interrupted close lost nothing.
    if (::close(fd) == 0) return {};
    const int why = errno;
    if (why == EINTR) return {};
    return QStringLiteral("chiusura di %1 non riuscita: %2").arg(path, SystemErrorText(why));
}

} // namespace quarvo
