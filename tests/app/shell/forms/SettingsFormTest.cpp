/*
 * Drives the settings form with mouse and keys and checks what a confirm does in the places a
 * setting can live: the firm's rows in FIMPOST, the workstation's qquarvo.ini, the values the
 * running program holds, and the menu of a main window already open. A confirm is all or nothing,
 * so the tests take snapshots of these places and compare them whole afterwards. The fixture
 * starts main windows in the program's own order and closes them before the database goes. The
 * last test stays inside one number box and checks its step keys without saving.
 */
#include "app/shell/forms/SettingsForm.h"

#include "app/data/PasswordHash.h"
#include "app/shell/FirmData.h"
#include "app/shell/FirmSettings.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/IniFile.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/SettingsCatalog.h"
#include "program/forms/ProgramAssembly.h"

#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class SettingsFormTest : public DataModuleTest {
protected:
    // The base fixture comes first because it provides the database the rest works on. The hash
    // cost is lowered to keep password hashing quick, and the firm record is emptied because it is
    // global and would otherwise carry over what an earlier test put in it.
    void SetUp() override {
        DataModuleTest::SetUp();
        SetPasswordHashCost(PasswordHashCost::Minimum);
        DittaRec() = TFDITTRecord();
    }
    // Windows go before the base fixture's TearDown, so none is still open when the database is
    // taken away. The hook is static and outlives the windows, hence the explicit reset to an
    // empty one.
    void TearDown() override {
        for (auto& w : windows)
            w->forceClose();
        windows.clear();
        MainWindow::setFirmDataFormHook({});
        DataModuleTest::TearDown();
    }
    // A main window as src/main.cpp starts it.
    MainWindow& start() {
        // Held by pointer, so the reference returned stays valid when a second start() makes the
        // vector grow; it ends with windows.clear().
        windows.push_back(std::make_unique<MainWindow>());
        MainWindow& w = *windows.back();
        // The commands are attached before the window is shown and before FinishStartUp. Events
        // are processed on both sides of FinishStartUp, so the show is handled first and whatever
        // start-up posts is done before the test looks at the menu.
        AssembleCommands(w);
        w.show();
        QCoreApplication::processEvents();
        w.FinishStartUp();
        QCoreApplication::processEvents();
        return w;
    }
    static void confirm(SettingsForm& form) {
        QTest::mouseClick(part<QPushButton>(&form, "confirmButton"), Qt::LeftButton);
    }
    // Gives an empty string both for a missing row and for an empty VALORE. A test that expects
    // "0" therefore also proves that the row exists.
    QString stored(const char* key) const {
        const auto rows = tdb->query(QStringLiteral("select VALORE from FIMPOST where NOME = ?"),
                                     {QString::fromLatin1(key)});
        return rows.empty() ? QString() : rows.front().text(QStringLiteral("VALORE"));
    }
    // The whole table as a map, so that one comparison catches a changed, added or lost setting,
    // not only the one under test.
    QMap<QString, QString> firmRows() const {
        QMap<QString, QString> rows;
        for (const db::Row& r : tdb->query(QStringLiteral("select NOME, VALORE from FIMPOST")))
            rows.insert(r.text(QStringLiteral("NOME")), r.text(QStringLiteral("VALORE")));
        return rows;
    }
    QString iniPath() const { return tdb->programFolder() + QStringLiteral("qquarvo.ini"); }
    // A file that cannot be opened reads as empty, so a workstation without an ini file compares
    // equal before and after a refused confirm.
    QByteArray iniBytes() const {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every setting as the program holds it now.
    static QMap<QString, QString> programValues() {
        // Goes through the catalog and turns every value into its text form, which makes settings
        // of different types comparable in one map.
        QMap<QString, QString> values;
        for (const SettingDef& def : SettingsCatalog())
            values.insert(def.key, SettingText(def, Settings()));
        return values;
    }
    // The text a field shows.
    static QString shownText(QWidget* field) {
        // A field is either a line edit itself or a widget with one inside; with neither, the text
        // is empty.
        auto* edit = qobject_cast<QLineEdit*>(field);
        if (!edit) edit = field->findChild<QLineEdit*>();
        return edit ? edit->text() : QString();
    }
    // Shows the tab that holds a setting's field.
    static void showTabOf(SettingsForm& form, const char* key) {
        // Looks for the page that contains the field; if none does, the current tab stays. Keys
        // and focus need the field's page in front, as a widget on a hidden page is not visible.
        auto* tabs = part<QTabWidget>(&form, "groupTabs");
        QWidget* field = form.field(QString::fromLatin1(key));
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(field)) tabs->setCurrentIndex(i);
    }
    std::vector<std::unique_ptr<MainWindow>> windows;
};

