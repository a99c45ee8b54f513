#pragma once

// Closes whatever modal window comes up while it lives, as an operator leaving each one would;
// password prompts get the supervisor's password, so that the forms behind them open too. Each
// window is looked at (`look`) once it has stood up for a turn of the event loop, before it is
// closed; a window is looked at once, even when a look opens further windows over it (a look
// opens them queued: this closer does not run inside its own tick). Widget tests only.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace quarvo::test {

class ModalCloser : public QObject {
public:
    explicit ModalCloser(QString supervisorPassword, std::function<void(QWidget*)> look = {})
        : password_(std::move(supervisorPassword)), look_(std::move(look)) {
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(5);
    }
    // The object names of the windows closed, in order.
    QStringList closed;

private:
    void tick() {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible()) return;
        if (m != last_) {
            last_ = m;
            tries_ = 0;
            closed << m->objectName();
            return; // what it shows once it stands comes with the next turn
        }
        auto* d = qobject_cast<QDialog*>(m);
        if (d && d->objectName() == QLatin1String("TTFgetPwd") && tries_ == 0) {
            ++tries_;
            d->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(password_);
            d->accept();
            last_ = nullptr; // the next prompt is a new one
            return;
        }
        if (look_ && !lookedAt(m)) {
            looked_ << m;
            look_(m);
            return; // what the look opened (later, in the window's own loop) comes first
        }
        if (!d)
            m->close();
        else if (++tries_ < 50)
            d->reject(); // a form may refuse to go at first (a question, an edit in progress)
        else
            d->done(QDialog::Rejected);
    }
    bool lookedAt(QWidget* w) const {
        for (const QPointer<QWidget>& p : looked_)
            if (p == w) return true;
        return false;
    }
    QString password_;
    QList<QPointer<QWidget>> looked_;
    std::function<void(QWidget*)> look_;
    QTimer timer_;
    QPointer<QWidget> last_;
    int tries_ = 0;
};

} // namespace quarvo::test
