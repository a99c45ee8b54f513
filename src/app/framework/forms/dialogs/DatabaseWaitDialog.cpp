#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"

#include "app/db/CallWaiter.h"
#include "app/util/OutsideWait.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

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
// for the answer, and after a few seconds the dialog offers to stop the call. A long work's calls
// wait without a dialog of their own: the work's says what goes on. Waits for what is outside the
// program (a printer, the print spooler) go the same way.
class WindowThreadWaiter final : public db::CallWaiter, public OutsideWaiter {
public:
    bool waitsOnThisThread() const override {
        const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        return app && QThread::currentThread() == app->thread() && !QCoreApplication::closingDown();
    }

    void wait(db::PendingCall& call) override { waitFor(call, call.partOfLongWork()); }
    void wait(PendingOutside& wait) override { waitFor(wait, false); }

    void longWorkBegan(const std::shared_ptr<db::LongWork>& work) override {
        onWindowThread([this, work] { began(work); });
    }
    void longWorkEnded(const std::shared_ptr<db::LongWork>& work) override {
        onWindowThread([this, work] { ended(work); });
    }

    // What stops the wait of the window's thread (the innermost), or null.
    const std::function<void()>* waited() const { return waited_; }

private:
    // `pending`: a database call or an outside wait (finished(), interrupt(), and a dialog of its
    // own).
    template <class Pending> void waitFor(Pending& pending, bool partOfLongWork) {
        DeferredDeleteHold hold;
        const std::function<void()> interrupt = [&pending] { pending.interrupt(); };
        const std::function<void()>* const outer = std::exchange(waited_, &interrupt);
        QEventLoop loop;
        QEventLoop* const outerLoop = std::exchange(loop_, &loop);
        struct Restore {
            WindowThreadWaiter& w;
            const std::function<void()>* outer;
            QEventLoop* outerLoop;
            ~Restore() {
                w.waited_ = outer;
                w.loop_ = outerLoop;
            }
        } restore{*this, outer, outerLoop};
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (pending.finished()) loop.quit();
        });
        poll.start();
        QTimer notice;
        notice.setSingleShot(true);
        QObject::connect(&notice, &QTimer::timeout, &loop, &QEventLoop::quit);
        while (!pending.finished()) {
            if (partOfLongWork) {
                // The operator's input goes to the work's dialog while it is up (it quits this
                // loop as it comes and goes), and nowhere else.
                loop.exec(workDialog_ && workDialog_->isVisible() ? QEventLoop::AllEvents
                                                                  : QEventLoop::ExcludeUserInputEvents);
                continue;
            }
            notice.start(g_noticeDelayMs);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            notice.stop();
            if (pending.finished()) break;
            // Modal to the whole program: the operator answers here and nowhere else.
            DatabaseWaitDialog dialog(pending);
            QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
            dialog.show();
            loop.exec();
            if (dialog.isVisible()) dialog.done(QDialog::Accepted);
        }
    }

    // Runs `f` on the window's thread: now when called there, else from its event loop.
    static void onWindowThread(std::function<void()> f) {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) return;
        if (QThread::currentThread() == app->thread())
            f();
        else
            QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
    }

    void began(const std::shared_ptr<db::LongWork>& work) {
        work_ = work;
        const long long left = std::max(0LL, g_noticeDelayMs - work->elapsedMs());
        QTimer::singleShot(static_cast<int>(left), qApp, [this, w = std::weak_ptr<db::LongWork>(work)] {
            if (const auto running = w.lock(); running && running == work_) showWork();
        });
    }

    void showWork() {
        if (workDialog_) return;
        workDialog_ = new DatabaseWaitDialog(work_);
        // The operator's answer is the last word of this work's dialog: it is not shown again.
        workAnswered_ = QObject::connect(workDialog_, &QDialog::finished, workDialog_, [this] {
            closeWork();
            if (loop_) loop_->quit();
        });
        workDialog_->show();
        if (loop_) loop_->quit();
    }

    void ended(const std::shared_ptr<db::LongWork>& work) {
        if (work != work_) return;
        work_.reset();
        closeWork();
    }

    void closeWork() {
        if (!workDialog_) return;
        QObject::disconnect(workAnswered_);
        DatabaseWaitDialog* dialog = std::exchange(workDialog_, nullptr);
        if (dialog->isVisible()) dialog->done(QDialog::Accepted);
        dialog->deleteLater();
    }

    const std::function<void()>* waited_ = nullptr;
    QEventLoop* loop_ = nullptr;
    // The long work told now, and its dialog once shown.
    std::shared_ptr<db::LongWork> work_;
    QPointer<DatabaseWaitDialog> workDialog_;
    QMetaObject::Connection workAnswered_;
};

