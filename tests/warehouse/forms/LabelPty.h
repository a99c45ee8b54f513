#pragma once

// A serial line played by socat: a pair of pseudo-terminals joined by socat. The program opens
// the one named slavePath(); the test reads what came out at the other end, as a label printer on
// the line would, or sends what a barcode terminal would; the line can drop and come back.

#include "support/Patience.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace quarvo::test {

class LabelPty {
public:
    LabelPty() {
        if (!dir_.isValid()) return;
        printerPath_ = dir_.filePath(QStringLiteral("printer"));
        start();
    }
    ~LabelPty() { hangUp(); }
    // The line drops, as when the device is unplugged: socat ends and both ends hang up.
    void hangUp() {
        for (int* fd : {&keeper_, &reader_})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        if (socat_.state() != QProcess::NotRunning) {
            socat_.terminate();
            if (!socat_.waitForFinished(kPatienceMs)) socat_.kill();
        }
        received_.clear();
    }
    // The line comes back under the same names (the device plugged in again).
    void start() {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty()) return;
        const QString printerEnd = dir_.filePath(QStringLiteral("printer-end"));
        // Names left by a line that dropped.
        QFile::remove(printerPath_);
        QFile::remove(printerEnd);
        socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        socat_.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + printerPath_,
                             QStringLiteral("pty,raw,echo=0,link=") + printerEnd});
        if (!socat_.waitForStarted()) return;
        QElapsedTimer patience;
        patience.start();
        while (!(QFileInfo::exists(printerPath_) && QFileInfo::exists(printerEnd)) &&
               patience.elapsed() < kPatienceMs)
            QThread::msleep(10);
        // Both ends held open, so the line never hangs up between the program's commands.
        keeper_ = ::open(QFile::encodeName(printerPath_).constData(), O_RDWR | O_NOCTTY);
        reader_ = ::open(QFile::encodeName(printerEnd).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        for (const int fd : {keeper_, reader_}) {
            termios raw{};
            if (fd >= 0 && tcgetattr(fd, &raw) == 0) {
                cfmakeraw(&raw);
                tcsetattr(fd, TCSANOW, &raw);
            }
        }
    }
    LabelPty(const LabelPty&) = delete;
    LabelPty& operator=(const LabelPty&) = delete;

    // The printer holds the line (as its XOFF does): nothing more leaves the program's end until
    // thaw().
    void freeze() { tcflow(keeper_, TCOOFF); }
    void thaw() { tcflow(keeper_, TCOON); }

    bool ok() const { return keeper_ >= 0 && reader_ >= 0; }
    // The device the program opens as its printer port.
    const QString& slavePath() const { return printerPath_; }

    // The device sends these bytes to the program's end.
    bool send(const QByteArray& bytes) const {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(reader_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                pollfd ready{reader_, POLLOUT, 0};
                ::poll(&ready, 1, 50);
                continue;
            }
            if (n <= 0) return false;
            done += n;
        }
        return true;
    }

    // What arrived until `commands` label commands (each ends with the record "E") are in.
    QByteArray readCommands(int commands) {
        QElapsedTimer patience;
        patience.start();
        while (received_.count("\rE\r") < commands && patience.elapsed() < kPatienceMs) {
            pollfd ready{reader_, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(reader_, buffer, sizeof buffer);
            if (n > 0) received_.append(buffer, static_cast<int>(n));
        }
        QByteArray out = received_;
        received_.clear();
        return out;
    }

private:
    QTemporaryDir dir_;
    QProcess socat_;
    QString printerPath_;
    int keeper_ = -1;
    int reader_ = -1;
    QByteArray received_;
};

} // namespace quarvo::test
