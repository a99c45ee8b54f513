/*
 * Asks for a single password and gives it back or compares it at once. AskPassword() runs the
 * dialog, and both checks are built on it. They differ in what they accept: one takes the
 * supervisor's or the firm's password, the other only the guard password chosen by
 * GuardSupervisor.
 */
#include "app/forms/TTFgetPwd.h"

#include "app/Operators.h"
#include "app/TDM1.h"
#include "app/forms/TFGetUtente.h"
#include "app/framework/forms/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

TTFgetPwd::TTFgetPwd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FgetPwd"));
    setWindowTitle(QStringLiteral("Password"));
    auto* v = new QVBoxLayout(this);
    LbTitolo = new QLabel(QStringLiteral("P A S S W O R D"), this);
    LbTitolo->setObjectName(QStringLiteral("LbTitolo"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = NewUpperCaseEdit(this, QStringLiteral("Edit1"), 0, true);
    v->addWidget(LbTitolo);
    v->addWidget(Label1);
    v->addWidget(Edit1);
    const auto bar = AddConfirmCancelBar(this, v, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"));
    BBConferma = bar.confirm;
    BBAnnulla = bar.cancel;
}

void TTFgetPwd::prepare(const QString& prompt) {
    Label1->setText(prompt);
    Edit1->clear();
    Edit1->setFocus();
}

// Upper case is applied here as well, so the answer does not depend on how the edit treats its
// text.
QString TTFgetPwd::answer() const { return Edit1->text().toUpper(); }

bool TTFgetPwd::AskPassword(const QString& prompt, QString& answer, QWidget* parent) {
    TTFgetPwd dlg(parent);
    dlg.prepare(prompt);
    // Emptied before the dialog runs, so a cancelled request never leaves an older text with the
    // caller.
    answer.clear();
    if (dlg.exec() != QDialog::Accepted) return false;
    answer = dlg.answer();
    return true;
}

bool TTFgetPwd::CheckSupervisorPassword(const QString& prompt, QWidget* parent) {
    QString answer;
    // Cancelling answers false just as a wrong password does; the caller cannot tell them apart.
    if (!AskPassword(prompt, answer, parent)) return false;
    return SupervisorOrFirmPasswordMatches(DM1(), answer);
}

bool TTFgetPwd::CheckFixedSupervisorPassword(const QString& prompt, QWidget* parent) {
    QString answer;
    if (!AskPassword(prompt, answer, parent)) return false;
    return GuardPasswordMatches(DM1(), GuardSupervisor, answer);
}

} // namespace quarvo
