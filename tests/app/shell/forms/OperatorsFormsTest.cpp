// Operators list, card, login and password prompt driven through their widgets.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/Operators.h"
#include "app/shell/forms/LoginDialog.h"
#include "app/shell/forms/OperatorCard.h"
#include "app/shell/forms/OperatorsList.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/util/Messages.h"

#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Runs `f` on the next modal dialog named `name` once it is up.
void whenModal(const QString& name, std::function<void(QDialog*)> f) {
    // The handler has to be registered before the action that opens the dialog, because that click
    // or key press does not return until the dialog is closed again.
    whenModalNamed<QDialog>(name, std::move(f));
}

// The name is the child's object name, and findChild searches nested children too. It returns null
// if nothing matches, and callers use the result unchecked, so the field must exist.
QLineEdit* edit(QDialog& d, const QString& name) {
    return d.findChild<QLineEdit*>(name);
}

// The click is synchronous: the button's handler, with the dialogs it opens, has finished when
// this returns. Arm the answers to those dialogs first.
void click(QDialog& d, const char* button) {
    d.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// Writes the text directly, without key events, so it also works on a window without focus.
void fill(QDialog* d, const std::vector<std::pair<QString, QString>>& values) {
    for (const auto& [field, text] : values)
        d->findChild<QLineEdit*>(field)->setText(text);
}

// Answers the login dialog with code and password (twice).
void answerLogin(const QString& code, const QString& pwd) {
    // Code and password are captured by value because the handler runs only after this function
    // has returned and its arguments are gone. Both password fields get the same text, so the
    // confirmation always matches.
    whenModal(QStringLiteral("TFGetUtente"), [code, pwd](QDialog* d) {
        fill(d, {{FieldOperator, code}, {FieldPassword, pwd}, {FieldConfirm, pwd}});
        d->accept();
    });
}

class OperatorsForms : public DataModuleTest {
protected:
    // The base set-up comes first because the guard password below is written through dm. The hash
    // cost is lowered before that first password is stored.
    void SetUp() override {
        DataModuleTest::SetUp();
        SetPasswordHashCost(PasswordHashCost::Minimum);
        // The supervisor's password, as the supervisor set it.
        ASSERT_EQ(SetGuardPassword(*dm, GuardSupervisor, QStringLiteral("TRIVASOKEGN")), QString());
    }
    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, not
    // the calling test. The window must be active for the key press and focus checks that follow.
    static void activate(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Reads the table afresh on each call, so it shows what was really stored and not what the
    // list displays. Ordering by code keeps row indexes predictable.
    std::vector<db::Row> users() {
        return tdb->query(QStringLiteral("select * from fusers order by us_codice"));
    }
};

// The table starts empty and no login is armed: F8 leads straight to the card. The card is given
// no supervisor flag, yet the stored row carries "S".
TEST_F(OperatorsForms, FirstOperatorBecomesSupervisorWithoutAnyCheck) {
    OperatorsList list;
    activate(list);
    list.loadList();
    bool warned = false;
    whenModal(QStringLiteral("TFMFUSERS"), [&](QDialog* d) {
        // isVisibleTo(d) tells whether the label itself has been hidden, whatever the state of the
        // dialog on screen.
        warned = d->findChild<QLabel*>(QStringLiteral("supervisorLabel"))->isVisibleTo(d);
        fill(d, {{FieldOperator, "capo"},
                 {FieldSurname, "Rossi"},
                 {FieldName, "Anna"},
                 {FieldPassword, "uno"},
                 {FieldConfirm, "uno"}});
        d->accept();
    });
    QTest::keyClick(&list, Qt::Key_F8);
    EXPECT_TRUE(warned);
    const auto rows = users();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("US_CODICE"), QStringLiteral("CAPO"));
    EXPECT_EQ(rows[0].text("US_SUPUSER"), QStringLiteral("S"));
    // The password entered on the card must not show up in the US_PWD column, which stays empty.
    EXPECT_EQ(rows[0].text("US_PWD"), QString());
    EXPECT_EQ(list.currentCode(), QStringLiteral("CAPO"));
    // An index of -1 means that the grid's model has no such column.
    EXPECT_EQ(list.findChild<DataGrid*>(QStringLiteral("operatorsGrid"))
                  ->model()
                  ->columnIndex(QStringLiteral("US_PWD")),
              -1);
}

TEST_F(OperatorsForms, NonSupervisorIsRefusedAndSupervisorAddsUntilCancel) {
    // AddOperator returns an error text, so an empty string means success. The braces begin with
    // the code and end with the password and the supervisor flag.
    ASSERT_EQ(Operators::AddOperator(*dm, {"CAPO", "R", "A", "UNO", true}), QString());
    ASSERT_EQ(Operators::AddOperator(*dm, {"BRUNO", "B", "B", "DUE", false}), QString());
    OperatorsList list;
    activate(list);
    list.loadList();

    // The login itself is valid but belongs to an ordinary operator, so no card is armed and the
    // count stays at 2. The trailing blank in the message matters, as contains() compares whole
    // texts.
    answerLogin("BRUNO", "DUE");
    click(list, "newButton");
    EXPECT_TRUE(Messages::shownTexts().contains(QStringLiteral("Operazione non abilitata ")));
    EXPECT_EQ(users().size(), 2u);

    answerLogin("CAPO", "UNO");
    whenModal(QStringLiteral("TFMFUSERS"), [](QDialog* d) {
        fill(d, {{FieldOperator, "CARLO"},
                 {FieldSurname, "C"},
                 {FieldName, "C"},
                 {FieldPassword, "TRE"},
                 {FieldConfirm, "TRE"}});
        d->accept();
        // After a save the card comes up again without another login. Arming the second handler
        // inside the first is early enough, since the first dialog's loop ends only once this
        // handler returns.
        whenModal(QStringLiteral("TFMFUSERS"), [](QDialog* d2) {
            // A password already in use keeps the card open.
            fill(d2, {{FieldOperator, "DARIO"},
                      {FieldSurname, "D"},
                      {FieldName, "D"},
                      {FieldPassword, "DUE"},
                      {FieldConfirm, "DUE"}});
            d2->accept();
            EXPECT_TRUE(d2->isVisible());
            // filter() looks for a part of the text, unlike the whole-text contains() used
            // elsewhere.
            EXPECT_FALSE(Messages::shownTexts().filter(QStringLiteral("Password gia' assegnata")).isEmpty());
            d2->reject();
        });
    });
    click(list, "newButton");
    // Two operators plus CARLO make 3; DARIO was refused and then cancelled. The list stays on the
    // last one saved.
    EXPECT_EQ(users().size(), 3u);
    EXPECT_EQ(list.currentCode(), QStringLiteral("CARLO"));
}

TEST_F(OperatorsForms, DeleteRulesOfTheSupervisor) {
    ASSERT_EQ(Operators::AddOperator(*dm, {"CAPO", "R", "A", "UNO", true}), QString());
    ASSERT_EQ(Operators::AddOperator(*dm, {"BRUNO", "B", "B", "DUE", false}), QString());
    OperatorsList list;
    activate(list);
    list.loadList(QStringLiteral("CAPO"));

    answerLogin("CAPO", "UNO");
    // With two operators present the supervisor cannot be deleted, so both rows remain.
    QTest::keyClick(&list, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(Messages::shownTexts().contains(
        QStringLiteral("Prima di eliminare il Supervisore cancellare gli altri operatori")));
    EXPECT_EQ(users().size(), 2u);

    // Every deletion asks for a login again, so each attempt arms its own.
    list.loadList(QStringLiteral("BRUNO"));
    answerLogin("CAPO", "UNO");
    click(list, "deleteButton"); // no question for an ordinary operator
    ASSERT_EQ(users().size(), 1u);

    list.loadList(QStringLiteral("CAPO"));
    answerLogin("CAPO", "UNO");
    // The answer must be set before the click, because the question is asked while the click is
    // running.
    Messages::setNextAnswer(Messages::Answer::No);
    click(list, "deleteButton");
    EXPECT_TRUE(
        Messages::shownTexts().contains(QStringLiteral("Confermare l'eliminazione del Supervisore?")));
    EXPECT_EQ(users().size(), 1u);
    // The list is not reloaded after the No, so it still stands on the supervisor for the second
    // attempt.
    answerLogin("CAPO", "UNO");
    Messages::setNextAnswer(Messages::Answer::Yes);
    click(list, "deleteButton");
    EXPECT_TRUE(users().empty());
}

TEST_F(OperatorsForms, SupervisorFlagThatCannotBeReadRefusesTheCheckAndTheListStays) {
    ASSERT_EQ(Operators::AddOperator(*dm, {"CAPO", "R", "A", "UNO", true}), QString());
    OperatorsList list;
    activate(list);
    list.loadList(QStringLiteral("CAPO"));
    // The password still checks out, the flag's read fails.
    tdb->exec(QStringLiteral("alter table FUSERS drop US_SUPUSER"));
    // Clearing the earlier messages makes the exact count below meaningful: first the database
    // error naming the column, then the refusal.
    Messages::clear();
    answerLogin("CAPO", "UNO");
    click(list, "newButton");
    const QStringList shown = Messages::shownTexts();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("US_SUPUSER"))) << shown[0].toStdString();
    EXPECT_EQ(shown[1], QStringLiteral("Operazione non abilitata "));
    EXPECT_TRUE(list.isVisible());
}

