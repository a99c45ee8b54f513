#include "app/shell/forms/OperatorCard.h"

#include "app/util/Messages.h"
#include "app/shell/Operators.h"
#include "app/data/DataModule.h"
#include "app/shell/forms/LoginDialog.h"
#include "app/framework/forms/DialogParts.h"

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
    LbAttenzione = new QLabel(QStringLiteral("ATTENZIONE !!!"), this);
    LbAttenzione->setObjectName(QStringLiteral("LbAttenzione"));
    LbSupervisore = new QLabel(QStringLiteral("INSERIRE  I  DATI  RELATIVI  AL  SUPERVISORE"), this);
    LbSupervisore->setObjectName(QStringLiteral("LbSupervisore"));
    v->addWidget(LbAttenzione);
    v->addWidget(LbSupervisore);
    auto* form = new QFormLayout;
    EdOperatore = NewUpperCaseEdit(this, FieldOperator, 20, false);
    EdCognome = NewUpperCaseEdit(this, FieldSurname, 60, false);
    EdNome = NewUpperCaseEdit(this, FieldName, 60, false);
    EdPassword = NewUpperCaseEdit(this, FieldPassword, 20, true);
    EdConferma = NewUpperCaseEdit(this, FieldConfirm, 20, true);
    form->addRow(QStringLiteral("Codice Operatore"), EdOperatore);
    form->addRow(QStringLiteral("Cognome"), EdCognome);
    form->addRow(QStringLiteral("Nome"), EdNome);
    form->addRow(QStringLiteral("PASSWORD"), EdPassword);
    form->addRow(QStringLiteral("Conferma Password"), EdConferma);
    v->addLayout(form);
    const auto bar = AddConfirmCancelBar(this, v, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"));
    BBConferma = bar.confirm;
    BBAnnulla = bar.cancel;
}

QLineEdit* OperatorCard::field(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }

void OperatorCard::prepareNew(bool supervisor) {
    changing_ = false;
    supervisor_ = supervisor;
    code_.clear();
    setWindowTitle(QStringLiteral("Inserimento Nuovo Operatore"));
    LbAttenzione->setVisible(supervisor);
    LbSupervisore->setVisible(supervisor);
    for (QLineEdit* e : {EdOperatore, EdCognome, EdNome, EdPassword, EdConferma}) {
        e->clear();
        e->setEnabled(true);
    }
    EdOperatore->setFocus();
}

bool OperatorCard::prepareChangePassword(const QString& code) {
    OperatorData op;
    if (!Operators::Read(DM1(), code, op)) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    changing_ = true;
    code_ = op.code;
    setWindowTitle(QStringLiteral("Modifica Password Operatore"));
    LbAttenzione->setVisible(false);
    LbSupervisore->setVisible(false);
    EdOperatore->setText(op.code);
    EdCognome->setText(op.surname);
    EdNome->setText(op.name);
    for (QLineEdit* e : {EdOperatore, EdCognome, EdNome}) e->setEnabled(false);
    EdPassword->clear();
    EdConferma->clear();
    EdPassword->setFocus();
    return true;
}

void OperatorCard::accept() {
    const OperatorData op{EdOperatore->text(), EdCognome->text(), EdNome->text(), EdPassword->text(), supervisor_};
    const CardCheck check = CheckOperatorCard(op, EdConferma->text(), changing_);
    if (!check.message.isEmpty()) {
        Messages::warning(check.message);
        if (QLineEdit* e = field(check.focus)) e->setFocus();
        return;
    }
    const QString err = changing_ ? Operators::ChangePassword(DM1(), code_, op.password) : Operators::AddOperator(DM1(), op);
    if (!err.isEmpty()) {
        // The card stays open with what was typed.
        Messages::error(err);
        return;
    }
    if (!changing_) code_ = NormaliseLoginText(op.code);
    QDialog::accept();
}

void OperatorCard::reject() {
    if (!changing_) code_.clear();
    QDialog::reject();
}

void OperatorCard::keyPressEvent(QKeyEvent* e) {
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

bool OperatorCard::ChangePassword(const QString& code, QWidget* parent) {
    OperatorCard card(parent);
    if (!card.prepareChangePassword(code)) return false;
    return card.exec() == QDialog::Accepted;
}

} // namespace quarvo
