#include "app/shell/forms/PasswordDialog.h"

#include "app/shell/Operators.h"
#include "app/data/DataModule.h"
#include "app/shell/forms/LoginDialog.h"
#include "app/framework/forms/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTFgetPwd"));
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

void PasswordDialog::prepare(const QString& prompt) {
    Label1->setText(prompt);
    Edit1->clear();
    Edit1->setFocus();
}

QString PasswordDialog::answer() const { return Edit1->text().toUpper(); }

bool PasswordDialog::AskPassword(const QString& prompt, QString& answer, QWidget* parent) {
    PasswordDialog dlg(parent);
    dlg.prepare(prompt);
    answer.clear();
    if (dlg.exec() != QDialog::Accepted) return false;
    answer = dlg.answer();
    return true;
}

bool PasswordDialog::CheckSupervisorPassword(const QString& prompt, QWidget* parent) {
    QString answer;
    if (!AskPassword(prompt, answer, parent)) return false;
    return SupervisorOrFirmPasswordMatches(DM1(), answer);
}

bool PasswordDialog::CheckFixedSupervisorPassword(const QString& prompt, QWidget* parent) {
    QString answer;
    if (!AskPassword(prompt, answer, parent)) return false;
    return GuardPasswordMatches(DM1(), GuardSupervisor, answer);
}

} // namespace quarvo
