/*
 * Runs the cost roll-up of all articles from a dialog and shows how far it has got. The roll-up
 * runs in the GUI thread and reports through two callbacks, one giving the total and one the count
 * done, which drive the bar and the counter. The second one also processes pending events, so the
 * user can act on the dialog in mid-run; running_ is what then stops a second start or a close.
 * When the run ends, one message sums up the articles that failed.
 */
#include "articles/forms/CostRollupProgress.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/CostRollup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

const QString RunningText = QStringLiteral("Ricalcolo in corso");

// Lists at most this many failed articles in the closing message.
constexpr int ListedFailures = 30;

} // namespace

CostRollupProgress::CostRollupProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRicalc"));
    setWindowTitle(QStringLiteral("Avanzamento operazione"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("0%"), this), 0, 0);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    // A range of 0 to 0 would make Qt show a busy animation, so the idle bar gets one empty step.
    progressBar->setRange(0, 1);
    progressBar->setValue(0);
    grid->addWidget(progressBar, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("100%"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Fatti"), this), 1, 0);
    EdFAtti = new QLineEdit(this);
    EdFAtti->setObjectName(QStringLiteral("EdFAtti"));
    EdFAtti->setReadOnly(true);
    grid->addWidget(EdFAtti, 1, 1);
    startButton = new QPushButton(QStringLiteral("Avvia"), this);
    startButton->setObjectName(QStringLiteral("startButton"));
    grid->addWidget(startButton, 2, 1);
    connect(startButton, &QPushButton::clicked, this, [this] { RicalcolaTutti(); });
}

void CostRollupProgress::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    setWindowTitle(QStringLiteral("Ricalcolo costi articoli"));
}

void CostRollupProgress::RicalcolaTutti() {
    if (running_) return;
    running_ = true;
    // A second run while one is going is not supported.
    startButton->setEnabled(false);
    // Declared outside the try block because the closing message reads it even after an exception.
    CostRollupRunResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CostRollupProgress* self = this;
        // The namespace is spelled out because the member function of the same name hides the free
        // one.
        result = quarvo::RicalcolaTutti(DM1(), Clock::now(),
                                        {[self](int total) {
                                             // With no articles the maximum becomes 1, which keeps
                                             // the bar out of Qt's busy mode.
                                             self->progressBar->setRange(0, std::max(total, 1));
                                             self->progressBar->setValue(0);
                                         },
                                         [self](int done) {
                                             self->EdFAtti->setText(QString::number(done));
                                             self->progressBar->setValue(
                                                 std::min(done, self->progressBar->maximum()));
                                             self->repaint();
                                             // Without this the window would not react until the
                                             // run ends. It also delivers clicks and close
                                             // requests, hence the running_ checks elsewhere in
                                             // the class.
                                             QApplication::processEvents();
                                         }});
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
    // The cursor, flag and button are restored before the message opens, on success and after a
    // caught exception alike.
    QApplication::restoreOverrideCursor();
    running_ = false;
    startButton->setEnabled(true);
    // A run that stopped before its first article has nothing to report.
    if (!result.completed && result.done == 0) return;
    QString text = QStringLiteral("Fine ricalcolo");
    if (!result.failed.isEmpty()) {
        text += QStringLiteral("\r\nArticoli non ricalcolati: %1").arg(result.failed.size());
        // With 45 failures the text gives the count 45, the first 30 codes and then " ..."; with
        // exactly 30 there are no dots.
        text += QStringLiteral("\r\n") + result.failed.mid(0, ListedFailures).join(QStringLiteral(", "));
        if (result.failed.size() > ListedFailures) text += QStringLiteral(" ...");
    }
    Messages::info(text);
}

void CostRollupProgress::reject() {
    if (running_) {
        Messages::info(RunningText);
        return;
    }
    QDialog::reject();
}

// Ignoring the event keeps the window open, so the callbacks still have their widgets to write to.
void CostRollupProgress::closeEvent(QCloseEvent* e) {
    if (running_) {
        Messages::info(RunningText);
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void RicalcolaCostiListino(QWidget* parent) {
    std::unique_ptr<CostRollupProgress> form;
    if (!MakeGuarded(QStringLiteral("FRicalc"),
                     [&] { form = std::make_unique<CostRollupProgress>(parent); })) {
        return;
    }
    form->exec();
}

} // namespace quarvo
