#pragma once

// The window that tells the operator the program waits for the database, or for something outside
// it (a printer, the print spooler), with the choice to keep waiting or to stop the operation
// ("Interrompi").

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace quarvo {

namespace db {
class LongWork;
class PendingCall;
} // namespace db

class PendingOutside;

// Shown when a call of the window's thread has gone unanswered for a few seconds; closes by
// itself when the call returns. A long work of the database (an upgrade) has one of its own,
// which says what goes on in the work's words once the work has gone on for a few seconds,
// whichever thread runs it, and stays up through the work's calls until the work ends or the
// operator answers it (it is not shown again for that work). A wait for something outside the
// program looks and behaves as a call's, in its own words ("OutsideWaitDialog").
class DatabaseWaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit DatabaseWaitDialog(db::PendingCall& call, QWidget* parent = nullptr);
    explicit DatabaseWaitDialog(std::shared_ptr<db::LongWork> work, QWidget* parent = nullptr);
    explicit DatabaseWaitDialog(PendingOutside& wait, QWidget* parent = nullptr);
    ~DatabaseWaitDialog() override;

    // The operator asked to stop the call.
    bool interruptAsked() const { return interruptAsked_; }

    // From now on the window's thread hands its calls to the call thread and waits for them
    // through this dialog, and so it waits for what is outside the program (OutsideWait) (the
    // program does it at start; services and tools run without it).
    static void install();
    static void uninstall();
    // How long a call or an outside wait goes unanswered before the dialog shows (3 seconds
    // unless changed).
    static void setNoticeDelayMs(int ms);
    static int noticeDelayMs();
    // The window's thread is waiting for a call or for something outside the program (what runs
    // now runs inside that wait).
    static bool waiting();
    // Stops the wait of the window's thread (the innermost), as "Interrompi" does (the end of the
    // session does not wait).
    static void interruptWaited();

private:
    void build();
    void refresh();
    void interrupt();

    db::PendingCall* call_ = nullptr;
    std::shared_ptr<db::LongWork> work_;
    PendingOutside* outside_ = nullptr;
    QLabel* messageLabel;
    QPushButton* waitButton;
    QPushButton* interruptButton;
    QTimer* clock_;
    bool interruptAsked_ = false;
};

} // namespace quarvo
