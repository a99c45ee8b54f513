/*
 * Runs the deposit dialog as two states: WaitingForCode takes only a job order code,
 * EnteringDeposit takes date, quantity and scrap for the order held in order_. LoadJobOrder leads
 * from the first to the second, accept checks and posts the entry, and applyState is the one place
 * that changes state_ and switches the widgets to match. The static entry points build the dialog
 * on the stack, set mode_ first and bring it into its starting state before exec. In OneJobOrder a
 * posted deposit closes the dialog; in Repeated the line is added to depositedLines_ and the
 * dialog waits for the next code.
 */
#include "production/forms/JobOrderDepositDialog.h"

#include "app/data/DataModule.h"
#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Without focus these fields are skipped by Tab, which then stops only where the user can enter
// something.
QLineEdit* readOnly(QWidget* parent, const char* name) {
    QLineEdit* e = NewNamedEdit(parent, QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

JobOrderDepositDialog::JobOrderDepositDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TfrmFSP_VersaByComm"));
    setWindowTitle(S("Versamento produzione"));
    auto* v = new QVBoxLayout(this);
    auto* heading = new QLabel(S("VERSAMENTO PRODUZIONE"), this);
    heading->setObjectName(S("headingLabel"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    v->addWidget(heading);

    auto* form = new QFormLayout;
    codeEdit_ = NewNamedEdit(this, S("jobOrderEdit"), 16);
    hintLabel_ = new QLabel(S("( Se digitato da tastiera, confermare con [Invio] )"), this);
    hintLabel_->setObjectName(S("hintLabel"));
    AddFormRow(form, S("Commessa"), {codeEdit_, hintLabel_});
    lineEdit_ = readOnly(this, "lineEdit");
    form->addRow(S("Linea"), lineEdit_);
    articleEdit_ = readOnly(this, "articleEdit");
    form->addRow(S("Articolo"), articleEdit_);
    toProduceEdit_ = readOnly(this, "toProduceEdit");
    form->addRow(S("Qta.da \nprodurre"), toProduceEdit_);
    alreadyDepositedEdit_ = readOnly(this, "alreadyDepositedEdit");
    form->addRow(S("Qta. gia'\nversata"), alreadyDepositedEdit_);
    residualEdit_ = readOnly(this, "residualEdit");
    form->addRow(S("Qta. \nresidua"), residualEdit_);
    dateEdit_ = new DateEdit(Clock::today(), this);
    dateEdit_->setObjectName(S("depositDateEdit"));
    dateEdit_->setFieldName(S("Data versamento"));
    form->addRow(S("Data \nversamento"), dateEdit_);
    quantityEdit_ = NewNamedEdit(this, S("depositedEdit"), 8);
    form->addRow(S("Qta. \nversata"), quantityEdit_);
    scrapEdit_ = NewNamedEdit(this, S("scrapEdit"), 8);
    form->addRow(S("Qta. \nscartata"), scrapEdit_);
    v->addLayout(form);
    const ConfirmCancelButtons bar = AddConfirmCancelBar(this, v, S("&Conferma"), S("&Annulla"));
    confirmButton_ = bar.confirm;
    cancelButton_ = bar.cancel;
    // A scanner types the code and Enter: the code is read at once.
    codeEdit_->installEventFilter(this);
    // Only the starting values are set here. Which widgets are enabled is left to applyState, so
    // LoadJobOrder or applyState has to run before the dialog is shown.
    clearFields();
}

bool JobOrderDepositDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == codeEdit_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enterOrTab =
            k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab;
        // Shift+Tab is let through, so the user can still move backwards out of the field.
        if (enterOrTab && !(k->modifiers() & Qt::ShiftModifier)) {
            LoadJobOrder();
            // The key is consumed even when the read fails: Enter would otherwise go on to the
            // dialog's default button, and Tab would carry the focus away from the code.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Drops the order together with its values, so accept can't post an order that is no longer on
// screen. The code itself stays, because LoadJobOrder calls this while working on it.
void JobOrderDepositDialog::clearFields() {
    order_.reset();
    for (QLineEdit* e :
         {lineEdit_, articleEdit_, toProduceEdit_, alreadyDepositedEdit_, residualEdit_, quantityEdit_})
        e->clear();
    scrapEdit_->setText(S("0"));
    dateEdit_->setDate(Clock::today());
}

void JobOrderDepositDialog::applyState(State s) {
    state_ = s;
    const bool entering = s == State::EnteringDeposit;
    codeEdit_->setEnabled(!entering);
    hintLabel_->setVisible(!entering);
    // Clears only on the way back to waiting: LoadJobOrder fills the fields before it asks for
    // EnteringDeposit, and clearing then would drop the order just read.
    if (!entering) clearFields();
    for (QWidget* w : {static_cast<QWidget*>(dateEdit_), static_cast<QWidget*>(quantityEdit_),
                       static_cast<QWidget*>(scrapEdit_)})
        w->setEnabled(entering);
    confirmButton_->setEnabled(entering);
    if (entering) {
        // Focus comes after the enabling above, because Qt gives no focus to a disabled widget.
        quantityEdit_->setFocus();
        quantityEdit_->selectAll();
    } else {
        // The caption depends on depositedLines_, so accept must append the line before it calls
        // applyState.
        cancelButton_->setText(depositedLines_.isEmpty() ? S("&Annulla") : S("&Fine lavoro"));
        codeEdit_->setFocus();
        codeEdit_->selectAll();
    }
}

bool JobOrderDepositDialog::LoadJobOrder() {
    const std::optional<int> id = JobOrderCodeOf(codeEdit_->text());
    // A text that gives no job order number ends here without a message and before anything is
    // cleared.
    if (!id) return false;
    clearFields();
    // The qualified name reaches the free function, which the member of the same name would
    // otherwise hide.
    const JobOrderRead read = quarvo::LoadJobOrder(*DataModule::instance(), *id);
    if (!read.order) {
        Messages::warning(read.errorText);
        codeEdit_->setFocus();
        codeEdit_->selectAll();
        return false;
    }
    order_ = read.order;
    lineEdit_->setText(order_->line);
    articleEdit_->setText(order_->codArt + S(" - ") + order_->descArt);
    toProduceEdit_->setText(QuantityText(order_->qta));
    alreadyDepositedEdit_->setText(QuantityText(order_->qtaVers));
    residualEdit_->setText(QuantityText(order_->residual()));
    // The whole residual is proposed as the quantity; applyState then selects it, so typing
    // replaces it.
    quantityEdit_->setText(order_->residual().normalized().toString());
    applyState(State::EnteringDeposit);
    return true;
}

void JobOrderDepositDialog::accept() {
    if (state_ != State::EnteringDeposit || !order_) return;
    // When the confirmation comes while the date is being typed, the text must first be taken as a
    // date; if that fails, nothing is checked or posted.
    if (dateEdit_->hasFocus() && !dateEdit_->takeTypedDate()) return;
    JobOrderDepositEntry entry;
    const QDate date = dateEdit_->isEmptyDate() ? QDate() : dateEdit_->date();
    // The check receives the raw texts and fills entry, which is what gets posted. A refusal names
    // its input, so the focus can go straight to that field.
    if (const auto refusal = CheckJobOrderDeposit(quantityEdit_->text(), scrapEdit_->text(), date,
                                                  order_->residual(), &entry)) {
        Messages::warning(refusal->message);
        QWidget* field = refusal->field == DepositInput::Quantity ? static_cast<QWidget*>(quantityEdit_)
                         : refusal->field == DepositInput::Scrap  ? static_cast<QWidget*>(scrapEdit_)
                                                                  : static_cast<QWidget*>(dateEdit_);
        field->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(field)) e->selectAll();
        return;
    }
    const JobOrderDepositResult done = PostJobOrderDeposit(*DataModule::instance(), order_->id, entry);
    // After a failed post the state and the typed values stay as they are, so the user can correct
    // them or confirm again.
    if (!done.ok) {
        if (!done.errorText.isEmpty()) Messages::error(done.errorText);
        quantityEdit_->setFocus();
        return;
    }
    lastLine_ = done.line;
    if (mode_ == Mode::OneJobOrder) {
        QDialog::accept();
        return;
    }
    // Deposits on line A and then on line B leave "A|B|" here.
    depositedLines_ += done.line + S("|");
    codeEdit_->clear();
    applyState(State::WaitingForCode);
}

void JobOrderDepositDialog::reject() {
    // Once a deposit has been posted, leaving by button or Esc counts as accepted; otherwise
    // DepositRepeated would not return the lines already deposited.
    if (mode_ == Mode::Repeated && !depositedLines_.isEmpty()) {
        QDialog::accept();
        return;
    }
    QDialog::reject();
}

std::optional<QString> JobOrderDepositDialog::DepositJobOrder(const QString& code, QWidget* parent) {
    if (!JobOrderCodeOf(code)) return std::nullopt;
    JobOrderDepositDialog d(parent);
    d.mode_ = Mode::OneJobOrder;
    d.codeEdit_->setText(code.trimmed());
    // The order is read before exec, so one that can't be read shows its warning and the dialog
    // never opens.
    if (!d.LoadJobOrder()) return std::nullopt;
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.lastLine_;
}

std::optional<QString> JobOrderDepositDialog::DepositRepeated(QWidget* parent) {
    JobOrderDepositDialog d(parent);
    d.mode_ = Mode::Repeated;
    d.applyState(State::WaitingForCode);
    const bool made = d.exec() == QDialog::Accepted && !d.depositedLines_.isEmpty();
    if (!made) return std::nullopt;
    return d.depositedLines_;
}

} // namespace quarvo
