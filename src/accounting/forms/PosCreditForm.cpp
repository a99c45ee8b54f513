/*
 * Runs a dialog that writes one bank credit per showing, and the loops that show it again and
 * again. A loop opens a transaction first, then shows the form, so the insert made on confirmation
 * falls inside that transaction. The form reports back through the sub-account it returns: a
 * filled one means a credit was written and the loop commits, an empty one ends the loop without a
 * commit. One form object serves the whole loop, so its boxes and kept values are reset before
 * each showing.
 */
#include "accounting/forms/PosCreditForm.h"

#include "accounting/PosCredits.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// A disabled box with constant text, there for the operator to read; confirm does not pass its
// content to the insert.
QLineEdit* fixedText(QWidget* parent, const char* name, const char* text) {
    auto* e = new QLineEdit(S(text), parent);
    e->setObjectName(S(name));
    e->setEnabled(false);
    return e;
}

} // namespace

PosCreditForm::PosCreditForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFFPOS"));
    setWindowTitle(S("Inserimento POS "));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(S("Conto"), fixedText(this, "DBEDIT1", "BANCA"));
    auto* subRow = new QHBoxLayout;
    subAccount_ = new QLineEdit(this);
    subAccount_->setObjectName(S("DBEDIT2"));
    subAccount_->setMaxLength(10);
    auto* pick = new QPushButton(S("..."), this);
    pick->setObjectName(S("subAccountButton"));
    subAccountDesc_ = new QLabel(this);
    subAccountDesc_->setObjectName(S("EDescConto"));
    subRow->addWidget(subAccount_);
    subRow->addWidget(pick);
    subRow->addWidget(subAccountDesc_, 1);
    form->addRow(S("Sottoconto"), subRow);
    dataMov_ = new DateEdit(this);
    dataMov_->setObjectName(S("DBEdDataMov"));
    dataVal_ = new DateEdit(this);
    dataVal_->setObjectName(S("DBEdDataVal"));
    form->addRow(S("Data Movimento"), dataMov_);
    form->addRow(S("Data Valuta"), dataVal_);
    amount_ = new QLineEdit(this);
    amount_->setObjectName(S("DBEDIT4"));
    form->addRow(S("Importo"), amount_);
    form->addRow(S("Descrizione"), fixedText(this, "Dbedit3", "ACCREDITO POS"));
    form->addRow(S("Numero  Doc"), fixedText(this, "DBEDIT6", "AC-POS"));
    auto* docDate = new DateEdit(this);
    docDate->setObjectName(S("DBEDIT7"));
    docDate->setEnabled(false);
    // The document date is a disabled mirror of the value date, so it follows both the date set at
    // opening and later edits. It is not part of the input that confirm builds.
    connect(dataVal_, &QDateEdit::dateChanged, docDate, &QDateEdit::setDate);
    form->addRow(S("Data Doc."), docDate);
    layout->addLayout(form);
    status_ = new QLabel(this);
    status_->setObjectName(S("STB1"));
    layout->addWidget(status_);
    auto* bar = new QHBoxLayout;
    auto* confirmButton = new QPushButton(S("&Conferma (INS)"), this);
    confirmButton->setObjectName(S("confirmButton"));
    auto* cancelButton = new QPushButton(S("&Annulla (ALT-F4)"), this);
    cancelButton->setObjectName(S("cancelButton"));
    bar->addStretch();
    bar->addWidget(confirmButton);
    bar->addWidget(cancelButton);
    layout->addLayout(bar);
    connect(confirmButton, &QPushButton::clicked, this, &PosCreditForm::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(pick, &QPushButton::clicked, this, &PosCreditForm::pickSubAccount);
    OnF2(subAccount_, this, [this] { pickSubAccount(); });
    auto* ins = new QAction(this);
    ins->setShortcut(QKeySequence(Qt::Key_Insert));
    // The shortcut works only once the action belongs to a widget; with it, Insert confirms from
    // whichever box has the focus.
    addAction(ins);
    connect(ins, &QAction::triggered, this, &PosCreditForm::confirm);
    connect(subAccount_, &QLineEdit::editingFinished, this, &PosCreditForm::decodeSubAccount);
}

QString PosCreditForm::InsertPosCredit() {
    mode_ = Mode::Menu;
    date_ = Clock::today();
    return run();
}

