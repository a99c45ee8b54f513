#include "app/shell/forms/LoginDialog.h"

#include "app/util/Messages.h"
#include "app/shell/Operators.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"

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
    EdOperatore = NewUpperCaseEdit(this, FieldOperator, 20, false);
    EdPassword = NewUpperCaseEdit(this, FieldPassword, 20, true);
    EdConferma = NewUpperCaseEdit(this, FieldConfirm, 20, true);
    form->addRow(QStringLiteral("Operatore "), EdOperatore);
    form->addRow(QStringLiteral("PassWord"), EdPassword);
    form->addRow(QStringLiteral("Conferma \nPassWord"), EdConferma);
    v->addLayout(form);
    const auto bar = AddConfirmCancelBar(this, v, QStringLiteral("Conferma (INS)"), QStringLiteral("Annulla (ALT-F4)"));
    BBConferma = bar.confirm;
    BBAnnulla = bar.cancel;
}

void LoginDialog::prepareLogin(const QString& caption) {
    setWindowTitle(caption);
    EdOperatore->setEnabled(true);
    EdOperatore->clear();
    EdPassword->clear();
    EdConferma->clear();
    EdOperatore->setFocus();
}

void LoginDialog::prepareOperator(const QString& code) {
    setWindowTitle(QStringLiteral("Password"));
    EdOperatore->setText(code);
    EdOperatore->setEnabled(false);
    EdPassword->clear();
    EdConferma->clear();
    EdPassword->setFocus();
}

QString LoginDialog::code() const { return NormaliseLoginText(EdOperatore->text()); }
QString LoginDialog::password() const { return NormaliseLoginText(EdPassword->text()); }

void LoginDialog::accept() {
    const LoginOutcome o = EvaluateLogin(DM1(), EdOperatore->text(), EdPassword->text(), EdConferma->text());
    if (!o.message.isEmpty()) Messages::warning(o.message);
    switch (o.kind) {
    case LoginOutcome::StayOpen:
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
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool LoginDialog::Login(const QString& caption, QString& code, QString& password, QWidget* parent) {
    LoginDialog dlg(parent);
    dlg.prepareLogin(caption);
    if (dlg.exec() != QDialog::Accepted) return false;
    code = dlg.code();
    password = dlg.password();
    return true;
}

bool LoginDialog::AskOperatorPassword(const QString& code, QString& password, QWidget* parent) {
    LoginDialog dlg(parent);
    dlg.prepareOperator(code);
    if (dlg.exec() != QDialog::Accepted) return false;
    password = dlg.password();
    return true;
}

} // namespace quarvo
