/*
 * Enters a new operator or changes the password of an existing one, on the same card. The prepare
 * methods set changing_, which decides the editable fields, the rules of the check and the
 * database call used, so one of them must run before exec(). accept() checks the card, writes to
 * the database and closes only when both succeed. code_ carries the operator's code from the
 * preparation or the write to the caller.
 */
#include "app/forms/TFMFUSERS.h"

#include "app/Messages.h"
#include "app/Operators.h"
#include "app/TDM1.h"
#include "app/forms/TFGetUtente.h"
#include "app/framework/forms/ButtonGlyphs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

TFMFUSERS::TFMFUSERS(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FMFUSERS"));
    auto* v = new QVBoxLayout(this);
    LbAttenzione = new QLabel(QStringLiteral("ATTENZIONE !!!"), this);
    LbAttenzione->setObjectName(QStringLiteral("LbAttenzione"));
    LbSupervisore = new QLabel(QStringLiteral("INSERIRE  I  DATI  RELATIVI  AL  SUPERVISORE"), this);
    LbSupervisore->setObjectName(QStringLiteral("LbSupervisore"));
    v->addWidget(LbAttenzione);
    v->addWidget(LbSupervisore);
    auto* form = new QFormLayout;
    // The object name matters beyond styling: field() finds an edit by it when a check says where
    // the focus goes.
    auto mk = [this](const QString& name, int len, bool secret) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(len);
        if (secret) e->setEchoMode(QLineEdit::Password);
        ForceUpperCase(e);
        return e;
    };
    EdOperatore = mk(FieldOperator, 20, false);
    EdCognome = mk(FieldSurname, 60, false);
    EdNome = mk(FieldName, 60, false);
    EdPassword = mk(FieldPassword, 20, true);
    EdConferma = mk(FieldConfirm, 20, true);
    form->addRow(QStringLiteral("Codice Operatore"), EdOperatore);
    form->addRow(QStringLiteral("Cognome"), EdCognome);
    form->addRow(QStringLiteral("Nome"), EdNome);
    form->addRow(QStringLiteral("PASSWORD"), EdPassword);
    form->addRow(QStringLiteral("Conferma Password"), EdConferma);
    v->addLayout(form);
    auto* bar = new QHBoxLayout;
    BBConferma = new QPushButton(QStringLiteral("&Conferma"), this);
    BBConferma->setObjectName(QStringLiteral("BBConferma"));
    BBConferma->setDefault(true);
    BBAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    BBAnnulla->setObjectName(QStringLiteral("BBAnnulla"));
    LoadGlyphConferma(BBConferma);
    LoadGlyphAbort(BBAnnulla);
    bar->addStretch();
    bar->addWidget(BBConferma);
    bar->addWidget(BBAnnulla);
    v->addLayout(bar);
    // The button goes through this class's accept(), so the check and the write come before the
    // dialog closes.
    connect(BBConferma, &QPushButton::clicked, this, &TFMFUSERS::accept);
    connect(BBAnnulla, &QPushButton::clicked, this, &TFMFUSERS::reject);
}

// Null when no edit has that name, which accept() tests before it sets the focus.
QLineEdit* TFMFUSERS::field(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }

void TFMFUSERS::prepareNew(bool supervisor) {
    changing_ = false;
    supervisor_ = supervisor;
    // Stays empty until the new operator has been written.
    code_.clear();
    setWindowTitle(QStringLiteral("Inserimento Nuovo Operatore"));
    LbAttenzione->setVisible(supervisor);
    LbSupervisore->setVisible(supervisor);
    // Enabling matters on a card that was used for a password change before, where three of these
    // edits were disabled.
    for (QLineEdit* e : {EdOperatore, EdCognome, EdNome, EdPassword, EdConferma}) {
        e->clear();
        e->setEnabled(true);
    }
    EdOperatore->setFocus();
}

// Reads the operator before touching the card. On false nothing has been prepared, so the caller
// must not run the dialog.
bool TFMFUSERS::prepareChangePassword(const QString& code) {
    OperatorData op;
    if (!Operators::Read(DM1(), code, op)) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    changing_ = true;
    // The code as read from the database, not as the caller wrote it, is the one the password
    // change is made for.
    code_ = op.code;
    setWindowTitle(QStringLiteral("Modifica Password Operatore"));
    LbAttenzione->setVisible(false);
    LbSupervisore->setVisible(false);
    EdOperatore->setText(op.code);
    EdCognome->setText(op.surname);
    EdNome->setText(op.name);
    // Only the password can be typed. The disabled edits still give their texts, so accept() fills
    // a whole OperatorData in this mode too.
    for (QLineEdit* e : {EdOperatore, EdCognome, EdNome}) e->setEnabled(false);
    EdPassword->clear();
    EdConferma->clear();
    EdPassword->setFocus();
    return true;
}

void TFMFUSERS::accept() {
    const OperatorData op{EdOperatore->text(), EdCognome->text(), EdNome->text(), EdPassword->text(), supervisor_};
    // The mode is passed along so that the check can tell a new card from a password change.
    const CardCheck check = CheckOperatorCard(op, EdConferma->text(), changing_);
    if (!check.message.isEmpty()) {
        Messages::warning(check.message);
        if (QLineEdit* e = field(check.focus)) e->setFocus();
        return;
    }
    // Both calls answer with an error text, empty on success. A change goes by code_, a new
    // operator by the data typed on the card.
    const QString err = changing_ ? Operators::ChangePassword(DM1(), code_, op.password) : Operators::AddOperator(DM1(), op);
    if (!err.isEmpty()) {
        // The card stays open with what was typed.
        Messages::error(err);
        return;
    }
    // Set only after a successful write, in normalised form, for NewOperator() to return. A
    // password change already has its code.
    if (!changing_) code_ = NormaliseLoginText(op.code);
    QDialog::accept();
}

void TFMFUSERS::reject() {
    // A cancelled new card must not give back a code, while a password change keeps the one it was
    // prepared with.
    if (!changing_) code_.clear();
    QDialog::reject();
}

void TFMFUSERS::keyPressEvent(QKeyEvent* e) {
    // Insert and F9 confirm only without modifiers; other keys keep the usual dialog handling,
    // such as Escape to cancel.
    if ((e->key() == Qt::Key_Insert || e->key() == Qt::Key_F9) && e->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Returns the code of the operator just written, or an empty string when the card was cancelled.
QString TFMFUSERS::NewOperator(bool supervisor, QWidget* parent) {
    TFMFUSERS card(parent);
    card.prepareNew(supervisor);
    return card.exec() == QDialog::Accepted ? card.code() : QString();
}

bool TFMFUSERS::ChangePassword(const QString& code, QWidget* parent) {
    TFMFUSERS card(parent);
    // False here means the operator could not be read, and the message has been shown already; the
    // caller gets the same answer as for a cancelled card.
    if (!card.prepareChangePassword(code)) return false;
    return card.exec() == QDialog::Accepted;
}

} // namespace quarvo
