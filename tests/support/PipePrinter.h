#pragma once

// A printer that takes no data, reached by its path as a device is: a named pipe nobody opens to
// read (its opening waits, as for a printer switched off), or one whose reader reads nothing and
// whose buffer is full (every write waits, as for a printer out of paper). startReading() makes
// it take data again, as a printer switched on or given paper; received() is what it took.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace quarvo::test {

class PipePrinter {
public:
    // Reading: a reader that takes what comes until hangUp(), as a printer unplugged half-way.
    enum class Kind { NobodyReads, ReaderFull, Reading };

    PipePrinter(QString path, Kind kind) : path_(std::move(path)) {
        const QByteArray native = QFile::encodeName(path_);
        ::unlink(native.constData());
        EXPECT_EQ(::mkfifo(native.constData(), 0600), 0) << path_.toStdString();
        if (kind == Kind::NobodyReads) return;
        reader_ = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(reader_, 0);
        if (kind == Kind::Reading) return;
        // The smallest buffer, filled up: nothing more goes in until the reader reads.
        const int filler = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(filler, 0);
        EXPECT_GT(::fcntl(filler, F_SETPIPE_SZ, 4096), 0);
        const QByteArray block(4096, '\0');
        for (;;) {
            const ssize_t n = ::write(filler, block.constData(), static_cast<size_t>(block.size()));
            if (n <= 0) break;
            filled_ += n;
        }
        ::close(filler);
    }
    ~PipePrinter() {
        (void)received();
        if (reader_ >= 0) ::close(reader_);
        ::unlink(QFile::encodeName(path_).constData());
    }
    PipePrinter(const PipePrinter&) = delete;
    PipePrinter& operator=(const PipePrinter&) = delete;

    const QString& path() const { return path_; }

    // The reader goes away: the next write finds nobody at the other end.
    void hangUp() {
        done_ = true;
        if (reading_.joinable()) reading_.join();
        if (reader_ >= 0) ::close(reader_);
        reader_ = -1;
    }

    // From now on it reads everything, on a thread of its own, until received().
    void startReading() {
        if (reading_.joinable()) return;
        if (reader_ < 0)
            reader_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(reader_, 0);
        reading_ = std::thread([this] {
            char buffer[4096];
            for (;;) {
                pollfd look{reader_, POLLIN, 0};
                ::poll(&look, 1, 20);
                const ssize_t n = ::read(reader_, buffer, sizeof buffer);
                if (n > 0)
                    bytes_.append(buffer, static_cast<qsizetype>(n));
                else if (done_)
                    break;
            }
        });
    }

    // What the printer took once it read again (the buffer's filling left out).
    QByteArray received() {
        done_ = true;
        if (reading_.joinable()) reading_.join();
        return bytes_.mid(static_cast<qsizetype>(filled_));
    }

private:
    QString path_;
    int reader_ = -1;
    ssize_t filled_ = 0;
    std::thread reading_;
    std::atomic<bool> done_{false};
    QByteArray bytes_;
};

} // namespace quarvo::test
