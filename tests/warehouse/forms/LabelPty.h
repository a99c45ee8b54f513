#pragma once

// A pseudo-terminal pair standing for the label printer's serial line: the program writes to
// the slave's path, the test reads what arrived on the master.

#include "support/Patience.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace quarvo::test {

class LabelPty {
public:
    LabelPty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        slavePath_ = QString::fromLocal8Bit(ptsname(master_));
        // Held open so the line never hangs up between the program's commands.
        keeper_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        termios raw{};
        if (keeper_ >= 0 && tcgetattr(keeper_, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(keeper_, TCSANOW, &raw);
        }
    }
    ~LabelPty() {
        if (keeper_ >= 0) ::close(keeper_);
        if (master_ >= 0) ::close(master_);
    }
    LabelPty(const LabelPty&) = delete;
    LabelPty& operator=(const LabelPty&) = delete;

    bool ok() const { return master_ >= 0 && keeper_ >= 0; }
    const QString& slavePath() const { return slavePath_; }

    // What arrived until `commands` label commands (each ends with the record "E") are in.
    QByteArray readCommands(int commands) {
        QElapsedTimer patience;
        patience.start();
        while (received_.count("\rE\r") < commands && patience.elapsed() < kPatienceMs) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) received_.append(buffer, static_cast<int>(n));
        }
        QByteArray out = received_;
        received_.clear();
        return out;
    }

private:
    int master_ = -1;
    int keeper_ = -1;
    QString slavePath_;
    QByteArray received_;
};

} // namespace quarvo::test
