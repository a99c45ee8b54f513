/*
 * Runs one dialog for two jobs: entering a new operator and replacing the password of an existing
 * one. A caller goes through NewOperator or ChangePassword, which build the card on the stack, run
 * the matching prepare method and then exec(). The prepare methods set changing_, and accept()
 * uses that flag to choose which call into Operators stores the data. code_ carries the operator
 * code: a password change fills it before the card is shown, an insertion after the row has been
 * added.
 */
#include "app/shell/forms/OperatorCard.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/shell/Operators.h"
#include "app/shell/forms/LoginDialog.h"
#include "app/util/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

OperatorCard::OperatorCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFUSERS"));
    auto* v = new QVBoxLayout(this);
    warningLabel = new QLabel(QStringLiteral("ATTENZIONE !!!"), this);
    warningLabel->setObjectName(QStringLiteral("warningLabel"));
    supervisorLabel = new QLabel(QStringLiteral("INSERIRE  I  DATI  RELATIVI  AL  SUPERVISORE"), this);
    supervisorLabel->setObjectName(QStringLiteral("supervisorLabel"));
    v->addWidget(warningLabel);
    v->addWidget(supervisorLabel);
    auto* form = new QFormLayout;
    // accept() looks an edit up by the name that CheckOperatorCard returns, so the names given
    // here must stay in step with that check.
    operatorEdit = NewUpperCaseEdit(this, FieldOperator, 20, false);
    surnameEdit = NewUpperCaseEdit(this, FieldSurname, 60, false);
    nameEdit = NewUpperCaseEdit(this, FieldName, 60, false);
    passwordEdit = NewUpperCaseEdit(this, FieldPassword, 20, true);
    confirmEdit = NewUpperCaseEdit(this, FieldConfirm, 20, true);
    form->addRow(QStringLiteral("Codice Operatore"), operatorEdit);
    form->addRow(QStringLiteral("Cognome"), surnameEdit);
    form->addRow(QStringLiteral("Nome"), nameEdit);
    form->addRow(QStringLiteral("PASSWORD"), passwordEdit);
    form->addRow(QStringLiteral("Conferma Password"), confirmEdit);
    v->addLayout(form);
    const auto bar = AddConfirmCancelBar(this, v, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"),
                                         QStringLiteral("confirmButton"), QStringLiteral("cancelButton"));
    confirmButton = bar.confirm;
    cancelButton = bar.cancel;
}

QLineEdit* OperatorCard::field(const QString& objectName) const {
    // findChild returns null when no edit has the name, so the caller tests the pointer before
    // using it.
    return findChild<QLineEdit*>(objectName);
}

void OperatorCard::prepareNew(bool supervisor) {
    changing_ = false;
    supervisor_ = supervisor;
    code_.clear();
    setWindowTitle(QStringLiteral("Inserimento Nuovo Operatore"));
    warningLabel->setVisible(supervisor);
    supervisorLabel->setVisible(supervisor);
    // Enabling matters as well as clearing, because prepareChangePassword leaves three of these
    // edits disabled.
    for (QLineEdit* e : {operatorEdit, surnameEdit, nameEdit, passwordEdit, confirmEdit}) {
        e->clear();
        e->setEnabled(true);
    }
    operatorEdit->setFocus();
}

bool OperatorCard::prepareChangePassword(const QString& code) {
    OperatorData op;
    // The row is read before the card is touched, so a failure leaves its state as it was and
    // ChangePassword returns without showing it.
    if (!Operators::Read(DM1(), code, op)) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    changing_ = true;
    code_ = op.code;
    setWindowTitle(QStringLiteral("Modifica Password Operatore"));
    warningLabel->setVisible(false);
    supervisorLabel->setVisible(false);
    operatorEdit->setText(op.code);
    surnameEdit->setText(op.surname);
    nameEdit->setText(op.name);
    // Code, surname and name are there to be read: the update receives just code_ and the new
    // password.
    for (QLineEdit* e : {operatorEdit, surnameEdit, nameEdit})
        e->setEnabled(false);
    passwordEdit->clear();
    confirmEdit->clear();
    passwordEdit->setFocus();
    return true;
}

void OperatorCard::accept() {
    const OperatorData op{operatorEdit->text(), surnameEdit->text(), nameEdit->text(), passwordEdit->text(),
                          supervisor_};
    const CardCheck check = CheckOperatorCard(op, confirmEdit->text(), changing_);
    // An empty message means the data passed. Otherwise the card stays open, with the focus on the
    // edit at fault if the check named one.
    if (!check.message.isEmpty()) {
        Messages::warning(check.message);
        if (QLineEdit* e = field(check.focus)) e->setFocus();
        return;
    }
    // Both calls report success with an empty string.
    const QString err =
        changing_ ? Operators::ChangePassword(DM1(), code_, op.password) : Operators::AddOperator(DM1(), op);
    if (!err.isEmpty()) {
        // The card stays open with what was typed.
        Messages::error(err);
        return;
    }
    // NewOperator returns this normalised form, which the operators list looks for in US_CODICE to
    // select the new row. In a password change code_ already holds the code read from the table.
    if (!changing_) code_ = NormaliseLoginText(op.code);
    QDialog::accept();
}

void OperatorCard::reject() {
    if (!changing_) code_.clear();
    QDialog::reject();
}

void OperatorCard::keyPressEvent(QKeyEvent* e) {
    // The modifiers must be exactly none, so Shift+Insert, or Insert on the keypad, does not
    // confirm the card.
    if ((e->key() == Qt::Key_Insert || e->key() == Qt::Key_F9) && e->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

QString OperatorCard::NewOperator(bool supervisor, QWidget* parent) {
    OperatorCard card(parent);
    card.prepareNew(supervisor);
    return card.exec() == QDialog::Accepted ? card.code() : QString();
}

// False covers both an operator that could not be read and a cancelled card.
bool OperatorCard::ChangePassword(const QString& code, QWidget* parent) {
    OperatorCard card(parent);
    if (!card.prepareChangePassword(code)) return false;
    return card.exec() == QDialog::Accepted;
}

} // namespace quarvo
