/*
 * Shows the operators in a grid and starts the work on them: adding, changing or resetting a
 * password and deleting. Buttons and shortcuts lead to the same slots. A slot that acts on a row
 * takes its code from currentCode() first, then asks for a password, and opens the card or deletes
 * once that has been accepted. Adding to a table that already has operators, resetting and
 * deleting need the supervisor's login, while changing a password needs the one of the selected
 * operator. These slots finish with loadList(), which reads the table again so that the grid shows
 * its present state.
 */
#include "app/shell/forms/OperatorsList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/Operators.h"
#include "app/shell/forms/LoginDialog.h"
#include "app/shell/forms/OperatorCard.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {
// Shown when CheckSupervisor() returns false, which includes a login that was cancelled.
const QString kNotEnabled = QStringLiteral("Operazione non abilitata ");
}

OperatorsList::OperatorsList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFFUSERS"));
    setWindowTitle(QStringLiteral("Operatori "));
    resize(640, 420);
    auto* v = new QVBoxLayout(this);
    operatorsGrid = new DataGrid(this);
    operatorsGrid->setObjectName(QStringLiteral("operatorsGrid"));
    operatorsGrid->setColumns({{QStringLiteral("US_CODICE"), QStringLiteral("Codice"), 120},
                               {QStringLiteral("US_COGNOME"), QStringLiteral("Cognome"), 180},
                               {QStringLiteral("US_NOME"), QStringLiteral("Nome"), 180},
                               {QStringLiteral("US_SUPUSER"), QStringLiteral("Supervisore"), 80}});
    v->addWidget(operatorsGrid);
    auto* bar = new QHBoxLayout;
    auto mk = [&](const QString& name, const QString& caption) {
        return AddBarButton(this, bar, name, caption);
    };
    newButton = mk(QStringLiteral("newButton"), QStringLiteral("Nuovo Utente (F8)"));
    modifyButton = mk(QStringLiteral("modifyButton"), QStringLiteral("Modifica (F9)"));
    deleteButton = mk(QStringLiteral("deleteButton"), QStringLiteral("Elimina (S+F12)"));
    resetPasswordButton = mk(QStringLiteral("resetPasswordButton"), QStringLiteral("Reimposta &Password"));
    guardPasswordButton = mk(QStringLiteral("guardPasswordButton"), QStringLiteral("Password di sis&tema"));
    // Buttons enter the bar in the order of the calls, so the stretch placed here pushes
    // closeButton to the far end.
    bar->addStretch();
    closeButton = mk(QStringLiteral("closeButton"), QStringLiteral("Chiudi (ALT-F4)"));
    LoadGlyphFileNew(newButton);
    LoadGlyphEdit(modifyButton);
    LoadGlyphErase(deleteButton);
    LoadGlyphLockshut(resetPasswordButton);
    LoadGlyphAnnulla(closeButton);
    v->addLayout(bar);
    connect(newButton, &QPushButton::clicked, this, &OperatorsList::addOperators);
    connect(modifyButton, &QPushButton::clicked, this, &OperatorsList::changeOwnPassword);
    connect(deleteButton, &QPushButton::clicked, this, &OperatorsList::deleteOperator);
    connect(resetPasswordButton, &QPushButton::clicked, this, &OperatorsList::resetPassword);
    connect(guardPasswordButton, &QPushButton::clicked, this, &OperatorsList::changeGuardPassword);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // Ties a set of key sequences to the slot they trigger; the loop below turns each entry into
    // one action.
    struct Key {
        QList<QKeySequence> keys;
        void (OperatorsList::*slot)();
    };
    // Deletion answers to F12 with Shift, Ctrl or Alt, although the button's caption names just
    // the first.
    const Key keys[] = {
        {{QKeySequence(Qt::Key_F8)}, &OperatorsList::addOperators},
        {{QKeySequence(Qt::Key_F9)}, &OperatorsList::changeOwnPassword},
        {{QKeySequence(Qt::SHIFT | Qt::Key_F12), QKeySequence(Qt::CTRL | Qt::Key_F12),
          QKeySequence(Qt::ALT | Qt::Key_F12)},
         &OperatorsList::deleteOperator},
    };
    for (const Key& k : keys) {
        auto* a = new QAction(this);
        a->setShortcuts(k.keys);
        // This context lets the keys work while the grid or a button has the focus, and keeps them
        // from acting outside this dialog.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, k.slot);
        addAction(a);
    }
}

void OperatorsList::loadList(const QString& code) {
    // Hashing comes before the query, but a failure is only reported: the list is still read and
    // shown.
    if (const QString err = Operators::HashClearPasswords(DM1()); !err.isEmpty()) Messages::error(err);
    const QString err =
        operatorsGrid->open(DM1().DB1(), QStringLiteral("select us_codice, us_cognome, us_nome, us_supuser "
                                                        "from fusers order by us_codice"));
    if (!err.isEmpty()) {
        Messages::error(err);
        return;
    }
    // The search below runs over the loaded rows, so without this a code further down the table
    // could be missed.
    operatorsGrid->model()->fetchAll();
    operatorsGrid->first();
    // The first row is already current here, and it stays so when no code is given or the code is
    // not found.
    if (code.isEmpty()) return;
    for (int r = 0; r < operatorsGrid->model()->rowCountLoaded(); ++r) {
        if (operatorsGrid->model()->row(r).text(QStringLiteral("US_CODICE")) == code) {
            operatorsGrid->setCurrentRow(r);
            return;
        }
    }
}

