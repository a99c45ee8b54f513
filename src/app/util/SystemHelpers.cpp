/*
 * Reaches text printers and runs outside programs for the rest of the application. The chooser
 * callback sits in one shared slot and must be installed before a printer can be picked; the
 * opening functions then treat a device and a plain file alike. Running a program holds the caller
 * in a local event loop.
 */
#include "app/util/SystemHelpers.h"

#include "app/util/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

namespace quarvo {

namespace {
TextPrinterChooser& chooser() {
    static TextPrinterChooser c;
    return c;
}
} // namespace

void SetTextPrinterChooser(TextPrinterChooser c) {
    chooser() = std::move(c);
}

bool ChooseTextPrinter(QString& name) {
    // An empty std::function tests false, so nothing is called before installation. A name of
    // blanks counts as no choice.
    return chooser() && chooser()(name) && !name.trimmed().isEmpty();
}

bool OpenTextPrinter(QFile& file) {
    QString name;
    if (!ChooseTextPrinter(name)) return false;
    return OpenTextPrinter(file, name);
}

bool OpenTextPrinter(QFile& file, const QString& deviceOrPath) {
    if (file.isOpen()) file.close();
    file.setFileName(deviceOrPath);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) {
        const char condensed = 15;
        // The flush pushes the byte out of the buffer, so a device that refuses data fails here
        // and not in mid-print.
        ok = file.write(&condensed, 1) == 1 && file.flush();
    }
    if (!ok) {
        Messages::error(QStringLiteral("Errore apertura stampante"));
        file.close();
        return false;
    }
    return true;
}

bool RunProgramAndWait(const QString& program, const QStringList& arguments, const QString& folder) {
    if (program.isEmpty()) return false;
    // On the heap: when the application closes during the wait, the outside program is left to
    // finish its work instead of being killed with the QProcess.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    if (!folder.isEmpty()) process->setWorkingDirectory(folder);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(-1)) {
        delete process;
        return false;
    }
    auto* app = QCoreApplication::instance();
    // Without an application object there is no event loop to run, so the wait simply blocks.
    if (!app) {
        process->waitForFinished(-1);
        delete process;
        return true;
    }
    // A short program may already have ended; its finished signal would be missed and the loop
    // would never quit.
    if (process->state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
        // An error can also come while the program still runs; only one that leaves it stopped
        // ends the wait.
        QObject::connect(process, &QProcess::errorOccurred, &loop, [&loop, process](QProcess::ProcessError) {
            if (process->state() == QProcess::NotRunning) loop.quit();
        });
        QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
        if (process->state() != QProcess::NotRunning) loop.exec();
    }
    if (process->state() == QProcess::NotRunning) {
        delete process;
    } else {
        // The wait ended because the application is closing, so the object deletes itself if the
        // end is still seen.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    }
    return true;
}

} // namespace quarvo