TEST_F(OperatorsForms, ResetByTheSupervisorReplacesShowingPasswords) {
    ASSERT_EQ(Operators::AddOperator(*dm, {"CAPO", "R", "A", "UNO", true}), QString());
    ASSERT_EQ(Operators::AddOperator(*dm, {"BRUNO", "B", "B", "DUE", false}), QString());
    OperatorsList list;
    activate(list);
    list.loadList(QStringLiteral("BRUNO"));
    answerLogin("CAPO", "UNO");
    whenModal(QStringLiteral("TFMFUSERS"), [](QDialog* d) {
        // A reset keeps the operator code fixed; only the two password fields are filled.
        EXPECT_FALSE(d->findChild<QLineEdit*>(FieldOperator)->isEnabled());
        fill(d, {{FieldPassword, "NUOVA"}, {FieldConfirm, "NUOVA"}});
        d->accept();
    });
    click(list, "resetPasswordButton");
    EXPECT_TRUE(Operators::CheckUserPassword(*dm, "BRUNO", "NUOVA"));
    EXPECT_FALSE(Operators::CheckUserPassword(*dm, "BRUNO", "DUE"));

    // Changing one's own password needs the current one.
    whenModal(QStringLiteral("TTFgetPwd"), [](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText("SBAGLIATA");
        d->accept();
    });
    // The modal dialogs took the activation, so the list is made active again before the key
    // press.
    activate(list);
    QTest::keyClick(&list, Qt::Key_F9);
    EXPECT_TRUE(Messages::shownTexts().contains(QStringLiteral("PassWord errata ")));
}

