#include "app/util/PrinterDevice.h"

#include "app/util/FileErrors.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quarvo {

PrinterDevice::~PrinterDevice() {
    (void)close();
}

QString PrinterDevice::open(const QString& path) {
    (void)close();
    int flags = O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY;
    if (!path.startsWith(QLatin1String("/dev/"))) flags |= O_CREAT;
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(native.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return OpenErrorText(path, errno);
    fd_ = fd;
    path_ = path;
    return {};
}

QString PrinterDevice::write(const QByteArray& bytes) {
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, next, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int why = n < 0 ? errno : EAGAIN;
            return QStringLiteral("scrittura su %1 non riuscita: %2").arg(path_, SystemErrorText(why));
        }
        next += n;
        left -= n;
    }
    return {};
}

QString PrinterDevice::close() {
    if (fd_ < 0) return {};
    const int fd = std::exchange(fd_, -1);
    const QString path = std::exchange(path_, QString());
    // The descriptor is gone whatever close answers; an interrupted close lost nothing.
    if (::close(fd) == 0) return {};
    const int why = errno;
    if (why == EINTR) return {};
    return QStringLiteral("chiusura di %1 non riuscita: %2").arg(path, SystemErrorText(why));
}

} // namespace quarvo
