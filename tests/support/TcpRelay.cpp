/*
 * Forwards bytes between accepted connections and a local server from one background thread, which
 * polls all sockets, reads into per-connection buffers and writes out what it can. The test's
 * thread changes or queries the same connections under the mutex, and its waits are woken after
 * each round of the loop. Entries are never taken out of the list, even when their sockets close,
 * so a connection's number stays good for the relay's whole life.
 */
#include "support/TcpRelay.h"

#include "support/Patience.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quarvo::test {

// Both descriptors are -1 once closed, while the counters stay readable. `held` counts only what
// arrives after the freeze: 100 bytes before it and 40 after give 40.
struct TcpRelay::Connection {
    int program = -1;
    int server = -1;
    bool frozen = false;
    std::string toServer;
    std::string toProgram;
    long long held = 0;
    bool programClosed = false;
};

namespace {

void nonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Writes what it can of `out` to `fd` without waiting; false when the peer is gone.
bool writeSome(int fd, std::string& out) {
    while (!out.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; without it SIGPIPE would end
        // the whole test program.
        const ssize_t n = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            out.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        // A full socket buffer is no failure: the rest stays in `out` for a later round.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    return true;
}

} // namespace

TcpRelay::TcpRelay(int serverPort) : serverPort_(serverPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free one; getsockname then reads back which it was.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::pipe(wake_) != 0)
        throw std::runtime_error("the relay cannot listen");
    port_ = ntohs(a.sin_port);
    // Started last, since the loop uses the listener and the wake pipe from its first round.
    thread_ = std::thread([this] { run(); });
}

TcpRelay::~TcpRelay() {
    {
        std::lock_guard g(m_);
        stopping_ = true;
    }
    // The loop polls without a timeout, so the flag alone could go unseen; this byte makes the
    // poll return.
    const char c = 0;
    (void)::write(wake_[1], &c, 1);
    thread_.join();
    for (const auto& c : connections_)
        closeConnection(*c);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

QString TcpRelay::path(const QString& serverFile) const {
    return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(serverFile);
}

int TcpRelay::accepted() const {
    std::lock_guard g(m_);
    return static_cast<int>(connections_.size());
}

// With three connections accepted, freeze(1, false) stops numbers 1 and 2, and number 3 will pass
// when it comes. Nothing here thaws a connection, but a later call does replace the choice for new
// ones.
void TcpRelay::freeze(int first, bool laterOnesToo) {
    std::lock_guard g(m_);
    for (std::size_t i = static_cast<std::size_t>(first); i < connections_.size(); ++i)
        connections_[i]->frozen = true;
    freezeLater_ = laterOnesToo;
}

long long TcpRelay::held(int connection) const {
    std::lock_guard g(m_);
    return connection < static_cast<int>(connections_.size()) ? connections_[connection]->held : 0;
}

bool TcpRelay::closedByProgram(int connection) const {
    std::lock_guard g(m_);
    return connection < static_cast<int>(connections_.size()) && connections_[connection]->programClosed;
}

// A number not accepted yet just keeps the wait going, so this may be called before the program
// has connected.
bool TcpRelay::waitHeldMoreThan(int connection, long long bytes) const {
    std::unique_lock l(m_);
    return changed_.wait_for(l, std::chrono::milliseconds(kPatienceMs), [&] {
        return connection < static_cast<int>(connections_.size()) && connections_[connection]->held > bytes;
    });
}

bool TcpRelay::waitClosedByProgram(int connection) const {
    std::unique_lock l(m_);
    return changed_.wait_for(l, std::chrono::milliseconds(kPatienceMs), [&] {
        return connection < static_cast<int>(connections_.size()) && connections_[connection]->programClosed;
    });
}

// Setting -1 makes a second call harmless, and poll skips negative descriptors, so a closed
// connection can keep its two places in the poll list.
void TcpRelay::closeConnection(Connection& c) {
    if (c.program >= 0) ::close(c.program);
    if (c.server >= 0) ::close(c.server);
    c.program = c.server = -1;
}

// Reads once, at most 16384 bytes; anything left makes the next poll return at once. Called with
// the mutex held.
void TcpRelay::pump(Connection& c, bool fromProgram) {
    char buffer[16384];
    const int from = fromProgram ? c.program : c.server;
    const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
        if (fromProgram) {
            // The program let the connection go: the server learns it, and ends what it left.
            c.programClosed = true;
            closeConnection(c);
        } else if (!c.frozen) {
            // The server closed it: the program learns it once it has what came before.
            flush(c);
            closeConnection(c);
        } else {
            ::close(c.server);
            // Only the server's side goes: the program's socket stays open, so a frozen connection
            // shows it no sign of the close.
            c.server = -1;
        }
        return;
    }
    if (fromProgram) {
        c.toServer.append(buffer, static_cast<std::size_t>(n));
        if (c.frozen) c.held += n;
    } else {
        c.toProgram.append(buffer, static_cast<std::size_t>(n));
    }
}