WindowThreadWaiter g_waiter;

} // namespace

DatabaseWaitDialog::DatabaseWaitDialog(db::PendingCall& call, QWidget* parent)
    : QDialog(parent), call_(&call) {
    build();
}

DatabaseWaitDialog::DatabaseWaitDialog(std::shared_ptr<db::LongWork> work, QWidget* parent)
    : QDialog(parent), work_(std::move(work)) {
    build();
}

DatabaseWaitDialog::DatabaseWaitDialog(PendingOutside& wait, QWidget* parent)
    : QDialog(parent), outside_(&wait) {
    build();
}

void DatabaseWaitDialog::build() {
    setObjectName(outside_ ? QStringLiteral("OutsideWaitDialog") : QStringLiteral("DatabaseWaitDialog"));
    setWindowTitle(outside_ ? outside_->texts().title : QStringLiteral("Attesa del database"));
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
    QString text;
    if (work_) {
        // Closed by its waiter when the work ends.
        text = work_->what() + QStringLiteral(" (in corso da %1 secondi)").arg(work_->elapsedMs() / 1000) +
               QStringLiteral("\n\nSi può continuare ad attendere oppure interrompere. ") +
               work_->ifStopped();
    } else if (outside_) {
        if (outside_->finished()) {
            if (isVisible()) done(QDialog::Accepted);
            return;
        }
        const OutsideWaitTexts t = outside_->texts();
        if (!t.already.isEmpty()) text = t.already + QLatin1Char('\n');
        text += QStringLiteral("Si attende %1, che non ha ancora risposto (attesa: %2).")
                    .arg(t.waitingFor, SecondsText(static_cast<int>(outside_->elapsedMs() / 1000)));
        if (const int limit = outside_->timeLimitSeconds(); limit > 0)
            text += QStringLiteral("\nSe non risponde entro %1, %2 sarà annullata.")
                        .arg(SecondsText(limit), t.operation);
        text += QStringLiteral("\n\nSi può continuare ad attendere oppure interrompere %1.").arg(t.operation);
    } else {
        if (call_->finished()) {
            if (isVisible()) done(QDialog::Accepted);
            return;
        }
        text = QStringLiteral("Il database non ha ancora risposto (attesa: %1 secondi).")
                   .arg(call_->elapsedMs() / 1000);
        if (const int limit = call_->timeLimitSeconds(); limit > 0)
            text +=
                QStringLiteral("\nSe il server non risponde entro %1 secondi, l'operazione sarà annullata.")
                    .arg(limit);
        text += QStringLiteral(
            "\n\nSi può continuare ad attendere oppure interrompere l'operazione: le modifiche "
            "non confermate saranno annullate.");
    }
    if (messageLabel->text() != text) messageLabel->setText(text);
}

void DatabaseWaitDialog::interrupt() {
    interruptAsked_ = true;
    if (work_)
        work_->stop();
    else if (outside_)
        outside_->interrupt();
    else
        call_->interrupt();
    done(QDialog::Rejected);
}

void DatabaseWaitDialog::install() {
    db::setCallWaiter(&g_waiter);
    setOutsideWaiter(&g_waiter);
}

void DatabaseWaitDialog::uninstall() {
    db::setCallWaiter(nullptr);
    setOutsideWaiter(nullptr);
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
    if (const std::function<void()>* interrupt = g_waiter.waited()) (*interrupt)();
}

} // namespace quarvo
