// The supervisor's and the firm's passwords are changed from the System menu, also while the
// operators are not managed (the start value of the switch).
#include "app/data/DataModule.h"
#include "app/data/PasswordHash.h"
#include "app/shell/Operators.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/ShellCommands.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <vector>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Answers the password prompts that come one after the other with these texts.
void answerPrompts(const std::vector<QString>& answers) {
    // One handler is set up per prompt, in the order of the answers. This has to happen before the
    // action is triggered, because the prompts open while trigger() is still running. Each handler
    // keeps its own copy of the text: it runs after this function has returned, when a vector
    // built in the call is already gone.
    for (const QString& answer : answers)
        whenModalNamed<QDialog>(QStringLiteral("TTFgetPwd"), [answer](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(answer);
            d->accept();
        });
}

// Runs the shell's main window on the test database. The window lives strictly inside the base
// fixture's set-up and tear-down: it is made after the one and destroyed before the other.
class SystemPasswordsRoad : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Lowered before a password is set, as the tests hash and check many of them.
        SetPasswordHashCost(PasswordHashCost::Minimum);
        w = std::make_unique<MainWindow>();
        // The commands are registered before the window is shown and its start-up finished, so the
        // menu items already have something to run when a test triggers them.
        RegisterShellCommands(w->commands(), w.get());
        w->show();
        QCoreApplication::processEvents();
        w->FinishStartUp();
    }
    void TearDown() override {
        w->forceClose();
        w.reset();
        DataModuleTest::TearDown();
    }
    QAction* item() { return w->menuItem(QStringLiteral("PasswordSistema1")); }
    std::unique_ptr<MainWindow> w;
};

TEST_F(SystemPasswordsRoad, ChangedFromTheSystemMenuWithOperatorsSwitchedOff) {
    ASSERT_FALSE(Settings().SwGestioneOperatori);
    ASSERT_NE(item(), nullptr);
    EXPECT_FALSE(w->menuItem(QStringLiteral("GestioneOperatoriditta1"))->isVisible());
    EXPECT_TRUE(item()->isVisible());
    ASSERT_TRUE(item()->isEnabled());
    EXPECT_EQ(item()->text(), QStringLiteral("&Password supervisore/ditta"));
    // Gives the first prompt something to check. The firm's password is not set here, yet GANVUT
    // is expected to match it from the start.
    ASSERT_EQ(SetGuardPassword(*dm, GuardSupervisor, QStringLiteral("TRIVASOKEGN")), QString());

    // The cases build on each other and must keep their order: DITTA1, set by the third, is still
    // expected after the fourth. The prompts are the current supervisor password, then the new one
    // twice; a wrong first answer ends the run, so that case has a single text. The third case
    // also shows that letter case does not count: "trivasokegn" opens it, and "ditta1" agrees with
    // "DITTA1".
    struct Case {
        const char* what;
        std::vector<QString> prompts;
        Messages::Answer supervisorOrFirm;
        const char* shown;
        const char* supervisorAfter;
        const char* firmAfter;
    } cases[] = {
        {"the firm's password does not open it",
         {"GANVUT"},
         Messages::Answer::No,
         "Operazione non abilitata ",
         "TRIVASOKEGN",
         "GANVUT"},
        {"two different new passwords",
         {"TRIVASOKEGN", "UNO", "DUE"},
         Messages::Answer::No,
         "Password errata!!!",
         "TRIVASOKEGN",
         "GANVUT"},
        {"the firm's",
         {"trivasokegn", "ditta1", "DITTA1"},
         Messages::Answer::No,
         "Password modificata",
         "TRIVASOKEGN",
         "DITTA1"},
        {"the supervisor's",
         {"TRIVASOKEGN", "CAPO", "CAPO"},
         Messages::Answer::Yes,
         "Password modificata",
         "CAPO",
         "DITTA1"},
    };
    for (const Case& c : cases) {
        Messages::clear();
        // Yes changes the supervisor's password, No the firm's. Like the prompts' texts, the
        // answer must be ready before the trigger.
        Messages::setNextAnswer(c.supervisorOrFirm);
        answerPrompts(c.prompts);
        item()->trigger();
        EXPECT_EQ(Messages::lastText(), QString::fromLatin1(c.shown)) << c.what;
        // Both passwords are checked after each case, so a change that also touches the other one,
        // or a refusal that still stores something, is noticed.
        EXPECT_TRUE(GuardPasswordMatches(*dm, GuardSupervisor, QString::fromLatin1(c.supervisorAfter)))
            << c.what;
        EXPECT_TRUE(GuardPasswordMatches(*dm, GuardFirm, QString::fromLatin1(c.firmAfter))) << c.what;
    }
}

TEST_F(SystemPasswordsRoad, TheFirstSupervisorPasswordIsSetWithoutOneToCheck) {
    // A new installation: the supervisor's entries say where to set it and ask nothing.
    Messages::clear();
    ASSERT_TRUE(w->menuItem(QStringLiteral("Comandidiretti1"))->isEnabled());
    w->menuItem(QStringLiteral("Comandidiretti1"))->trigger();
    EXPECT_EQ(Messages::shownTexts(), QStringList{SupervisorPasswordUnset});
    // The message must name the menu path by the caption the item carries, here without the
    // ampersand of its shortcut.
    EXPECT_TRUE(SupervisorPasswordUnset.contains(QStringLiteral("Sistema > Password supervisore/ditta")));

    Messages::clear();
    // Two answers are enough: with no supervisor password stored, the prompt for the current one
    // is left out and both texts are the new password. They differ only in letter case, so they
    // agree.
    answerPrompts({QStringLiteral("capo"), QStringLiteral("CAPO")});
    item()->trigger();
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Password modificata"));
    EXPECT_TRUE(GuardPasswordMatches(*dm, GuardSupervisor, QStringLiteral("CAPO")));
    EXPECT_TRUE(GuardPasswordMatches(*dm, GuardFirm, QStringLiteral("GANVUT")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
