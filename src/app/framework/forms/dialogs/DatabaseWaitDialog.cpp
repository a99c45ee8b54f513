#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"

#include "app/db/CallWaiter.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace quarvo {

namespace {

int g_noticeDelayMs = 3000;

// Objects given to deleteLater while the window's thread waits are deleted after the wait, back
// where it was asked: one of them may be the caller of the call waited for.
class DeferredDeleteHold : public QObject {
public:
    DeferredDeleteHold() { qApp->installEventFilter(this); }
    ~DeferredDeleteHold() override {
        qApp->removeEventFilter(this);
        for (const QPointer<QObject>& o : held_)
            if (o) o->deleteLater();
    }
    DeferredDeleteHold(const DeferredDeleteHold&) = delete;
    DeferredDeleteHold& operator=(const DeferredDeleteHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DeferredDelete) return false;
        held_.emplace_back(watched);
        return true;
    }

private:
    std::vector<QPointer<QObject>> held_;
};

// The window's thread waits in an event loop: the windows repaint, the operator's input waits
// for the answer, and after a few seconds the dialog offers to stop the call.
class WindowThreadWaiter final : public db::CallWaiter {
public:
    bool waitsOnThisThread() const override {
        const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        return app && QThread::currentThread() == app->thread() && !QCoreApplication::closingDown();
    }

    void wait(db::PendingCall& call) override {
        DeferredDeleteHold hold;
        db::PendingCall* const outer = std::exchange(waited_, &call);
        struct Restore {
            db::PendingCall*& waited;
            db::PendingCall* outer;
            ~Restore() { waited = outer; }
        } restore{waited_, outer};
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (call.finished()) loop.quit();
        });
        poll.start();
        QTimer notice;
        notice.setSingleShot(true);
        QObject::connect(&notice, &QTimer::timeout, &loop, &QEventLoop::quit);
        while (!call.finished()) {
            notice.start(g_noticeDelayMs);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            notice.stop();
            if (call.finished()) break;
            // Modal to the whole program: the operator answers here and nowhere else.
            DatabaseWaitDialog dialog(call);
            QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
            dialog.show();
            loop.exec();
            if (dialog.isVisible()) dialog.done(QDialog::Accepted);
        }
    }

    // The call waited for, or null.
    db::PendingCall* waited() const { return waited_; }

private:
    db::PendingCall* waited_ = nullptr;
};

WindowThreadWaiter g_waiter;

} // namespace

DatabaseWaitDialog::DatabaseWaitDialog(db::PendingCall& call, QWidget* parent)
    : QDialog(parent), call_(call) {
    setObjectName(QStringLiteral("DatabaseWaitDialog"));
    setWindowTitle(QStringLiteral("Attesa del database"));
    setWindowModality(Qt::ApplicationModal);
    auto* v = new QVBoxLayout(this);
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->setMinimumWidth(420);
    v->addWidget(messageLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    waitButton = new QPushButton(QStringLiteral("Continua ad attendere"), this);
    waitButton->setObjectName(QStringLiteral("waitButton"));
    waitButton->setDefault(true);
    interruptButton = new QPushButton(QStringLiteral("Interrompi"), this);
    interruptButton->setObjectName(QStringLiteral("interruptButton"));
    buttons->addWidget(waitButton);
    buttons->addWidget(interruptButton);
    v->addLayout(buttons);
    connect(waitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(interruptButton, &QPushButton::clicked, this, &DatabaseWaitDialog::interrupt);
    // The seconds go on; the answer closes the dialog.
    clock_ = new QTimer(this);
    clock_->setInterval(100);
    connect(clock_, &QTimer::timeout, this, &DatabaseWaitDialog::refresh);
    clock_->start();
    refresh();
}

DatabaseWaitDialog::~DatabaseWaitDialog() = default;

void DatabaseWaitDialog::refresh() {
    if (call_.finished()) {
        if (isVisible()) done(QDialog::Accepted);
        return;
    }
    QString text = QStringLiteral("Il database non ha ancora risposto (attesa: %1 secondi).")
                       .arg(call_.elapsedMs() / 1000);
    if (const int limit = call_.timeLimitSeconds(); limit > 0)
        text += QStringLiteral("\nSe il server non risponde entro %1 secondi, l'operazione sarà annullata.")
                    .arg(limit);
    text +=
        QStringLiteral("\n\nSi può continuare ad attendere oppure interrompere l'operazione: le modifiche "
                       "non confermate saranno annullate.");
    if (messageLabel->text() != text) messageLabel->setText(text);
}

void DatabaseWaitDialog::interrupt() {
    interruptAsked_ = true;
    call_.interrupt();
    done(QDialog::Rejected);
}

void DatabaseWaitDialog::install() {
    db::setCallWaiter(&g_waiter);
}

void DatabaseWaitDialog::uninstall() {
    db::setCallWaiter(nullptr);
}

void DatabaseWaitDialog::setNoticeDelayMs(int ms) {
    g_noticeDelayMs = ms;
}

int DatabaseWaitDialog::noticeDelayMs() {
    return g_noticeDelayMs;
}

bool DatabaseWaitDialog::waiting() {
    return g_waiter.waited() != nullptr;
}

void DatabaseWaitDialog::interruptWaited() {
    if (db::PendingCall* call = g_waiter.waited()) call->interrupt();
}

} // namespace quarvo
