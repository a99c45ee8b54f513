#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QSocketNotifier;

namespace quarvo {

// Keeps one running copy of the program per program folder and user. A later copy finds the
// running one through a local socket (in the temporary folder, named by the key, reachable by
// this user only), asks it to come to the front and ends. Plain POSIX sockets: the network
// module and the libraries it brings would cost the start more than this needs.
class MainWindowInstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit MainWindowInstanceGuard(const QString& key, QObject* parent = nullptr);
    ~MainWindowInstanceGuard() override;

    // True when a running copy answered and was asked to come to the front.
    bool notifyRunningCopy(int timeoutMs = 2000);
    // Becomes the running copy; false when the socket cannot be served or when another copy
    // turned out to be listening already (then otherCopyNotified() is true).
    bool listen();
    bool otherCopyNotified() const { return otherCopyNotified_; }

signals:
    // A later copy asked the running one to come to the front.
    void activationRequested();

private:
    struct Client {
        int fd = -1;
        QSocketNotifier* notifier = nullptr; // a child of the guard
        QByteArray received;
    };

    // Binds and listens on the socket's path; false when the path is taken (errno EADDRINUSE)
    // or the socket cannot be made.
    bool bindSocket();
    void acceptClients();
    void readClient(int fd);
    void dropClient(int fd);

    QByteArray path_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> listenerNotifier_;
    std::map<int, Client> clients_;
    bool otherCopyNotified_ = false;
};

} // namespace quarvo