// The slots treat an empty code as no selection and return without asking anything.
QString OperatorsList::currentCode() const {
    return operatorsGrid->currentValue(QStringLiteral("US_CODICE")).toString().trimmed();
}

// ok starts false and is set in one case alone, so a cancelled login, an unknown operator, an
// ordinary operator and a database error are all refused.
bool OperatorsList::CheckSupervisor() {
    bool ok = false;
    if (const auto login = LoginDialog::Login(QStringLiteral("Dati Supervisore"), this)) {
        // An unreadable operator row refuses the check with the database's reason.
        try {
            switch (Operators::CheckSupervisor(DM1(), login->code, login->password)) {
            case Operators::SupervisorCheck::NotFound:
                Messages::warning(QStringLiteral(" Operatore non esistente"));
                break;
            // Nothing is said here because the calling slots show kNotEnabled for a refusal. An
            // unknown operator therefore produces two messages, the one above and then that one.
            case Operators::SupervisorCheck::NotSupervisor:
                break;
            case Operators::SupervisorCheck::Supervisor:
                ok = true;
                break;
            }
        } catch (const std::exception& e) {
            Messages::error(QString::fromUtf8(e.what()));
        }
    }
    // The current row moves to the top whatever the outcome. A slot must take currentCode() before
    // this check, or it would act on the first operator instead of the selected one.
    operatorsGrid->first();
    return ok;
}

bool OperatorsList::CheckOwnPassword(const QString& code) {
    const std::optional<QString> answer =
        PasswordDialog::AskPassword(QStringLiteral("Password operatore ") + code, this);
    // Cancelling the prompt refuses without a message; a wrong password is reported.
    if (!answer) return false;
    if (!Operators::CheckUserPassword(DM1(), code, *answer)) {
        Messages::warning(QStringLiteral("PassWord errata "));
        return false;
    }
    return true;
}

void OperatorsList::addOperators() {
    int count = 0;
    try {
        // The count decides whether a login is asked for, so if it cannot be read the slot stops
        // rather than take the table as empty.
        count = Operators::Count(DM1());
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
        return;
    }
    QString last;
    if (count == 0) {
        // The first operator is the supervisor.
        last = OperatorCard::NewOperator(true, this);
    } else {
        // One login covers the whole loop below, however many operators are then entered.
        if (!CheckSupervisor()) {
            Messages::warning(kNotEnabled);
            return;
        }
        // The card opens again after each insertion until it is cancelled. With two operators
        // added and the third card cancelled, last holds the second code and the reload selects
        // that row.
        for (;;) {
            const QString code = OperatorCard::NewOperator(false, this);
            if (code.isEmpty()) break;
            last = code;
        }
    }
    loadList(last);
}

void OperatorsList::changeOwnPassword() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (!CheckOwnPassword(code)) return;
    // The result is not needed: after a cancelled card the reload simply selects the same operator
    // again.
    OperatorCard::ChangePassword(code, this);
    loadList(code);
}

// Ends in the same card as changeOwnPassword(), but on the supervisor's login, which serves an
// operator whose password is not known.
void OperatorsList::resetPassword() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (!CheckSupervisor()) {
        Messages::warning(kNotEnabled);
        return;
    }
    OperatorCard::ChangePassword(code, this);
    loadList(code);
}

void OperatorsList::deleteOperator() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (!CheckSupervisor()) {
        Messages::warning(kNotEnabled);
        return;
    }
    try {
        // The rule is settled before anything is deleted. A supervisor with other operators
        // present is refused, one left alone needs a confirmation, and the remaining case goes
        // straight on to the deletion.
        switch (Operators::DeleteRuleFor(DM1(), code)) {
        case Operators::DeleteRule::RefuseSupervisorWithOthers:
            Messages::warning(
                QStringLiteral("Prima di eliminare il Supervisore cancellare gli altri operatori"));
            return;
        case Operators::DeleteRule::AskSupervisorAlone:
            if (!Messages::confirm(QStringLiteral("Confermare l'eliminazione del Supervisore?"), QString(),
                                   false))
                return;
            break;
        case Operators::DeleteRule::Delete:
            break;
        }
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
        return;
    }
    // The list is read again even after an error, so the grid shows what the table really holds.
    // No code is passed, which leaves the first row current.
    if (const QString err = Operators::DeleteOperator(DM1(), code); !err.isEmpty()) Messages::error(err);
    loadList();
}

void OperatorsList::changeGuardPassword() {
    // The grid shows nothing of the guard passwords, so no reload follows.
    PasswordDialog::ChangeGuardPassword(this);
}

void OperatorsList::ShowUsers(QWidget* parent) {
    OperatorsList dlg(parent);
    dlg.loadList();
    dlg.exec();
}

} // namespace quarvo