TEST_F(OperatorsForms, GuardPasswordIsChangedOnlyWithTheCurrentOne) {
    OperatorsList list;
    activate(list);
    // Answers one prompt, then runs next, which arms the following prompt before it can open. Text
    // and next are copied because the handler outlives this call.
    auto answerPrompt = [](const QString& text, std::function<void()> next) {
        whenModal(QStringLiteral("TTFgetPwd"), [text, next](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(text);
            d->accept();
            if (next) next();
        });
    };
    answerPrompt(QStringLiteral("GANVUT"), nullptr); // the firm's password is not the supervisor's
    click(list, "guardPasswordButton");
    EXPECT_TRUE(Messages::shownTexts().contains(QStringLiteral("Operazione non abilitata ")));

    Messages::setNextAnswer(Messages::Answer::Yes);
    // Three prompts in a row: the current password, the new one, and the new one repeated.
    answerPrompt(QStringLiteral("TRIVASOKEGN"), [answerPrompt] {
        answerPrompt(QStringLiteral("NUOVA"),
                     [answerPrompt] { answerPrompt(QStringLiteral("NUOVA"), nullptr); });
    });
    click(list, "guardPasswordButton");
    EXPECT_TRUE(Messages::shownTexts().contains(QStringLiteral("Password modificata")));
    EXPECT_TRUE(GuardPasswordMatches(*dm, GuardSupervisor, QStringLiteral("NUOVA")));
    EXPECT_FALSE(GuardPasswordMatches(*dm, GuardSupervisor, QStringLiteral("TRIVASOKEGN")));
    // Changing the supervisor's guard password leaves the firm's untouched.
    EXPECT_TRUE(GuardPasswordMatches(*dm, GuardFirm, QStringLiteral("GANVUT")));
}

