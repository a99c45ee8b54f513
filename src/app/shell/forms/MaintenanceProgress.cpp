/*
 * Shows how far a bulk run has got while that run keeps the GUI thread busy. begin() has to come
 * before advance(), because its repaint starts the timer that advance() reads. end() undoes the
 * cursor and the window.
 */
#include "app/shell/forms/MaintenanceProgress.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <limits>

namespace quarvo {

MaintenanceProgress::MaintenanceProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MaintenanceProgress"));
    auto* g = new QGridLayout(this);
    captionLabel = new QLabel(this);
    captionLabel->setObjectName(QStringLiteral("captionLabel"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMinimumWidth(360);
    doneLabel = new QLabel(QStringLiteral("Fatti"), this);
    doneLabel->setObjectName(QStringLiteral("doneLabel"));
    doneCountLabel = new QLabel(QStringLiteral("0"), this);
    doneCountLabel->setObjectName(QStringLiteral("doneCountLabel"));
    g->addWidget(captionLabel, 0, 0, 1, 2);
    g->addWidget(progressBar, 1, 0, 1, 2);
    g->addWidget(doneLabel, 2, 0);
    g->addWidget(doneCountLabel, 2, 1, Qt::AlignRight);
}

// Restores the cursor even when a run is left without end(); after an end() the flag makes this
// harmless.
MaintenanceProgress::~MaintenanceProgress() {
    end();
}

void MaintenanceProgress::begin(const QString& caption, qint64 total) {
    setWindowTitle(caption);
    captionLabel->setText(caption);
    // The bar counts in int: a total of 3,000,000,000 becomes 2,147,483,647 and a negative one 0,
    // which Qt draws as a busy bar.
    progressBar->setRange(0, static_cast<int>(std::clamp<qint64>(total, 0, std::numeric_limits<int>::max())));
    progressBar->setValue(0);
    doneCountLabel->setText(QStringLiteral("0"));
    // Override cursors stack, so a second begin() must not push another that end() would leave
    // behind.
    if (!waitCursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor_ = true;
    }
    show();
    repaintNow();
}

void MaintenanceProgress::advance(qint64 done) {
    // QProgressBar ignores values above its maximum. With a total of 200, a done of 205 fills the
    // bar while the counter shows 205.
    progressBar->setValue(static_cast<int>(std::min<qint64>(done, progressBar->maximum())));
    doneCountLabel->setText(QString::number(done));
    // Painting every row would cost more than the row's own work.
    if (sinceRepaint_.elapsed() >= 100) repaintNow();
}

void MaintenanceProgress::end() {
    if (waitCursor_) {
        QApplication::restoreOverrideCursor();
        waitCursor_ = false;
    }
    hide();
}

void MaintenanceProgress::repaintNow() {
    // Timers and other non-input events still run here, in the middle of the run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceRepaint_.restart();
}

} // namespace quarvo
