/*
 * Asks for an operator, a password and its confirmation in a modal dialog, and hands the caller
 * normalised text only when the login is accepted. The two static functions build a dialog,
 * prepare its fields and run it. While it runs, accept() passes the typed texts to EvaluateLogin,
 * whose outcome decides whether the dialog closes.
 */
#include "app/shell/forms/LoginDialog.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/shell/Operators.h"
#include "app/util/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFGetUtente"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    operatorEdit = NewUpperCaseEdit(this, FieldOperator, 20, false);
    passwordEdit = NewUpperCaseEdit(this, FieldPassword, 20, true);
    confirmEdit = NewUpperCaseEdit(this, FieldConfirm, 20, true);
    form->addRow(QStringLiteral("Operatore "), operatorEdit);
    form->addRow(QStringLiteral("PassWord"), passwordEdit);
    form->addRow(QStringLiteral("Conferma \nPassWord"), confirmEdit);
    v->addLayout(form);
    const auto bar =
        AddConfirmCancelBar(this, v, QStringLiteral("Conferma (INS)"), QStringLiteral("Annulla (ALT-F4)"),
                            QStringLiteral("confirmButton"), QStringLiteral("cancelButton"));
    confirmButton = bar.confirm;
    cancelButton = bar.cancel;
}

void LoginDialog::prepareLogin(const QString& caption) {
    setWindowTitle(caption);
    // An earlier prepareOperator() may have disabled this field, and a disabled widget cannot take
    // the focus set below.
    operatorEdit->setEnabled(true);
    operatorEdit->clear();
    passwordEdit->clear();
    confirmEdit->clear();
    operatorEdit->setFocus();
}

void LoginDialog::prepareOperator(const QString& code) {
    setWindowTitle(QStringLiteral("Password"));
    operatorEdit->setText(code);
    // The operator cannot be changed here, but accept() still reads the field's text, so the
    // password is checked for this code.
    operatorEdit->setEnabled(false);
    passwordEdit->clear();
    confirmEdit->clear();
    passwordEdit->setFocus();
}

QString LoginDialog::code() const {
    return NormaliseLoginText(operatorEdit->text());
}
QString LoginDialog::password() const {
    return NormaliseLoginText(passwordEdit->text());
}

void LoginDialog::accept() {
    const LoginOutcome o =
        EvaluateLogin(DM1(), operatorEdit->text(), passwordEdit->text(), confirmEdit->text());
    // The message is shown before the outcome is acted on, so it can accompany any of the three,
    // even an accepted login.
    if (!o.message.isEmpty()) Messages::warning(o.message);
    switch (o.kind) {
    case LoginOutcome::StayOpen:
        // The outcome names the field to correct by object name; if no edit has that name, the
        // focus stays where it was.
        if (auto* w = findChild<QLineEdit*>(o.focus)) w->setFocus();
        return;
    case LoginOutcome::Reject:
        QDialog::reject();
        return;
    case LoginOutcome::Accept:
        QDialog::accept();
        return;
    }
}

void LoginDialog::keyPressEvent(QKeyEvent* e) {
    // Only a bare Insert confirms; with a modifier, such as Shift+Insert, the key goes to QDialog.
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

std::optional<LoginDialog::Credentials> LoginDialog::Login(const QString& caption, QWidget* parent) {
    LoginDialog dlg(parent);
    dlg.prepareLogin(caption);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return Credentials{dlg.code(), dlg.password()};
}

std::optional<QString> LoginDialog::AskOperatorPassword(const QString& code, QWidget* parent) {
    LoginDialog dlg(parent);
    dlg.prepareOperator(code);
    // Leaving gives nullopt, which keeps it distinct from an accepted password that is empty.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.password();
}

} // namespace quarvo
