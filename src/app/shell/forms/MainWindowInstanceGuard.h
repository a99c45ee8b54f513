#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace quarvo {

// Keeps one running copy of the program per program folder and user. A later copy finds the
// running one through a local socket, asks it to come to the front and ends.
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
    QString key_;
    QLocalServer* server_ = nullptr;
    bool otherCopyNotified_ = false;
};

} // namespace quarvo
