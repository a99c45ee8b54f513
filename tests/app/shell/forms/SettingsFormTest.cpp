#include "app/shell/forms/SettingsForm.h"

#include "app/data/PasswordHash.h"
#include "app/shell/FirmData.h"
#include "app/shell/FirmSettings.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "program/forms/ProgramAssembly.h"

#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class SettingsFormTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        SetPasswordHashCost(PasswordHashCost::Minimum);
        DittaRec() = TFDITTRecord();
    }
    void TearDown() override {
        for (auto& w : windows)
            w->forceClose();
        windows.clear();
        MainWindow::setFirmDataFormHook({});
        DataModuleTest::TearDown();
    }
    // A main window as src/main.cpp starts it.
    MainWindow& start() {
        windows.push_back(std::make_unique<MainWindow>());
        MainWindow& w = *windows.back();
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
    QString stored(const char* key) const {
        const auto rows = tdb->query(QStringLiteral("select VALORE from FIMPOST where NOME = ?"),
                                     {QString::fromLatin1(key)});
        return rows.empty() ? QString() : rows.front().text(QStringLiteral("VALORE"));
    }
    std::vector<std::unique_ptr<MainWindow>> windows;
};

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
    part<QCheckBox>(&form, "SwDepositi")->setChecked(true);
    form.show();
    confirm(form);
    EXPECT_EQ(form.result(), QDialog::Accepted)
        << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored("SwDistintaBase"), QStringLiteral("1"));

    // The window already open rebuilt its menu.
    EXPECT_TRUE(running.menuItem(QStringLiteral("DistintaBase1"))->isVisible());
    EXPECT_EQ(running.submenu(QStringLiteral("Magazzino1"))->title(), QStringLiteral("Magazzino/Depositi"));

    // A later start of the program: start values first, then the firm's.
    running.forceClose();
    windows.clear();
    ASSERT_TRUE(dm->DataModuleCreate(tdb->programFile(), {}));
    EXPECT_FALSE(Settings().SwDistintaBase);
    EXPECT_TRUE(LoadFirmSettings(*dm, Settings()).isEmpty());
    MainWindow& later = start();
    EXPECT_TRUE(later.menuItem(QStringLiteral("DistintaBase1"))->isVisible());
}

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
    EXPECT_EQ(stored("SwAgenti"), QStringLiteral("0"));
    EXPECT_FALSE(Settings().SwAgenti);

    // The workstation's code page is a choice of the printer's pages.
    auto* page = part<QComboBox>(&form, "TEXTPRINTERCODEPAGE");
    QStringList offered;
    for (int i = 0; i < page->count(); ++i)
        offered << page->itemData(i).toString();
    EXPECT_EQ(offered, QStringList({"CP437", "CP850", "CP858", "ISO-8859-1", "ISO-8859-15"}));
    form.reject();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
