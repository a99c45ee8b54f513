#pragma once

// The window's waits for the database and for what is outside the program (a printer, the print
// spooler), as the program installs them at start, shown after `noticeMs` while this lives.
// Widget tests only.

#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace quarvo::test {

class WindowWaits {
public:
    explicit WindowWaits(int noticeMs) {
        DatabaseWaitDialog::install();
        DatabaseWaitDialog::setNoticeDelayMs(noticeMs);
    }
    ~WindowWaits() {
        DatabaseWaitDialog::setNoticeDelayMs(3000);
        DatabaseWaitDialog::uninstall();
    }
    WindowWaits(const WindowWaits&) = delete;
    WindowWaits& operator=(const WindowWaits&) = delete;

    // What a wait dialog says.
    static QString text(DatabaseWaitDialog* d) {
        return d->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();
    }
    // "Interrompi" or "Continua ad attendere".
    static void interrupt(DatabaseWaitDialog* d) { click(d, "interruptButton"); }
    static void keepWaiting(DatabaseWaitDialog* d) { click(d, "waitButton"); }

private:
    static void click(DatabaseWaitDialog* d, const char* button) {
        QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
};

} // namespace quarvo::test
