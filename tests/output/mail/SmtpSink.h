/*
 * Listens on a port of its own from the constructor on and serves clients in a background thread,
 * one connection at a time: run accepts, session answers the commands and readLine cuts the
 * incoming bytes into lines. What it learns is stored under mutex_, and the test reads it through
 * accessors that return copies. Commands, login and accepted messages are stored before the
 * matching reply goes out, so a client that has seen the reply can rely on finding them.
 */
#pragma once

// A small SMTP server on 127.0.0.1 for the tests: it records the client's commands, the login
// and every message it accepts, and can be told to refuse a recipient or the message.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace quarvo::test {

class SmtpSink {
public:
    // A reply of 250 accepts; any other number is sent with the refusal words behind it, as in
    // "550 no such user".
    struct Options {
        bool offerAuth = true;
        int rcptReply = 250;
        int dataReply = 250;
        // The words after the code of a refusal.
        QByteArray rcptRefusal = "no such user";
        QByteArray dataRefusal = "message refused";
    };

    explicit SmtpSink(Options options) : options_(options) { start(); }
    SmtpSink() : SmtpSink(Options{}) {}
    ~SmtpSink() {
        // The order matters. The flag ends the loops, shutdown wakes a waiting poll, and the
        // socket is closed only after the join, so the thread never uses a descriptor that has
        // been closed or given out again.
        stopping_ = true;
        if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        if (listenFd_ >= 0) ::close(listenFd_);
    }
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    // Needs no lock, as the port is set before the thread starts and never changes.
    int port() const { return port_; }
    QStringList dialogue() const {
        std::lock_guard lock(mutex_);
        return dialogue_;
    }
    QList<QByteArray> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    QString loginUser() const {
        std::lock_guard lock(mutex_);
        return user_;
    }
    QString loginPassword() const {
        std::lock_guard lock(mutex_);
        return password_;
    }

private:
    void start() {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, which getsockname reads back below; sinks
        // running side by side do not collide.
        addr.sin_port = 0;
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listenFd_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket is already listening. A client may connect as soon as the
        // constructor returns and waits in the queue until run accepts it.
        thread_ = std::thread([this] { run(); });
    }

    void run() {
        while (!stopping_) {
            pollfd p{listenFd_, POLLIN, 0};
            // Wakes every 100 ms to look at stopping_ even when nobody connects.
            if (::poll(&p, 1, 100) <= 0) continue;
            const int fd = ::accept(listenFd_, nullptr, nullptr);
            if (fd < 0) continue;
            session(fd);
            ::close(fd);
        }
    }

    // Returns one line without its CRLF and keeps the rest for the next call: after "MAIL x\r\nRC"
    // the line is "MAIL x" and "RC" stays in buffer_. Gives false when the client closes, says
    // nothing for five seconds or the sink is stopping.
    bool readLine(int fd, QByteArray& line) {
        for (;;) {
            const int nl = buffer_.indexOf("\r\n");
            if (nl >= 0) {
                line = buffer_.left(nl);
                buffer_.remove(0, nl + 2);
                return true;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0 || stopping_) return false;
            char chunk[4096];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<qsizetype>(n));
        }
    }

    static void reply(int fd, const QByteArray& text) {
        const QByteArray out = text + "\r\n";
        (void)!::write(fd, out.constData(), static_cast<size_t>(out.size()));
    }

    void record(const QByteArray& line) {
        std::lock_guard lock(mutex_);
        dialogue_ << QString::fromUtf8(line);
    }

    void session(int fd) {
        // Bytes left over from the previous connection must not be read as commands of this one.
        buffer_.clear();
        reply(fd, "220 sink ESMTP");
        QByteArray line;
        while (readLine(fd, line)) {
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "EHLO") {
                record(line);
                // The dash after the first 250 says that another line of the same reply follows.
                reply(fd, options_.offerAuth ? "250-sink\r\n250 AUTH LOGIN" : "250 sink");
            } else if (verb == "HELO") {
                record(line);
                reply(fd, "250 sink");
            } else if (verb == "AUTH") {
                record("AUTH LOGIN");
                QByteArray userLine;
                const QList<QByteArray> parts = line.split(' ');
                // The user name may come with the command: "AUTH LOGIN abc" has three parts and
                // abc is taken. With two parts the sink asks for it first.
                if (parts.size() > 2) {
                    userLine = parts.at(2);
                } else {
                    reply(fd, "334 VXNlcm5hbWU6");
                    if (!readLine(fd, userLine)) return;
                }
                reply(fd, "334 UGFzc3dvcmQ6");
                QByteArray passwordLine;
                if (!readLine(fd, passwordLine)) return;
                {
                    std::lock_guard lock(mutex_);
                    user_ = QString::fromUtf8(QByteArray::fromBase64(userLine));
                    password_ = QString::fromUtf8(QByteArray::fromBase64(passwordLine));
                }
                reply(fd, "235 ok");
            } else if (verb == "MAIL") {
                record(line);
                reply(fd, "250 ok");
            } else if (verb == "RCPT") {
                record(line);
                reply(fd, options_.rcptReply == 250
                              ? QByteArray("250 ok")
                              : QByteArray::number(options_.rcptReply) + ' ' + options_.rcptRefusal);
            } else if (verb == "DATA") {
                record(line);
                reply(fd, "354 go on");
                QByteArray message;
                QByteArray dataLine;
                // A lone dot ends the message. The client doubles a leading dot, so "..punto" on
                // the wire is stored as ".punto".
                while (readLine(fd, dataLine) && dataLine != ".") {
                    if (dataLine.startsWith('.')) dataLine.remove(0, 1);
                    message += dataLine + "\r\n";
                }
                if (options_.dataReply == 250) {
                    {
                        std::lock_guard lock(mutex_);
                        messages_ << message;
                    }
                    reply(fd, "250 queued");
                } else {
                    reply(fd, QByteArray::number(options_.dataReply) + ' ' + options_.dataRefusal);
                }
            } else if (verb == "QUIT") {
                record(line);
                reply(fd, "221 bye");
                return;
            } else {
                // Other commands are recorded and accepted, so a client is not stopped by one the
                // sink does not know.
                record(line);
                reply(fd, "250 ok");
            }
        }
    }

    Options options_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    // Used by the server thread alone and therefore not locked.
    QByteArray buffer_;
    // Guards the four fields below, which the server thread writes and the test thread reads.
    mutable std::mutex mutex_;
    QStringList dialogue_;
    QList<QByteArray> messages_;
    QString user_;
    QString password_;
};

} // namespace quarvo::test
