/*
 * Asks for an operator code with a password typed twice, or for the password alone when the code
 * is already known. Each of the two static calls builds a dialog, prepares its edits and runs it.
 * Confirming leads to accept(), which hands the typed texts to EvaluateLogin() and follows its
 * outcome: stay open, reject or accept. The caller's strings are written only after acceptance.
 */
#include "app/forms/TFGetUtente.h"

#include "app/Messages.h"
#include "app/Operators.h"
#include "app/TDM1.h"
#include "app/framework/forms/DialogParts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

TFGetUtente::TFGetUtente(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FGetUtente"));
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

void TFGetUtente::prepareLogin(const QString& caption) {
    setWindowTitle(caption);
    EdOperatore->setEnabled(true);
    EdOperatore->clear();
    EdPassword->clear();
    EdConferma->clear();
    EdOperatore->setFocus();
}

void TFGetUtente::prepareOperator(const QString& code) {
    setWindowTitle(QStringLiteral("Password"));
    EdOperatore->setText(code);
    // A disabled edit still gives its text, so accept() passes the fixed code on to
    // EvaluateLogin() with the typed password.
    EdOperatore->setEnabled(false);
    EdPassword->clear();
    EdConferma->clear();
    EdPassword->setFocus();
}

QString TFGetUtente::code() const { return NormaliseLoginText(EdOperatore->text()); }
QString TFGetUtente::password() const { return NormaliseLoginText(EdPassword->text()); }

void TFGetUtente::accept() {
    const LoginOutcome o = EvaluateLogin(DM1(), EdOperatore->text(), EdPassword->text(), EdConferma->text());
    // Shown before the outcome is acted on, so a rejection or an acceptance can carry a message
    // too.
    if (!o.message.isEmpty()) Messages::warning(o.message);
    switch (o.kind) {
    case LoginOutcome::StayOpen:
        // The outcome names the edit by its object name; if no edit has that name, the focus stays
        // where it is.
        if (auto* w = findChild<QLineEdit*>(o.focus)) w->setFocus();
        return;
    case LoginOutcome::Reject:
        // The qualified base call closes the dialog; accept() unqualified in the case below would
        // call this method again.
        QDialog::reject();
        return;
    case LoginOutcome::Accept:
        QDialog::accept();
        return;
    }
}

void TFGetUtente::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFGetUtente::Login(const QString& caption, QString& code, QString& password, QWidget* parent) {
    TFGetUtente dlg(parent);
    dlg.prepareLogin(caption);
    // On a cancelled dialog code and password keep what the caller had in them.
    if (dlg.exec() != QDialog::Accepted) return false;
    code = dlg.code();
    password = dlg.password();
    return true;
}

bool TFGetUtente::AskOperatorPassword(const QString& code, QString& password, QWidget* parent) {
    TFGetUtente dlg(parent);
    dlg.prepareOperator(code);
    if (dlg.exec() != QDialog::Accepted) return false;
    password = dlg.password();
    return true;
}

} // namespace quarvo
