#include "app/shell/forms/MainWindowInstanceGuard.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace quarvo {

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
}

MainWindowInstanceGuard::MainWindowInstanceGuard(const QString& key, QObject* parent)
    : QObject(parent), key_(key) {}

MainWindowInstanceGuard::~MainWindowInstanceGuard() {
    if (server_) server_->close();
}

bool MainWindowInstanceGuard::notifyRunningCopy(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(key_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kRaise);
    socket.waitForBytesWritten(timeoutMs);
    // Wait for the running copy to take the request before going away.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool MainWindowInstanceGuard::listen() {
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = server_->nextPendingConnection()) {
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                auto take = [this, s] {
                    if (!s->canReadLine()) return;
                    const QByteArray request = s->readLine();
                    if (request != kRaise) return;
                    s->write("ok\n");
                    s->flush();
                    emit activationRequested();
                };
                connect(s, &QLocalSocket::readyRead, this, take);
                take();
            }
        });
    }
    if (server_->isListening()) return true;
    if (server_->listen(key_)) return true;
    if (server_->serverError() == QAbstractSocket::AddressInUseError) {
        // Another copy started at the same moment and listens already.
        if (notifyRunningCopy(500)) {
            otherCopyNotified_ = true;
            return false;
        }
        // A socket left by a copy that did not end cleanly: nobody answers on it.
        QLocalServer::removeServer(key_);
        return server_->listen(key_);
    }
    return false;
}

} // namespace quarvo
