#include "app/forms/TFGetUtente.h"

#include "app/Messages.h"
#include "app/Operators.h"
#include "app/TDM1.h"
#include "app/framework/forms/ButtonGlyphs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

void ForceUpperCase(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
        const int pos = edit->cursorPosition();
        edit->setText(t.toUpper());
        edit->setCursorPosition(pos);
    });
}

TFGetUtente::TFGetUtente(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FGetUtente"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EdOperatore = new QLineEdit(this);
    EdOperatore->setObjectName(FieldOperator);
    EdOperatore->setMaxLength(20);
    EdPassword = new QLineEdit(this);
    EdPassword->setObjectName(FieldPassword);
    EdPassword->setEchoMode(QLineEdit::Password);
    EdPassword->setMaxLength(20);
    EdConferma = new QLineEdit(this);
    EdConferma->setObjectName(FieldConfirm);
    EdConferma->setEchoMode(QLineEdit::Password);
    EdConferma->setMaxLength(20);
    for (QLineEdit* e : {EdOperatore, EdPassword, EdConferma}) ForceUpperCase(e);
    form->addRow(QStringLiteral("Operatore "), EdOperatore);
    form->addRow(QStringLiteral("PassWord"), EdPassword);
    form->addRow(QStringLiteral("Conferma \nPassWord"), EdConferma);
    v->addLayout(form);
    auto* bar = new QHBoxLayout;
    BBConferma = new QPushButton(QStringLiteral("Conferma (INS)"), this);
    BBConferma->setObjectName(QStringLiteral("BBConferma"));
    BBConferma->setDefault(true);
    BBAnnulla = new QPushButton(QStringLiteral("Annulla (ALT-F4)"), this);
    BBAnnulla->setObjectName(QStringLiteral("BBAnnulla"));
    LoadGlyphConferma(BBConferma);
    LoadGlyphAbort(BBAnnulla);
    bar->addStretch();
    bar->addWidget(BBConferma);
    bar->addWidget(BBAnnulla);
    v->addLayout(bar);
    connect(BBConferma, &QPushButton::clicked, this, &TFGetUtente::accept);
    connect(BBAnnulla, &QPushButton::clicked, this, &QDialog::reject);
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
    EdOperatore->setEnabled(false);
    EdPassword->clear();
    EdConferma->clear();
    EdPassword->setFocus();
}

QString TFGetUtente::code() const { return NormaliseLoginText(EdOperatore->text()); }
QString TFGetUtente::password() const { return NormaliseLoginText(EdPassword->text()); }

void TFGetUtente::accept() {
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