void TcpRelay::flush(Connection& c) {
    if (c.frozen) return;
    // A failed write closes both ends, and the next test then sees -1 and skips.
    if (c.server >= 0 && !writeSome(c.server, c.toServer)) closeConnection(c);
    if (c.program >= 0 && !writeSome(c.program, c.toProgram)) closeConnection(c);
}

void TcpRelay::run() {
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({wake_[0], POLLIN, 0});
        fds.push_back({listener_, POLLIN, 0});
        {
            std::lock_guard g(m_);
            if (stopping_) return;
            for (const auto& c : connections_) {
                // A frozen connection is still read, which is how `held` grows, but asks for no
                // POLLOUT: its unsent bytes would make poll return again and again with nothing to
                // do.
                const bool writing = !c->frozen;
                fds.push_back({c->program,
                               static_cast<short>(POLLIN | (writing && !c->toProgram.empty() ? POLLOUT : 0)),
                               0});
                fds.push_back({c->server,
                               static_cast<short>(POLLIN | (writing && !c->toServer.empty() ? POLLOUT : 0)),
                               0});
            }
        }
        // The mutex is free while this waits, so the test can freeze or query meanwhile.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        std::lock_guard g(m_);
        if (stopping_) return;
        if (fds[0].revents) {
            char c;
            (void)::read(wake_[0], &c, 1);
        }
        if (fds[1].revents & POLLIN) {
            const int program = ::accept(listener_, nullptr, nullptr);
            if (program >= 0) {
                auto c = std::make_unique<Connection>();
                c->program = program;
                c->server = ::socket(AF_INET, SOCK_STREAM, 0);
                const sockaddr_in to = loopback(serverPort_);
                // When the server can't be reached the program's end is closed as well, yet the
                // entry is still added and takes a number.
                if (c->server < 0 ||
                    ::connect(c->server, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
                    closeConnection(*c);
                if (c->program >= 0) {
                    nonBlocking(c->program);
                    nonBlocking(c->server);
                }
                c->frozen = freezeLater_;
                connections_.push_back(std::move(c));
            }
        }
        // The connections polled above are the first ones of the list (one may have come since).
        for (std::size_t i = 0; 2 + 2 * i + 1 < fds.size(); ++i) {
            // Places 0 and 1 are the pipe and the listener, then two per connection: number 0 has
            // 2 and 3, number 1 has 4 and 5. Six entries thus mean two connections.
            Connection& c = *connections_[i];
            const short fromProgram = fds[2 + 2 * i].revents;
            const short fromServer = fds[2 + 2 * i + 1].revents;
            if (c.program >= 0 && (fromProgram & (POLLIN | POLLHUP | POLLERR))) pump(c, true);
            // Tested afresh because the pump just above may have closed both ends.
            if (c.server >= 0 && (fromServer & (POLLIN | POLLHUP | POLLERR))) pump(c, false);
            flush(c);
        }
        changed_.notify_all();
    }
}

} // namespace quarvo::test