QString PosCreditForm::InsertPosCreditForDate(const QDate& date, Decimal& amount) {
    mode_ = Mode::Takings;
    date_ = date;
    const QString sub = run();
    // The caller's amount is overwritten even on cancel, so an old value cannot be taken for a new
    // credit.
    amount = sub.isEmpty() ? Decimal(0) : keptAmount_;
    return sub;
}

QString PosCreditForm::run() {
    keptSubAccount_.clear();
    keptAmount_ = Decimal(0);
    subAccount_->clear();
    subAccountDesc_->clear();
    SetNumberField(amount_, PosCreditAmountCaption, PosCreditAmountFormat(DM1()));
    amount_->setText(S("0"));
    dataMov_->setDate(date_);
    dataVal_->setDate(date_);
    // In Takings mode the movement date stays at the date given by the caller, while the value
    // date can be changed in both modes.
    dataMov_->setEnabled(mode_ == Mode::Menu);
    subAccount_->setFocus();
    status_->setText(S(">>>>>F2=LISTA"));
    // Cancelling and a failed insert both end here with an empty string; callers cannot tell them
    // apart, but the failure has already been shown.
    if (exec() != QDialog::Accepted) return QString();
    return keptSubAccount_;
}

void PosCreditForm::pickSubAccount() {
    if (!AcquireFFCont()) return;
    const auto choice = FFCont().SelectSottocontoBanca();
    ReleaseFFCont();
    // Leaving the list without a choice keeps the code already typed.
    if (!choice) return;
    subAccount_->setText(choice->codice.trimmed());
    // Setting the text from code does not emit editingFinished, so the description has to be set
    // here too.
    subAccountDesc_->setText(choice->descrizione);
}

void PosCreditForm::decodeSubAccount() {
    // A code that is not found clears the description, so it cannot keep describing the previous
    // one.
    subAccountDesc_->setText(
        GetDSottoconto(DM1(), ContoBanca(), subAccount_->text().trimmed()).value_or(QString()));
}

void PosCreditForm::confirm() {
    try {
        // The Insert key confirms without moving the focus, so editingFinished may not have run
        // for the code just typed.
        decodeSubAccount();
        const PosCreditInput in{subAccount_->text(), dataMov_->date(), dataVal_->date(), amount_->text()};
        // A failed check leaves the dialog open with the focus on the box to correct; a failure on
        // a field other than the sub-account goes to the amount.
        if (const auto failure = CheckPosCredit(DM1(), in)) {
            Messages::warning(failure->message);
            (failure->field == PosCreditField::SubAccount ? subAccount_ : amount_)->setFocus();
            return;
        }
        // The qualification is needed: inside the class the plain name finds the member that takes
        // no arguments and hides the free function.
        const QString error = quarvo::InsertPosCredit(DM1(), in);
        if (!error.isEmpty()) {
            Messages::error(error);
            // Rejecting makes run return empty, so the calling loop leaves without committing the
            // failed insert.
            reject();
            return;
        }
        // Both values must be kept before accept, because run returns them to the loop once exec
        // ends. The code is trimmed to match what the operator sees as one code.
        keptSubAccount_ = in.subAccount.trimmed();
        keptAmount_ = ReadPosCreditAmount(DM1(), in.amount).value;
        accept();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

void InsertPosCredits(QWidget* parent) {
    PosCreditForm form(parent);
    for (;;) {
        // Declared inside the loop so that each credit gets a fresh scope; cancelling the third
        // credit leaves the first two commits as they were.
        TransactionScope scope(DM1());
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        if (form.InsertPosCredit().isEmpty()) return; // the scope rolls back what it started
        const QString error = scope.commit();
        if (!error.isEmpty()) {
            Messages::error(error);
            return;
        }
    }
}

Decimal InsertPosCreditsForDate(const QDate& date, QWidget* parent) {
    PosCreditForm form(parent);
    Decimal sum(0);
    for (;;) {
        TransactionScope scope(DM1());
        if (!scope.ok()) {
            Messages::error(scope.error());
            return sum;
        }
        Decimal amount;
        if (form.InsertPosCreditForDate(date, amount).isEmpty()) return sum;
        const QString error = scope.commit();
        if (!error.isEmpty()) {
            Messages::error(error);
            return sum;
        }
        // Added only after the commit succeeded. Credits of 100 and 50 followed by a cancel return
        // 150, and a credit whose commit fails is not counted.
        sum += amount;
    }
}

PosCreditForm::~PosCreditForm() {
    // The base class deletes the child widgets after this class's part is gone, so a late signal
    // such as editingFinished must no longer reach its slots.
    DisconnectFromChildren(this);
}

} // namespace quarvo