TEST_F(OperatorsForms, LoginDialogMessagesAndOutcome) {
    ASSERT_EQ(Operators::AddOperator(*dm, {"CAPO", "R", "A", "UNO", true}), QString());
    LoginDialog dlg;
    dlg.prepareLogin(QStringLiteral("Login"));
    activate(dlg);
    // With the operator field empty, the key brings a message and the dialog stays open with the
    // focus on that field.
    QTest::keyClick(&dlg, Qt::Key_Insert);
    EXPECT_TRUE(Messages::shownTexts().contains(QStringLiteral("Operatore richiesto")));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(edit(dlg, FieldOperator)->hasFocus());
    // Real key events are used here to show that lower-case typing ends up in capitals.
    QTest::keyClicks(edit(dlg, FieldOperator), "capo");
    EXPECT_EQ(edit(dlg, FieldOperator)->text(), QStringLiteral("CAPO"));
    edit(dlg, FieldPassword)->setText("UNO");
    edit(dlg, FieldConfirm)->setText("DUE");
    // The two password fields differ, so the result is Rejected although the first one is right.
    dlg.accept();
    EXPECT_TRUE(Messages::shownTexts().contains(QStringLiteral("Password errata ")));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);

    LoginDialog ok;
    // The operator is preset and its field disabled, leaving only the passwords to enter.
    ok.prepareOperator(QStringLiteral("CAPO"));
    ok.show();
    EXPECT_FALSE(edit(ok, FieldOperator)->isEnabled());
    edit(ok, FieldPassword)->setText("UNO");
    edit(ok, FieldConfirm)->setText("UNO");
    ok.accept();
    EXPECT_EQ(ok.result(), QDialog::Accepted);
}

TEST_F(OperatorsForms, PasswordPromptAcceptsTheGuardPasswordsOnly) {
    // Lower-case typing matches both guard passwords, empty and unknown texts fail, and the last
    // case shows that cancelling fails even with a right password.
    struct {
        const char* typed;
        bool accept, expected;
    } cases[] = {
        {"trivasokegn", true, true}, {"ganvut", true, true},        {"", true, false},
        {"ALTRO", true, false},      {"TRIVASOKEGN", false, false},
    };
    for (const auto& c : cases) {
        whenModal(QStringLiteral("TTFgetPwd"), [c](QDialog* d) {
            QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), c.typed);
            if (c.accept)
                d->accept();
            else
                d->reject();
        });
        EXPECT_EQ(PasswordDialog::CheckSupervisorPassword(QStringLiteral("Manutenzione")), c.expected)
            << c.typed;
    }
    whenModal(QStringLiteral("TTFgetPwd"), [](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText("GANVUT");
        d->accept();
    });
    // This check refuses the firm's password, which the check in the loop above accepts.
    EXPECT_FALSE(PasswordDialog::CheckFixedSupervisorPassword(QStringLiteral("Comandi diretti")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
