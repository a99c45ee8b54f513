// A new installation as an operator meets it: the program folder has no database yet, the
// program makes one from its schema, asks for the firm's data first, and after a valid firm is
// typed and confirmed the main window is ready for work. Nothing is seeded by the test.
#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/FirmDataDialog.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/ShellCommands.h"
#include "app/util/Messages.h"
#include "partners/forms/PartnersCommands.h"

#include "support/ModalDriver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// What the operator types into the firm form, field by field, in lower case as people do.
const std::pair<const char*, const char*> kFirm[] = {
    {"DBERAGIONESOCIALE", "rossi srl"}, {"DBEINDIRIZZO", "via roma 1"},  {"DBECAP", "60100"},
    {"DBELOCALITA", "ancona"},          {"DBEPROVINCIA", "an"},          {"DBETELEFONO", "071 123456"},
    {"DBECFISCALE", "12345678903"},     {"DBEPIVA", "12345678903"},      {"DBEREGIMEFISCALE", "rf01"},
    {"DBECODICEDESTI", "abc1234"},      {"DBECAPITALESOC", "10.000,00"},
};

// Fills and confirms the firm form once it is up; `seen` tells what it found, `shown` which
// form it was when asked for.
void fillFirmFormWhenShown(std::shared_ptr<QString> seen, std::shared_ptr<const QWidget*> shown = {}) {
    whenModal<FirmDataDialog>([seen, shown](FirmDataDialog* form) {
        *seen = form->objectName() + (form->isNewFirm() ? QStringLiteral(" new") : QStringLiteral(" known"));
        if (shown && form->isEnabled()) *shown = form;
        for (const auto& [name, text] : kFirm) {
            auto* e = form->findChild<QLineEdit*>(QString::fromLatin1(name));
            if (!e) {
                ADD_FAILURE() << "no field " << name;
                continue;
            }
            e->setFocus();
            e->clear();
            QTest::keyClicks(e, QString::fromLatin1(text));
        }
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
        if (form->isVisible()) {
            ADD_FAILURE() << "the firm was refused: " << Messages::lastText().toStdString();
            form->findChild<QPushButton*>(QStringLiteral("exitButton"))->click();
        }
    });
}

TEST(FirstStartRoad, ANewInstallationAsksForTheFirmThenIsReadyForWork) {
    Messages::clear();
    DittaRec() = TFDITTRecord();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The output folders that the run script makes beside the program; no database, no
    // configuration file.
    for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
        QDir(dir.path()).mkpath(QString::fromLatin1(sub));
    const QString database = dir.filePath(QStringLiteral("IBDB/ODRESTA.GDB"));
    ASSERT_FALSE(QFileInfo::exists(database));

    // As the program starts.
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(dir.filePath(QStringLiteral("quarvo")), {}));
    ASSERT_NO_THROW(dm.DB1());
    ASSERT_TRUE(QFileInfo::exists(database));
    {
        MainWindow w;
        RegisterFirmDataForm(w);
        RegisterShellCommands(w.commands(), &w);
        RegisterPartnersCommands(w.commands(), &w);
        auto seen = std::make_shared<QString>();
        fillFirmFormWhenShown(seen);
        w.showMaximized();
        QCoreApplication::processEvents();
        w.FinishStartUp();
        // The window's activation forces the form; without a window manager, activate it by hand.
        if (!QTest::qWaitFor([&] { return !seen->isEmpty(); }, 2000)) w.checkFirmIdentity();
        EXPECT_EQ(*seen, QStringLiteral("TFFDITT new"));
        QCoreApplication::processEvents();

        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(w.startUpFinished());
        EXPECT_EQ(w.firm().ragioneSociale, QStringLiteral("ROSSI SRL"));
        EXPECT_EQ(w.firm().piva, QStringLiteral("12345678903"));
        EXPECT_EQ(DittaRec().RagioneSociale, QStringLiteral("ROSSI SRL"));
        EXPECT_EQ(DittaRec().Provincia, QStringLiteral("AN"));
        EXPECT_EQ(DittaRec().REGIMEFISCALE, QStringLiteral("RF01"));
        EXPECT_EQ(DittaRec().CAPITALESOC, Decimal(10000));
        for (const char* item : {"Banche1", "DatidibasediTta1", "PasswordSistema1", "Uscita1"}) {
            const QAction* a = w.menuItem(QString::fromLatin1(item));
            EXPECT_TRUE(a && a->isEnabled()) << item;
        }
        for (const Messages::Shown& m : Messages::shown())
            EXPECT_TRUE(m.kind != Messages::Kind::Error && m.kind != Messages::Kind::Warning)
                << m.text.toStdString();

        // Activated again, the window asks for nothing more.
        w.checkFirmIdentity();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(w.isVisible());
        w.forceClose();
    }
    Messages::clear();
}

// On a first start the firm form is on screen, disabled, while the database is made; the check
// after start-up opens that same form on the new firm row. A form shown so that the check does
// not need (the firm is already there) goes.
TEST(FirstStartRoad, TheFirmFormIsUpWhileTheNewDatabaseIsMade) {
    Messages::clear();
    DittaRec() = TFDITTRecord();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(dir.filePath(QStringLiteral("quarvo")), {}));
    ASSERT_TRUE(dm.WillCreateDatabase());
    {
        MainWindow w(nullptr, true);
        RegisterFirmDataForm(w);
        w.showMaximized();
        ShowFirmDataFormWhileOpening(w);
        FirmDataDialog* early = FFDITT();
        ASSERT_NE(early, nullptr);
        EXPECT_TRUE(early->isVisible());
        EXPECT_FALSE(early->isEnabled());

        // The opening, as the program's start does it on its own thread.
        ASSERT_NO_THROW(dm.DB1());
        EXPECT_FALSE(dm.WillCreateDatabase());
        w.SettingsLoaded();
        w.FinishStartUp();
        EXPECT_FALSE(early->isEnabled());

        auto seen = std::make_shared<QString>();
        auto shown = std::make_shared<const QWidget*>(nullptr);
        fillFirmFormWhenShown(seen, shown);
        CheckFirmAfterOpening(w);
        EXPECT_EQ(*shown, early);
        EXPECT_EQ(*seen, QStringLiteral("TFFDITT new"));
        EXPECT_EQ(FFDITT(), nullptr);
        EXPECT_EQ(w.firm().ragioneSociale, QStringLiteral("ROSSI SRL"));
        w.forceClose();
    }
    {
        MainWindow w(nullptr, true);
        RegisterFirmDataForm(w);
        w.showMaximized();
        ShowFirmDataFormWhileOpening(w);
        w.SettingsLoaded();
        w.FinishStartUp();
        CheckFirmAfterOpening(w);
        EXPECT_EQ(FFDITT(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        w.forceClose();
    }
    Messages::clear();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
