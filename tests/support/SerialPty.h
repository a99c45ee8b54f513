#pragma once

// A pseudo-terminal pair standing for a serial line: the program opens the slave by its name,
// the test plays the device on the master.

#include "support/Patience.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace quarvo::test {

class SerialPty {
public:
    SerialPty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        if (const char* name = ptsname(master_)) slave_ = QString::fromLocal8Bit(name);
    }
    ~SerialPty() {
        if (master_ >= 0) ::close(master_);
    }
    SerialPty(const SerialPty&) = delete;
    SerialPty& operator=(const SerialPty&) = delete;

    bool ok() const { return master_ >= 0 && !slave_.isEmpty(); }
    const QString& slaveName() const { return slave_; }

    // The device sends these bytes.
    void send(const QByteArray& bytes) const {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR) continue;
            ASSERT_GT(n, 0) << "write to the pty master failed";
            done += n;
        }
    }

private:
    int master_ = -1;
    QString slave_;
};

// Handles events until `done()` holds; false when it has not come within the test's patience.
template <class P> bool handleEventsUntil(P done) {
    QDeadlineTimer deadline(kPatienceMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace quarvo::test