// Checks the two ways a switch reaches the menu: at once in the window already open, and through
// the database in a window started later.
TEST_F(SettingsFormTest, ASwitchTurnedOnShowsItsMenuAtOnceAndInEveryLaterStart) {
    MainWindow& running = start();
    ASSERT_NE(running.menuItem(QStringLiteral("Impostazioni1")), nullptr);
    EXPECT_TRUE(running.menuItem(QStringLiteral("Impostazioni1"))->isEnabled());
    EXPECT_FALSE(running.menuItem(QStringLiteral("DistintaBase1"))->isVisible());

    SettingsForm form;
    auto* bom = part<QCheckBox>(&form, "SwDistintaBase");
    EXPECT_FALSE(bom->isChecked());
    // Each switch says what it shows.
    EXPECT_TRUE(
        part<QLabel>(&form, "SwDistintaBaseHelp")->text().contains(QStringLiteral("\"Distinta Base\"")));
    bom->setChecked(true);
    // This second switch changes a caption instead of showing an item: the Magazzino1 submenu
    // becomes "Magazzino/Depositi".
    part<QCheckBox>(&form, "SwDepositi")->setChecked(true);
    form.show();
    confirm(form);
    // On a failure the messages shown are printed, since a refused confirm gives its reason there.
    EXPECT_EQ(form.result(), QDialog::Accepted)
        << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored("SwDistintaBase"), QStringLiteral("1"));

    // The window already open rebuilt its menu.
    EXPECT_TRUE(running.menuItem(QStringLiteral("DistintaBase1"))->isVisible());
    EXPECT_EQ(running.submenu(QStringLiteral("Magazzino1"))->title(), QStringLiteral("Magazzino/Depositi"));

    // A later start of the program: start values first, then the firm's.
    running.forceClose();
    // Destroys the first window, so the reference "running" must not be used from here on.
    windows.clear();
    // Puts the settings back to their start values. The switch reading false on the next line
    // shows that its later effect comes from the stored firm row and not from memory.
    ASSERT_TRUE(dm->DataModuleCreate(tdb->programFile(), {}));
    EXPECT_FALSE(Settings().SwDistintaBase);
    EXPECT_TRUE(LoadFirmSettings(*dm, Settings()).isEmpty());
    MainWindow& later = start();
    EXPECT_TRUE(later.menuItem(QStringLiteral("DistintaBase1"))->isVisible());
}

