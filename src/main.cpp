#include "app/data/DataModule.h"
#include "app/db/ProcessExit.h"
#include "app/framework/forms/TypedTextFilter.h"
#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"
#include "app/framework/forms/dialogs/MessageBoxSink.h"
#include "app/framework/forms/dialogs/PrinterDialog.h"
#include "app/framework/forms/grid/WholeHeadings.h"
#include "app/shell/FirmSettings.h"
#include "app/shell/StartUp.h"
#include "app/shell/TerminationSignals.h"
#include "app/shell/forms/FirmDataDialog.h"
#include "app/shell/forms/GuardedApplication.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/MainWindowInstanceGuard.h"
#include "app/util/Messages.h"
#include "app/util/OutsideWait.h"
#include "app/util/SanitizerOptions.h"
#include "app/util/SystemHelpers.h"
#include "einvoice/EInvoiceConfig.h"
#include "output/mail/MailPasswords.h"
#include "program/forms/ProgramAssembly.h"

#include <QDir>
#include <QTimer>

#include <chrono>
#include <future>
#include <thread>

using namespace quarvo;

namespace {

QString userName() {
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty()) u = qEnvironmentVariable("LOGNAME");
    return u;
}

} // namespace

static int runProgram(int argc, char* argv[]) {
    ApplyFixedFormats();
    // An exception escaping a handler is shown as an internal error instead of ending the program.
    GuardedApplication app(argc, argv);
    // Spooler commands given up may still be ending when the program does: they end first, and
    // at once, while the application is still there.
    struct FinishOutside {
        ~FinishOutside() { FinishOutsideWork(); }
    } finishOutside;
    // Standard buttons and file dialogs in Italian too.
    app.installQtTranslations();
    // The application title names message boxes without a title of their own. It is not the
    // display name: Qt would append that to every window title.
    app.setApplicationName(ApplicationTitle());
    // What is typed or pasted into a text box loses its control characters.
    InstallTypedTextFilter(app);
    // Every grid shows its headings whole.
    InstallWholeHeadings(app);
    // The window's database calls wait with the window alive, and say so after a few seconds.
    DatabaseWaitDialog::install();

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
    // The database is opened (made, on a first start) and the firm's switches and defaults read
    // while the main window is built and shown; the window reads no setting until they are in,
    // and stays disabled under "Attendere..." until then.
    struct Opening {
        QString error;
        QStringList problems;
        QString settingsError;
        QStringList eInvoiceMessages;
    };
    // A first start shows the firm-data form while the new database is made.
    const bool firstStart = !exitAfterStart && dm.WillCreateDatabase();
    std::promise<Opening> openingDone;
    std::future<Opening> opening = openingDone.get_future();
    std::thread opener([&dm, &openingDone] {
        Opening o;
        try {
            try {
                dm.DB1();
            } catch (const db::DbError& e) {
                o.error = e.message();
            }
            if (o.error.isEmpty()) {
                try {
                    o.problems = LoadFirmSettings(dm, Settings());
                } catch (const db::DbError& e) {
                    o.settingsError =
                        QStringLiteral("Impostazioni della ditta non leggibili: ") + e.message();
                }
                // The e-invoice settings: what is missing is told, and the start goes on.
                try {
                    o.eInvoiceMessages = LoadEInvoiceSettings(dm);
                } catch (const db::DbError& e) {
                    o.eInvoiceMessages
                        << QStringLiteral("Errore in lettura configurazione02 (ttbki) :") + e.message();
                }
                // Mail passwords left in clear by older versions go to this user's keyring; one that
                // cannot go stays until the first send from a workstation whose keyring takes it.
                try {
                    (void)mail::MoveClearMailPasswords(dm);
                } catch (const db::DbError&) {
                    // The passwords stay where they are; the next start or the first send moves them.
                }
            }
            openingDone.set_value(std::move(o));
        } catch (...) {
            openingDone.set_exception(std::current_exception());
        }
        // Wakes the wait below.
        const auto wake = [] {};
        QMetaObject::invokeMethod(qApp, wake, Qt::QueuedConnection);
    });
    struct JoinOpener {
        std::thread& t;
        ~JoinOpener() { t.join(); }
    } joinOpener{opener};

    MainWindow w(nullptr, true);
    // The firm-data form: menu command and the form forced on an empty firm identity.
    // Not in a start check: nobody would be there to fill it.
    if (!exitAfterStart) RegisterFirmDataForm(w);
    // Each subsystem adds the menu commands of the forms it has.
    AssembleCommands(w);
    QObject::connect(&guard, &MainWindowInstanceGuard::activationRequested, &w, &MainWindow::bringToFront);
    w.showMaximized();
    if (firstStart) ShowFirmDataFormWhileOpening(w);
    while (opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const Opening opened = opening.get();
    if (!opened.error.isEmpty()) {
        Messages::error(opened.error);
        return 1;
    }
    for (const QString& problem : opened.problems)
        Messages::warning(problem);
    if (!opened.settingsError.isEmpty()) Messages::error(opened.settingsError);
    for (const QString& message : opened.eInvoiceMessages)
        Messages::error(message);
    // What the window reads from the database comes now.
    w.SettingsLoaded();
    // The end of the session closes as the forced close does. After the first attachment: the
    // embedded engine sets handlers of its own when it loads.
    TerminationSignals terminationSignals;
    if (terminationSignals.install())
        QObject::connect(&terminationSignals, &TerminationSignals::received, &w, &MainWindow::endSession);
    QCoreApplication::processEvents();
    // The other forms are created when first used.
    w.FinishStartUp();
    if (firstStart) QTimer::singleShot(0, &w, [&w] { CheckFirmAfterOpening(w); });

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

int main(int argc, char* argv[]) {
    return db::ProcessExitStatus(runProgram(argc, argv));
}
