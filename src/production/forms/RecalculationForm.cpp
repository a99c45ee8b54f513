/*
 * Modal dialog that runs RecalculateCoverage inside one database transaction on the shared
 * DataModule and reports the outcome through its dialog result. RunRecalculation() sets autoStart_
 * and enters exec(); showEvent() then posts a click on the start button, which leads to start(). A
 * run commits and accepts, or shows the error text and rejects. The disabled button and busy_ keep
 * a second run or a cancel from cutting in.
 */
#include "production/forms/RecalculationForm.h"

#include "app/data/DataModule.h"
#include "app/data/LineScheduleData.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "production/LineSchedule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quarvo {

RecalculationForm::RecalculationForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TfrmRicalcola"));
    setWindowTitle(S("Ricalcola FABBISOGNO da richieste "));
    auto* v = new QVBoxLayout(this);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(S("progress"));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    v->addWidget(progress_);
    auto* bar = new QHBoxLayout;
    startButton_ = new QPushButton(S("Avvia ricalcolo"), this);
    startButton_->setObjectName(S("startButton"));
    auto* cancel = new QPushButton(S("Annulla"), this);
    cancel->setObjectName(S("cancelButton"));
    bar->addWidget(startButton_);
    bar->addWidget(cancel);
    v->addLayout(bar);
    connect(startButton_, &QPushButton::clicked, this, &RecalculationForm::start);
    connect(cancel, &QPushButton::clicked, this, &RecalculationForm::reject);
}

bool RecalculationForm::RunRecalculation() {
    autoStart_ = true;
    return exec() == QDialog::Accepted;
}

void RecalculationForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    startButton_->setEnabled(true);
    // The click is queued, not made here, because a run that ended during the show would call
    // accept() before exec() has an event loop to leave.
    if (autoStart_)
        QMetaObject::invokeMethod(
            this, [this] { startButton_->click(); }, Qt::QueuedConnection);
}

void RecalculationForm::start() {
    if (!startButton_->isEnabled()) return;
    startButton_->setEnabled(false);
    busy_ = true;
    // A range of 0 to 0 makes QProgressBar show a busy indicator, as the run gives no step count.
    progress_->setRange(0, 0);
    DataModule& dm = DM1();
    QString error = dm.BeginDbTransaction();
    if (error.isEmpty()) {
        const ScheduleCall run = RecalculateCoverage(dm);
        if (run.ok) {
            // A failed commit leaves its text in error, so it ends as a failed run does.
            error = dm.CommitDbTransaction();
        } else {
            dm.RollbackDbTransaction();
            error = run.errorText;
        }
    }
    progress_->setRange(0, 1);
    busy_ = false;
    if (error.isEmpty()) {
        accept();
        return;
    }
    Messages::error(S("Ricalcolo avvenuto con errore:") + error);
    QDialog::reject();
}

void RecalculationForm::reject() {
    // Escape and the cancel button both arrive here, so neither closes the dialog while the
    // transaction is open.
    if (busy_) return;
    QDialog::reject();
}

} // namespace quarvo
