/*
 * Asks for a password in a modal prompt and checks or changes the guard passwords with the answer.
 * AskPassword is the common step: both check methods and ChangeGuardPassword go through it and get
 * nullopt when the prompt is cancelled. Reading, comparing and storing the guard passwords is left
 * to functions that work on DM1(), so the dialog itself keeps nothing from one call to the next.
 */
#include "app/shell/forms/PasswordDialog.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/shell/Operators.h"
#include "app/util/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTFgetPwd"));
    setWindowTitle(QStringLiteral("Password"));
    auto* v = new QVBoxLayout(this);
    titleLabel = new QLabel(QStringLiteral("P A S S W O R D"), this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    promptLabel = new QLabel(this);
    promptLabel->setObjectName(QStringLiteral("promptLabel"));
    passwordEdit = NewUpperCaseEdit(this, QStringLiteral("passwordEdit"), 0, true);
    v->addWidget(titleLabel);
    v->addWidget(promptLabel);
    v->addWidget(passwordEdit);
    const auto bar = AddConfirmCancelBar(this, v, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"),
                                         QStringLiteral("confirmButton"), QStringLiteral("cancelButton"));
    confirmButton = bar.confirm;
    cancelButton = bar.cancel;
}

void PasswordDialog::prepare(const QString& prompt) {
    promptLabel->setText(prompt);
    // Emptied so that an earlier answer cannot be confirmed again when the dialog is reused.
    passwordEdit->clear();
    passwordEdit->setFocus();
}

QString PasswordDialog::answer() const {
    // Typing "abc" answers "ABC", while spaces at either end are kept and count in the comparison.
    return passwordEdit->text().toUpper();
}

// A confirmed empty edit gives an empty string, not nullopt, so callers can tell it from a
// cancelled prompt.
std::optional<QString> PasswordDialog::AskPassword(const QString& prompt, QWidget* parent) {
    PasswordDialog dlg(parent);
    dlg.prepare(prompt);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.answer();
}

bool PasswordDialog::CheckSupervisorPassword(const QString& prompt, QWidget* parent) {
    const std::optional<QString> answer = AskPassword(prompt, parent);
    // A cancelled prompt stops at the first operand, so there is no comparison and the result is
    // false.
    return answer && SupervisorOrFirmPasswordMatches(DM1(), *answer);
}

bool PasswordDialog::CheckFixedSupervisorPassword(const QString& prompt, QWidget* parent) {
    // Tested before the prompt, since without a stored password there is nothing an answer could
    // match.
    if (!GuardPasswordIsSet(DM1(), GuardSupervisor)) {
        Messages::warning(SupervisorPasswordUnset);
        return false;
    }
    const std::optional<QString> answer = AskPassword(prompt, parent);
    return answer && GuardPasswordMatches(DM1(), GuardSupervisor, *answer);
}

void PasswordDialog::ChangeGuardPassword(QWidget* parent) {
    // The first supervisor password is set without one to check; the firm's waits for it.
    const bool firstSupervisor = !GuardPasswordIsSet(DM1(), GuardSupervisor);
    // A wrong answer and a cancelled prompt both end in the refusal below.
    if (firstSupervisor) {
        Messages::info(QStringLiteral("Password supervisore non impostata: impostarla ora."));
    } else if (!CheckFixedSupervisorPassword(QStringLiteral("Password supervisore attuale"), parent)) {
        Messages::warning(QStringLiteral("Operazione non abilitata "));
        return;
    }
    // For the first password the question is skipped and supervisor is true at once. Otherwise
    // "No" is an answer, not a cancellation: it selects the firm's password.
    const bool supervisor =
        firstSupervisor || Messages::confirm(QStringLiteral(
                               "Modificare la password del Supervisore ? (No: password della ditta)"));
    const std::optional<QString> first = AskPassword(QStringLiteral("Nuova password"), parent);
    if (!first) return;
    const std::optional<QString> second = AskPassword(QStringLiteral("Conferma nuova password"), parent);
    if (!second) return;
    // Both entries come through answer() in capitals, so "Rossi1" and "rossi1" agree, but a
    // trailing space in one of them does not.
    if (*first != *second) {
        Messages::warning(QStringLiteral("Password errata!!!"));
        return;
    }
    const QString err = SetGuardPassword(DM1(), supervisor ? GuardSupervisor : GuardFirm, *first);
    if (!err.isEmpty()) {
        Messages::error(err);
        return;
    }
    Messages::info(QStringLiteral("Password modificata"));
}

} // namespace quarvo
