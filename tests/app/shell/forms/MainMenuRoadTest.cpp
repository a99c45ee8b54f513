// The main menu as the program puts it together: the passwords of the supervisor items, the
// document maintenance mode, the items that wait for their forms, and a walk through every item
// that can be used.
#include "app/data/DataModule.h"
#include "app/data/PasswordHash.h"
#include "app/shell/FirmData.h"
#include "app/shell/MainMenuModel.h"
#include "app/shell/Operators.h"
#include "app/shell/forms/FirmDataDialog.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "program/forms/ProgramAssembly.h"

#include "support/ModalCloser.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Answers the password prompts that come one after the other; nullopt cancels a prompt.
void answerPrompts(std::initializer_list<std::optional<QString>> answers) {
    for (const std::optional<QString>& answer : answers)
        whenModalNamed<QDialog>(QStringLiteral("TTFgetPwd"), [answer](QDialog* d) {
            if (!answer) {
                d->reject();
                return;
            }
            d->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(*answer);
            d->accept();
        });
}

// Runs `drive` on the modal dialog named `name` once it is up.
void whenUp(const char* name, std::function<void(QDialog*)> drive) {
    whenModalNamed<QDialog>(QString::fromLatin1(name), std::move(drive));
}

class MainMenuRoad : public ProgramWindowTest {
protected:
    void beforeWindow() override {
        SetPasswordHashCost(PasswordHashCost::Minimum);
        // The supervisor's password, as the supervisor set it.
        ASSERT_EQ(SetGuardPassword(*dm, GuardSupervisor, QStringLiteral("TRIVASOKEGN")), QString());
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
        // Every subsystem registers under a key the menu runs.
        EXPECT_TRUE(w->commands().refusedNames().isEmpty())
            << w->commands().refusedNames().join(u',').toStdString();
    }
    void TearDown() override {
        Settings().SupervisorMaintMode = false;
        Settings().BarcodeEnabled = false;
        ProgramWindowTest::TearDown();
    }
    QAction* item(const char* name) {
        QAction* a = w->menuItem(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
};

// The command key the item `name` runs.
QString commandOf(const char* name) {
    for (const MainMenuEntry& e : MainMenuTable())
        if (qstrcmp(e.name, name) == 0) return QString::fromLatin1(e.command);
    return {};
}

// The messages shown, less the one about button pictures missing from the test's program folder.
QStringList shownTexts() {
    QStringList out;
    for (const QString& t : Messages::shownTexts())
        if (!t.startsWith(QStringLiteral("Impossibile aprire il file"))) out << t;
    return out;
}

// Every item the operator can reach: shown and enabled, in shown and enabled submenus.
void collectUsable(QMenu* menu, QList<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        if (a->menu())
            collectUsable(a->menu(), out);
        else
            out << a;
    }
}

TEST_F(MainMenuRoad, SupervisorItemsRunOnlyWithTheirPasswordAndRefuseSilently) {
    struct Case {
        const char* item;
        std::optional<QString> answer;
        bool runs;
    } cases[] = {
        {"Tipidocumenti1", QStringLiteral("SBAGLIATA"), false},
        {"Tipidocumenti1", QStringLiteral("GANVUT"), false}, // the firm's password is not the supervisor's
        {"Tipidocumenti1", std::nullopt, false},
        {"Tipidocumenti1", QStringLiteral("trivasokegn"), true}, // taken in capitals
        {"abelleGenManutenibili1", QStringLiteral("TRIVASOKEGN"), true},
        {"abelleGenManutenibili1", QString(), false},
        {"Configurazionestame1", QStringLiteral("GANVUT"), false},
        // The maintenance items take the firm's password too.
        {"RicalcolacostiListino1", QStringLiteral("GANVUT"), true},
        {"RicalcolacostiListino1", QStringLiteral("TRIVASOKEGN"), true},
        {"RicalcolacostiListino1", QStringLiteral("SBAGLIATA"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " / " +
                     c.answer.value_or(QStringLiteral("(annulla)")).toStdString());
        int runs = 0;
        ASSERT_TRUE(w->commands().add(commandOf(c.item), [&runs] { ++runs; }));
        ASSERT_TRUE(item(c.item)->isEnabled());
        Messages::clear();
        answerPrompts({c.answer});
        item(c.item)->trigger();
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    }
}

TEST_F(MainMenuRoad, MaintenanceModeIsOnOnlyInsideTheSupervisorsDocumentMaintenance) {
    QList<bool> modes; // the mode each time the maintenance form opens
    w->commands().add(QStringLiteral("issuedDocumentsMaintenance"),
                      [&modes] { modes << Settings().SupervisorMaintMode; });
    ASSERT_TRUE(item("SUManDocumenti1")->isEnabled());

    // A refused password opens nothing and leaves the mode off.
    Settings().SupervisorMaintMode = true;
    answerPrompts({QStringLiteral("SBAGLIATA")});
    item("SUManDocumenti1")->trigger();
    EXPECT_TRUE(modes.isEmpty());
    EXPECT_FALSE(Settings().SupervisorMaintMode);

    answerPrompts({QStringLiteral("TRIVASOKEGN")});
    item("SUManDocumenti1")->trigger();
    EXPECT_EQ(modes, QList<bool>{true});
    EXPECT_FALSE(Settings().SupervisorMaintMode);

    // "Canc./Riprist. documenti emessi": No opens nothing; Yes opens the form with the mode off.
    Messages::clear();
    Messages::setNextAnswer(Messages::Answer::No);
    item("Mandocumentiemessi1")->trigger();
    EXPECT_EQ(modes, QList<bool>{true});
    EXPECT_TRUE(
        Messages::lastText().contains(QStringLiteral("La cancellazione/ripristino dei documenti emessi")));
    Settings().SupervisorMaintMode = true;
    Messages::setNextAnswer(Messages::Answer::Yes);
    item("Mandocumentiemessi1")->trigger();
    EXPECT_EQ(modes, (QList<bool>{true, false}));

    // A form that fails still ends the mode.
    w->commands().add(QStringLiteral("issuedDocumentsMaintenance"),
                      [] { throw std::runtime_error("guasto"); });
    Messages::clear();
    answerPrompts({QStringLiteral("TRIVASOKEGN")});
    item("SUManDocumenti1")->trigger();
    EXPECT_FALSE(Settings().SupervisorMaintMode);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("ERRORE INTERNO:guasto"));
}

TEST_F(MainMenuRoad, ItemsKeptOutOfSightAppearWithTheirForm) {
    // The base settings and the maintenance runs are part of the program.
    for (const char* shown :
         {"Datidibase1", "ManutenzioneDB1", "RicalcolaImportosuFART11", "PopolaStoricoCosti1",
          "AllineaAnagraficaDistintabase1", "fart3ToDB1", "DirottamentiScadenzePag1"}) {
        EXPECT_TRUE(item(shown)->isVisible()) << shown;
        EXPECT_TRUE(item(shown)->isEnabled()) << shown;
    }
    for (const char* hidden : {"Crealistinogenerico1", "Inventario2", "PianificaMensile1"})
        EXPECT_FALSE(item(hidden)->isVisible()) << hidden;
    // The web users' mail recipients have their form.
    EXPECT_TRUE(item("Invioemail1")->isVisible());
    // The duplicate of "Comandi diretti DB" under "Manutenzione DB" runs the same command.
    EXPECT_TRUE(item("Comandidiretti2")->isVisible());

    // The work centres and the machines have their lists, and the three plans their forms.
    Settings().SwProduzione = true;
    w->ApplyModuleSwitches();
    for (const char* listed :
         {"CentriLavoro1", "Macchine1", "Perlineamontaggio1", "Percentrolavoro1", "Permacchina1"}) {
        EXPECT_TRUE(item(listed)->isVisible()) << listed;
        EXPECT_TRUE(item(listed)->isEnabled()) << listed;
    }

    // "Barcodes" shown by its switch holds the internal barcodes and the four lists of EAN ones.
    Settings().SwBarcode = 1;
    w->ApplyModuleSwitches();
    EXPECT_TRUE(item("Barcodes1")->isVisible());
    EXPECT_TRUE(w->submenu(QStringLiteral("InternazionaliEAN1"))->menuAction()->isVisible());
    for (const char* listed : {"Interni1", "PerFornitore1", "PerArticolo5", "tutti6", "Tutti7"})
        EXPECT_TRUE(item(listed)->isVisible()) << listed;
}

TEST_F(MainMenuRoad, CostHistoryFromTheSystemMenu) {
    Clock::setFixed(QDateTime(QDate(2024, 4, 20), QTime(9, 0)));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, PZ_STD, COSTOIN) values ('ART1', 12, 15)"));
    answerPrompts({QStringLiteral("GANVUT")});
    QString preset;
    whenUp("TF2DATE", [&preset](QDialog* d) {
        preset = d->findChild<QLineEdit*>(QStringLiteral("fromEdit"))->text() + QLatin1Char('-') +
                 d->findChild<QLineEdit*>(QStringLiteral("toEdit"))->text();
        d->accept();
    });
    item("PopolaStoricoCosti1")->trigger();
    EXPECT_EQ(preset, QStringLiteral("01/01/1900-19/04/2024"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Operazione Conclusa correttamente"));
    const auto rows = tdb->query(QStringLiteral("select PZ_STD, COSTOIN from FARTSTOPC where CODART = 'ART1' "
                                                "and DATA_VAR = '2024-04-20'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().decimal(QStringLiteral("COSTOIN")), Decimal(15));
    // The progress window went with the run.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->objectName() == QLatin1String("MaintenanceProgress") && top->isVisible());
}

TEST_F(MainMenuRoad, EveryUsableItemOpensAndClosesWithoutHarm) {
    QList<QAction*> usable;
    for (QAction* top : w->menuBar()->actions())
        if (top->menu() && top->isVisible() && top->isEnabled()) collectUsable(top->menu(), usable);
    QStringList walked;
    QHash<QString, QStringList> opened; // item -> the windows it brought up
    QAction* exit = nullptr;
    for (QAction* a : usable) {
        if (a->objectName() == QLatin1String("Uscita1")) {
            exit = a;
            continue;
        }
        SCOPED_TRACE(a->objectName().toStdString());
        QSet<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) before << top;
        Messages::clear();
        {
            ModalCloser closer(QStringLiteral("TRIVASOKEGN"));
            a->trigger();
            QCoreApplication::processEvents();
            opened[a->objectName()] = closer.closed;
        }
        walked << a->objectName();
        for (const QString& text : Messages::shownTexts())
            EXPECT_FALSE(text.startsWith(QStringLiteral("ERRORE INTERNO")) ||
                         text.startsWith(QStringLiteral("FATAL")))
                << text.toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.contains(top)) top->close();
        ASSERT_TRUE(w->isVisible());
        EXPECT_FALSE(dm->InTransaction());
    }
    for (const char* reached :
         {"DatidibasediTta1", "PasswordSistema1", "Stringatickets1", "Comandidiretti1", "Datidibase1",
          "RicalcolaImportosuFART11", "PopolaStoricoCosti1", "AllineaAnagraficaDistintabase1", "fart3ToDB1",
          "AnagraficaClienti1", "AnagraficaFornitori1", "Banche1", "Tipipagamento1",
          "DirottamentiScadenzePag1", "Numerazioni1", "TabellaConti2", "PrimaNotaCassa1", "PrimaNotaBanca2"})
        EXPECT_TRUE(walked.contains(QString::fromLatin1(reached))) << reached;
    // The accounting tables open their forms, not just a message.
    EXPECT_TRUE(opened.value(QStringLiteral("TabellaConti2")).contains(QStringLiteral("TFFcont")));
    EXPECT_TRUE(opened.value(QStringLiteral("PrimaNotaCassa1")).contains(QStringLiteral("TFFPNOT")));
    EXPECT_TRUE(opened.value(QStringLiteral("PrimaNotaBanca2")).contains(QStringLiteral("TFFPNOT")));
    // The close request, answered No.
    ASSERT_NE(exit, nullptr);
    Messages::setNextAnswer(Messages::Answer::No);
    exit->trigger();
    EXPECT_TRUE(w->isVisible());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
