#include "app/data/DataModule.h"
#include "app/framework/forms/dialogs/MessageBoxSink.h"
#include "app/framework/forms/dialogs/PrinterDialog.h"
#include "app/shell/FirmSettings.h"
#include "app/shell/StartUp.h"
#include "app/shell/TerminationSignals.h"
#include "app/shell/forms/FirmDataDialog.h"
#include "app/shell/forms/GuardedApplication.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/MainWindowInstanceGuard.h"
#include "app/util/Messages.h"
#include "app/util/SanitizerOptions.h"
#include "app/util/SystemHelpers.h"
#include "output/mail/MailPasswords.h"
#include "program/forms/ProgramAssembly.h"

#include <QDir>
#include <QTimer>

using namespace quarvo;

namespace {

QString userName() {
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty()) u = qEnvironmentVariable("LOGNAME");
    return u;
}

} // namespace

int main(int argc, char* argv[]) {
    ApplyFixedFormats();
    // An exception escaping a handler is shown as an internal error instead of ending the program.
    GuardedApplication app(argc, argv);
    // Standard buttons and file dialogs in Italian too.
    app.installQtTranslations();
    // The application title names message boxes without a title of their own. It is not the
    // display name: Qt would append that to every window title.
    app.setApplicationName(ApplicationTitle());

    // One copy per program folder and user: a later copy brings the running one to the front
    // and ends without a word.
    MainWindowInstanceGuard guard(SingleInstanceKey(QCoreApplication::applicationDirPath(), userName()));
    if (guard.notifyRunningCopy()) return 0;
    if (!guard.listen() && guard.otherCopyNotified()) return 0;

    // A start check without a screen to answer on writes its messages to stderr.
    const bool exitAfterStart = qEnvironmentVariableIsSet("QUARVO_EXIT_AFTER_START");
    if (!exitAfterStart) Messages::setSink(std::make_unique<MessageBoxSink>());
    // Text printouts ask for their printer through the printer-choice dialog.
    SetTextPrinterChooser([](QString& name) {
        const std::optional<QString> chosen = PrinterDialog::SelectPrinter();
        name = chosen.value_or(QString());
        return chosen.has_value();
    });

    DataModule dm;
    QStringList args = app.arguments();
    args.removeFirst();
    if (!dm.DataModuleCreate(QCoreApplication::applicationFilePath(), args)) return 1;
    try {
        dm.DB1();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return 1;
    }
    // The firm's switches and defaults, before any window reads them.
    try {
        for (const QString& problem : LoadFirmSettings(dm, Settings()))
            Messages::warning(problem);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Impostazioni della ditta non leggibili: ") + e.message());
    }
    // Mail passwords left in clear by older versions go to this user's keyring; one that cannot
    // go stays until the first send from a workstation whose keyring takes it.
    try {
        (void)mail::MoveClearMailPasswords(dm);
    } catch (const db::DbError&) {
    }

    // The main window is shown at once: its first show and activation run while it waits.
    MainWindow w;
    // The end of the session closes as the forced close does. After the first attachment: the
    // embedded engine sets handlers of its own when it loads.
    TerminationSignals terminationSignals;
    if (terminationSignals.install())
        QObject::connect(&terminationSignals, &TerminationSignals::received, &w, &MainWindow::endSession);
    // The firm-data form: menu command and the form forced on an empty firm identity.
    // Not in a start check: nobody would be there to fill it.
    if (!exitAfterStart) RegisterFirmDataForm(w);
    // Each subsystem adds the menu commands of the forms it has.
    AssembleCommands(w);
    QObject::connect(&guard, &MainWindowInstanceGuard::activationRequested, &w, &MainWindow::bringToFront);
    w.showMaximized();
    QCoreApplication::processEvents();
    // The other forms are created when first used.
    w.FinishStartUp();

    if (exitAfterStart) {
        QCoreApplication::processEvents();
        w.forceClose();
        return w.startUpFinished() && !dm.isDB1Connected() ? 0 : 1;
    }
    // The window may already be closed (firm data left without confirming).
    if (!w.isVisible()) return 0;
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    return app.exec();
}