// One valid change and one invalid one are confirmed together: 300 is above the colour limit of
// 255, and the refusal must hold back the valid switch as well.
TEST_F(SettingsFormTest, ARefusedValueKeepsTheFormOpenAndStoresNothing) {
    SettingsForm form;
    part<QCheckBox>(&form, "SwAgenti")->setChecked(true);
    part<QLineEdit>(&form, "PanelColor")->setText(QStringLiteral("300,0,0"));
    form.show();
    confirm(form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(
        Messages::lastText(),
        QStringLiteral("Impostazione \"Colore dei riquadri\": colore non valido, scrivere rosso,verde,blu "
                       "da 0 a 255: 300,0,0"));
    // "0", not an empty text: the row is already there and keeps its old value.
    EXPECT_EQ(stored("SwAgenti"), QStringLiteral("0"));
    EXPECT_FALSE(Settings().SwAgenti);

    // The workstation's code page is a choice of the printer's pages.
    auto* page = part<QComboBox>(&form, "TEXTPRINTERCODEPAGE");
    // The item data is compared, not the caption shown, and the order counts too.
    QStringList offered;
    for (int i = 0; i < page->count(); ++i)
        offered << page->itemData(i).toString();
    EXPECT_EQ(offered, QStringList({"CP437", "CP850", "CP858", "ISO-8859-1", "ISO-8859-15"}));
    form.reject();
}

// A whole number typed in its box keeps every key, and "F9 Conferma" saves it as typed (blanks
// around it aside) or refuses it naming the box and its range: the form stays open with the box
// in sight and in focus, and nothing is stored, not even the other change made with it.
TEST_F(SettingsFormTest, AWholeNumberIsSavedAsTypedOrRefusedNamingItsBox) {
    const QString wait =
        QStringLiteral("Impostazione \"Attesa massima della stampante (secondi)\": il valore "
                       "deve essere un numero intero da 5 a 3600");
    const QString width = QStringLiteral("Impostazione \"Larghezza descrizione articolo\": il valore deve "
                                         "essere un numero intero da 10 a 200");
    struct Case {
        const char* key;
        const char* typed;
        const char* saved; // null: refused
    };
    // The limits are tried on both sides: 5 and 3600 pass, 4 and 3601 do not. "3.600", "1e3" and
    // "0x10" are refused although another notation would read them as numbers, and 99999999999 is
    // more than a 32-bit integer holds. What is saved is the plain number: "0125" becomes 125 and
    // "+7" becomes 7.
    const Case cases[] = {
        {"PRINTERANSWERTIMEOUT", "4", nullptr},
        {"PRINTERANSWERTIMEOUT", "0", nullptr},
        {"PRINTERANSWERTIMEOUT", "-1", nullptr},
        {"PRINTERANSWERTIMEOUT", "", nullptr},
        {"PRINTERANSWERTIMEOUT", "12,5", nullptr},
        {"PRINTERANSWERTIMEOUT", "1e3", nullptr},
        {"PRINTERANSWERTIMEOUT", "0x10", nullptr},
        {"PRINTERANSWERTIMEOUT", "3601", nullptr},
        {"PRINTERANSWERTIMEOUT", "3.600", nullptr},
        {"PRINTERANSWERTIMEOUT", "99999999999", nullptr},
        {"PRINTERANSWERTIMEOUT", "5", "5"},
        {"PRINTERANSWERTIMEOUT", "3600", "3600"},
        {"PRINTERANSWERTIMEOUT", " 60 ", "60"},
        {"PRINTERANSWERTIMEOUT", "+7", "7"},
        {"DescArtWidth", "9", nullptr},
        {"DescArtWidth", "201", nullptr},
        {"DescArtWidth", "0125", "125"},
        {"DescArtWidth", "200", "200"},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const QString typed = QString::fromLatin1(c.typed);
        SCOPED_TRACE(c.key + std::string(" '") + c.typed + "'");
        // Taken anew for each case, because an accepted case changes the stored state that the
        // next one starts from.
        const QMap<QString, QString> firmBefore = firmRows();
        const QByteArray iniBefore = iniBytes();
        const QMap<QString, QString> valuesBefore = programValues();
        Messages::clear();

        SettingsForm form;
        showActive(&form);
        // A switch changed with the number: stored only with it.
        auto* agents = part<QCheckBox>(&form, "SwAgenti");
        // Flipped rather than set, so the confirm always carries a second change, whatever the
        // earlier cases left in the switch.
        agents->setChecked(!agents->isChecked());
        showTabOf(form, c.key);
        // Typed as an operator does: what is there selected and deleted, the text keyed, Tab.
        QWidget* box = form.field(key);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // Real key presses, since setText would bypass the box's own handling of keys.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Tab);
        // Checked after Tab has moved the focus on: leaving the box must not correct or trim the
        // text.
        EXPECT_EQ(shownText(box), typed);
        // Confirmed from another tab.
        part<QTabWidget>(&form, "groupTabs")->setCurrentIndex(0);
        press(&form, Qt::Key_F9);

        if (!c.saved) {
            ASSERT_TRUE(form.isVisible());
            const QString rule = key == QLatin1String("DescArtWidth") ? width : wait;
            // The refused text is added without its outer blanks: "4" gives the rule followed by
            // ": 4", while an empty box gives the rule alone.
            EXPECT_EQ(Messages::lastText(),
                      typed.trimmed().isEmpty() ? rule : rule + QStringLiteral(": ") + typed.trimmed());
            // A widget on a tab page that is not current does not count as visible, so this shows
            // that the form has turned back to the box's page.
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(shownText(box), typed);
            EXPECT_EQ(firmRows(), firmBefore);
            EXPECT_EQ(iniBytes(), iniBefore);
            EXPECT_EQ(programValues(), valuesBefore);
            form.reject();
            continue;
        }
        ASSERT_EQ(form.result(), QDialog::Accepted) << Messages::lastText().toStdString();
        const QString saved = QString::fromLatin1(c.saved);
        // The expected state is the snapshot plus exactly two changes, the number and the switch;
        // any other setting that moved makes the comparison fail.
        QMap<QString, QString> values = valuesBefore;
        values[key] = saved;
        values[QStringLiteral("SwAgenti")] = agents->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        EXPECT_EQ(programValues(), values);
        QMap<QString, QString> firm = firmBefore;
        firm[QStringLiteral("SwAgenti")] = values[QStringLiteral("SwAgenti")];
        // The switch is a firm setting in every case, but the number goes to the firm's rows only
        // if the catalog places it there.
        if (FindSetting(key)->home == SettingHome::Firm) firm[key] = saved;
        EXPECT_EQ(firmRows(), firm);
        // A workstation number must be in the ini file; a firm number must leave that file
        // unchanged to the byte. A file that fails to load counts as an empty one, so the check
        // fails instead of crashing.
        if (FindSetting(key)->home == SettingHome::Workstation)
            EXPECT_EQ(IniFile::load(iniPath()).value_or(IniFile()).value(key), std::optional<QString>(saved));
        else
            EXPECT_EQ(iniBytes(), iniBefore);
    }
}

// Up and Down step a number in its box within the setting's range; a text that is no number
// is left as typed.
TEST_F(SettingsFormTest, UpAndDownStepAWholeNumberWithinItsRange) {
    SettingsForm form;
    showActive(&form);
    showTabOf(form, "PRINTERANSWERTIMEOUT");
    auto* box = part<QLineEdit>(&form, "PRINTERANSWERTIMEOUT");
    // Up and Down move by 1, Page Up by 10, and the result is held within 5 to 3600: 3595 plus 10
    // would be 3605 and stops at 3600, and 9000 minus 1 comes down to 3600. Blanks around a number
    // are dropped by the step, so " 60 " becomes 59.
    const struct {
        const char* typed;
        Qt::Key key;
        const char* shown;
    } cases[] = {
        {"60", Qt::Key_Up, "61"},     {"60", Qt::Key_Down, "59"},     {"60", Qt::Key_PageUp, "70"},
        {"3600", Qt::Key_Up, "3600"}, {"5", Qt::Key_Down, "5"},       {"3595", Qt::Key_PageUp, "3600"},
        {"4", Qt::Key_Up, "5"},       {"9000", Qt::Key_Down, "3600"}, {"12,5", Qt::Key_Up, "12,5"},
        {"", Qt::Key_Down, ""},       {" 60 ", Qt::Key_Down, "59"},
    };
    for (const auto& c : cases) {
        // Retyped for each case, so that no step builds on the result of the one before.
        retype(&form, "PRINTERANSWERTIMEOUT", QString::fromLatin1(c.typed));
        QTest::keyClick(box, c.key);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.typed << " " << c.key;
    }
    form.reject();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
