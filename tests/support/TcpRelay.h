#pragma once

// A TCP relay between the program and a server, on a port of its own: each side gets what the
// other sends, until the test freezes a connection. A frozen connection forwards nothing either
// way, as a server stopped dead or a network gone quiet does: what the program sends (a cancel
// included) stays in the relay, and no answer comes back. So a test makes a server that ignores a
// cancel, or one that stops answering altogether, without stopping the server other tests share.
// The program closing its end of a connection closes the server's end too, so the server ends
// what that connection left running.

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quarvo::test {

class TcpRelay {
public:
    // Relays to 127.0.0.1:`serverPort`, listening on a free port of 127.0.0.1.
    explicit TcpRelay(int serverPort);
    // Closes every connection.
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int port() const { return port_; }
    // A database path of the server reached through the relay ("127.0.0.1/<port>:<file>").
    QString path(const QString& serverFile) const;

    // Connections accepted so far; each is named by its number in that order, from 0.
    int accepted() const;
    // Stops forwarding, both ways, on the connections from number `first` on: those accepted
    // later too when `laterOnesToo`, else they pass.
    void freeze(int first, bool laterOnesToo);
    // Bytes the program sent on a frozen connection, kept here.
    long long held(int connection) const;
    // Wait, as long as patience allows, until the program has sent more than `bytes` on a frozen
    // connection / has closed its end of a connection. True when it did. They hold the calling
    // thread: what needs its event loop meanwhile waits too.
    bool waitHeldMoreThan(int connection, long long bytes) const;
    bool waitClosedByProgram(int connection) const;
    bool closedByProgram(int connection) const;

private:
    struct Connection;
    void run();
    void pump(Connection& c, bool fromProgram);
    void flush(Connection& c);
    void closeConnection(Connection& c);

    int serverPort_;
    int port_ = 0;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    mutable std::mutex m_;
    mutable std::condition_variable changed_;
    std::vector<std::unique_ptr<Connection>> connections_;
    bool freezeLater_ = false; // connections accepted from now on are frozen
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace quarvo::test
