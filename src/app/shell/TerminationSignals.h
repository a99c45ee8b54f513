#pragma once

// The end of a desktop session, a shutdown, Ctrl+C or a closed terminal (SIGTERM, SIGINT,
// SIGHUP) delivered into the event loop: the handler only writes the signal's number to a
// socket pair, a notifier here reads it, and received() is emitted on the next turn of the
// event loop. Whatever the program does about it runs as an ordinary slot.
//
// The embedded database engine sets handlers of its own for SIGINT and SIGTERM when it is
// loaded, which would take the place of these: install() after the first attachment.

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace quarvo {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Puts back the handlers found at install().
    ~TerminationSignals() override;

    // Sets the handlers; false when the socket pair cannot be made. One object at a time.
    bool install();

signals:
    void received(int signalNumber);

private:
    void readSignals();

    int fds_[2] = {-1, -1}; // [0] written by the handler, [1] read here
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[3] = {};
    bool installed_ = false;
};

} // namespace quarvo
