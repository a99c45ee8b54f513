#pragma once

// A road through the program as a user takes it: a new program folder with the database the
// program makes there, then the main window put together as main() does, with every subsystem's
// commands and the document menus of the starter types. Once the window is up, reports go to no
// printer, previewer or PDF viewer (a test that looks at them sets its own after openMainWindow()).
// Widget tests only.

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/FirmDataDialog.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/SettingsForm.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "program/forms/ProgramAssembly.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace quarvo::test {

class ProgramRoadTest : public ::testing::Test {
protected:
    // The program's clock stands still at `now` from before the database is made.
    explicit ProgramRoadTest(QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(9, 0)))
        : now_(std::move(now)) {}

    // The database is made and open; the window comes with openMainWindow(), once the test has
    // entered what the operator entered before.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Messages::clear();
        DittaRec() = TFDITTRecord();
        Clock::setFixed(now_);
        savedSettings = Settings();
        savedCurrency = CompanyCurrency();
        for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        dm = std::make_unique<DataModule>();
        ASSERT_TRUE(dm->DataModuleCreate(dir.filePath(QStringLiteral("quarvo")), {}));
        ASSERT_NO_THROW(dm->DB1());
    }

    void TearDown() override {
        report::SetReportPrinter({});
        report::SetPdfOpener({});
        report::SetReportPreviewer({});
        if (w) w->forceClose();
        w.reset();
        dm.reset();
        Settings() = savedSettings;
        CompanyCurrency() = savedCurrency;
        DittaRec() = TFDITTRecord();
        Clock::reset();
        Messages::clear();
    }

    void openMainWindow(bool shown = false) {
        w = std::make_unique<MainWindow>();
        AssembleCommands(*w);
        w->BuildDocumentMenus();
        if (shown) {
            w->show();
            QCoreApplication::processEvents();
        }
        w->FinishStartUp();
        // After the commands, which install the real outputs.
        report::SetReportPrinter([](const report::ReportDocument&, const QString&) { return QString(); });
        report::SetPdfOpener([](const QString&) {});
        report::SetReportPreviewer([](const report::ReportDocument&) {});
    }

    // The firm works in euro, as its firm data say once entered.
    static void workInEuro() {
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().CurrencyInitialised = true;
    }

    // What the operator entered before, one committed statement each.
    void seed(std::initializer_list<const char*> statements) {
        for (const char* sql : statements)
            ASSERT_EQ(dm->ExecSql(L("seed"), L(sql)), QString()) << sql;
    }
    // What an operator enters before buying: a supplier and an article bought from it.
    void seedSupplierAndArticle() {
        seed({"insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('F001', 'TORNERIA BIANCHI "
              "SNC', 'N')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F001', '10')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('PERNO-8', 'PERNO D.8', 'C', 'PZ', 'A1', 2)"});
    }

    // The supervisor turns the switch `name` on in "Sistema" > "Impostazioni" (once the window is
    // up): the supervisor's password set first in "Password di sistema", as a new installation
    // asks, then typed to open the settings, the switch ticked with the space bar and confirmed.
    void turnOnInSettings(const char* name) {
        const auto typePassword = [] {
            whenModalNamed<QDialog>(L("TTFgetPwd"), [](QDialog* d) {
                auto* e = part<QLineEdit>(d, "passwordEdit");
                e->setFocus();
                QTest::keyClicks(e, L("capo"));
                QTest::keyClick(e, Qt::Key_Return);
                if (d->isVisible()) d->accept();
            });
        };
        typePassword();
        typePassword();
        QAction* password = w->menuItem(L("PasswordSistema1"));
        ASSERT_TRUE(password);
        password->trigger();
        ASSERT_EQ(Messages::lastText(), L("Password modificata"));
        typePassword();
        bool ticked = false;
        whenModal<SettingsForm>([name, &ticked](SettingsForm* form) {
            auto* box = part<QCheckBox>(form, name);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
            ticked = box->isChecked();
            QTest::mouseClick(part<QPushButton>(form, "confirmButton"), Qt::LeftButton);
            if (form->isVisible()) {
                ADD_FAILURE() << "the settings are still open: " << Messages::lastText().toStdString();
                form->reject();
            }
        });
        QAction* settings = w->menuItem(L("Impostazioni1"));
        ASSERT_TRUE(settings);
        settings->trigger();
        ASSERT_TRUE(ticked) << name;
    }

    // The item of a document submenu for a document type, as the program built it.
    QAction* documentItem(const char* submenu, const char* type) {
        for (QMenu* m : w->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->objectName().startsWith(L(submenu)) && a->data().toString().trimmed() == L(type))
                    return a;
        ADD_FAILURE() << "no item for " << type;
        return nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<MainWindow> w;
    ProgramSettings savedSettings;
    CompanyCurrencyValues savedCurrency;

private:
    QDateTime now_;
};

// The main window put together as main() does, shown, over the test database of DataModuleTest.
class ProgramWindowTest : public DataModuleTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        beforeWindow();
        DittaRec() = TFDITTRecord();
        w = std::make_unique<MainWindow>();
        RegisterFirmDataForm(*w);
        AssembleCommands(*w);
        w->show();
        QCoreApplication::processEvents();
        w->FinishStartUp();
        QCoreApplication::processEvents();
        // What the start said is not what a test looks for.
        Messages::clear();
    }
    void TearDown() override {
        if (w) w->forceClose();
        w.reset();
        MainWindow::setFirmDataFormHook({});
        DataModuleTest::TearDown();
    }
    // What the program has set before its window is made (the clock, for one).
    virtual void beforeWindow() {}

    std::unique_ptr<MainWindow> w;
};

} // namespace quarvo::test
