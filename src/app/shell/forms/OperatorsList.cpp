#include "app/shell/forms/OperatorsList.h"

#include "app/util/Messages.h"
#include "app/shell/Operators.h"
#include "app/data/DataModule.h"
#include "app/shell/forms/LoginDialog.h"
#include "app/shell/forms/OperatorCard.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {
const QString kNotEnabled = QStringLiteral("Operazione non abilitata ");
}

OperatorsList::OperatorsList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFFUSERS"));
    setWindowTitle(QStringLiteral("Operatori "));
    resize(640, 420);
    auto* v = new QVBoxLayout(this);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("US_CODICE"), QStringLiteral("Codice"), 120},
                         {QStringLiteral("US_COGNOME"), QStringLiteral("Cognome"), 180},
                         {QStringLiteral("US_NOME"), QStringLiteral("Nome"), 180},
                         {QStringLiteral("US_SUPUSER"), QStringLiteral("Supervisore"), 80}});
    v->addWidget(DBGrid1);
    auto* bar = new QHBoxLayout;
    auto mk = [&](const QString& name, const QString& caption) { return AddBarButton(this, bar, name, caption); };
    BBNuovo = mk(QStringLiteral("BBNuovo"), QStringLiteral("Nuovo Utente (F8)"));
    BBModifica = mk(QStringLiteral("BBModifica"), QStringLiteral("Modifica (F9)"));
    BBElimina = mk(QStringLiteral("BBElimina"), QStringLiteral("Elimina (S+F12)"));
    BBResetPwd = mk(QStringLiteral("BBResetPwd"), QStringLiteral("Reimposta &Password"));
    BBGuardPwd = mk(QStringLiteral("BBGuardPwd"), QStringLiteral("Password di sis&tema"));
    bar->addStretch();
    BBChiudi = mk(QStringLiteral("BBChiudi"), QStringLiteral("Chiudi (ALT-F4)"));
    LoadGlyphFileNew(BBNuovo);
    LoadGlyphEdit(BBModifica);
    LoadGlyphErase(BBElimina);
    LoadGlyphLockshut(BBResetPwd);
    LoadGlyphAnnulla(BBChiudi);
    v->addLayout(bar);
    connect(BBNuovo, &QPushButton::clicked, this, &OperatorsList::BBNuovoClick);
    connect(BBModifica, &QPushButton::clicked, this, &OperatorsList::BBModificaClick);
    connect(BBElimina, &QPushButton::clicked, this, &OperatorsList::BBEliminaClick);
    connect(BBResetPwd, &QPushButton::clicked, this, &OperatorsList::BBResetPwdClick);
    connect(BBGuardPwd, &QPushButton::clicked, this, &OperatorsList::BBGuardPwdClick);
    connect(BBChiudi, &QPushButton::clicked, this, &QDialog::reject);

    struct Key {
        QList<QKeySequence> keys;
        void (OperatorsList::*slot)();
    };
    const Key keys[] = {
        {{QKeySequence(Qt::Key_F8)}, &OperatorsList::BBNuovoClick},
        {{QKeySequence(Qt::Key_F9)}, &OperatorsList::BBModificaClick},
        {{QKeySequence(Qt::SHIFT | Qt::Key_F12), QKeySequence(Qt::CTRL | Qt::Key_F12), QKeySequence(Qt::ALT | Qt::Key_F12)},
         &OperatorsList::BBEliminaClick},
    };
    for (const Key& k : keys) {
        auto* a = new QAction(this);
        a->setShortcuts(k.keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, k.slot);
        addAction(a);
    }
}

void OperatorsList::loadList(const QString& code) {
    if (const QString err = Operators::HashClearPasswords(DM1()); !err.isEmpty()) Messages::error(err);
    const QString err = DBGrid1->open(DM1().DB1(), QStringLiteral("select us_codice, us_cognome, us_nome, us_supuser "
                                                                  "from fusers order by us_codice"));
    if (!err.isEmpty()) {
        Messages::error(err);
        return;
    }
    DBGrid1->model()->fetchAll();
    DBGrid1->first();
    if (code.isEmpty()) return;
    for (int r = 0; r < DBGrid1->model()->rowCountLoaded(); ++r) {
        if (DBGrid1->model()->row(r).text(QStringLiteral("US_CODICE")) == code) {
            DBGrid1->setCurrentRow(r);
            return;
        }
    }
}

QString OperatorsList::currentCode() const { return DBGrid1->currentValue(QStringLiteral("US_CODICE")).toString().trimmed(); }

bool OperatorsList::CheckSupervisor() {
    QString code, password;
    bool ok = false;
    if (LoginDialog::Login(QStringLiteral("Dati Supervisore"), code, password, this)) {
        switch (Operators::CheckSupervisor(DM1(), code, password)) {
        case Operators::SupervisorCheck::NotFound:
            Messages::warning(QStringLiteral(" Operatore non esistente"));
            break;
        case Operators::SupervisorCheck::NotSupervisor:
            break;
        case Operators::SupervisorCheck::Supervisor:
            ok = true;
            break;
        }
    }
    DBGrid1->first();
    return ok;
}

bool OperatorsList::CheckOwnPassword(const QString& code) {
    QString answer;
    if (!PasswordDialog::AskPassword(QStringLiteral("Password operatore ") + code, answer, this)) return false;
    if (!Operators::CheckUserPassword(DM1(), code, answer)) {
        Messages::warning(QStringLiteral("PassWord errata "));
        return false;
    }
    return true;
}

void OperatorsList::BBNuovoClick() {
    int count = 0;
    try {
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
        if (!CheckSupervisor()) {
            Messages::warning(kNotEnabled);
            return;
        }
        for (;;) {
            const QString code = OperatorCard::NewOperator(false, this);
            if (code.isEmpty()) break;
            last = code;
        }
    }
    loadList(last);
}

void OperatorsList::BBModificaClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (!CheckOwnPassword(code)) return;
    OperatorCard::ChangePassword(code, this);
    loadList(code);
}

void OperatorsList::BBResetPwdClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (!CheckSupervisor()) {
        Messages::warning(kNotEnabled);
        return;
    }
    OperatorCard::ChangePassword(code, this);
    loadList(code);
}

void OperatorsList::BBEliminaClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (!CheckSupervisor()) {
        Messages::warning(kNotEnabled);
        return;
    }
    try {
        switch (Operators::DeleteRuleFor(DM1(), code)) {
        case Operators::DeleteRule::RefuseSupervisorWithOthers:
            Messages::warning(QStringLiteral("Prima di eliminare il Supervisore cancellare gli altri operatori"));
            return;
        case Operators::DeleteRule::AskSupervisorAlone:
            if (!Messages::confirm(QStringLiteral("Confermare l'eliminazione del Supervisore?"), QString(), false)) return;
            break;
        case Operators::DeleteRule::Delete:
            break;
        }
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
        return;
    }
    if (const QString err = Operators::DeleteOperator(DM1(), code); !err.isEmpty()) Messages::error(err);
    loadList();
}

void OperatorsList::BBGuardPwdClick() {
    if (!PasswordDialog::CheckFixedSupervisorPassword(QStringLiteral("Password supervisore attuale"), this)) {
        Messages::warning(kNotEnabled);
        return;
    }
    const bool supervisor =
        Messages::confirm(QStringLiteral("Modificare la password del Supervisore ? (No: password della ditta)"));
    QString first, second;
    if (!PasswordDialog::AskPassword(QStringLiteral("Nuova password"), first, this)) return;
    if (!PasswordDialog::AskPassword(QStringLiteral("Conferma nuova password"), second, this)) return;
    if (first != second) {
        Messages::warning(QStringLiteral("Password errata!!!"));
        return;
    }
    const QString err = SetGuardPassword(DM1(), supervisor ? GuardSupervisor : GuardFirm, first);
    if (!err.isEmpty()) {
        Messages::error(err);
        return;
    }
    Messages::info(QStringLiteral("Password modificata"));
}

void OperatorsList::ShowUsers(QWidget* parent) {
    OperatorsList dlg(parent);
    dlg.loadList();
    dlg.exec();
}

} // namespace quarvo
