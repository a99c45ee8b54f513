/*
 * Starts the external print program for one document and waits until it ends. The caller picks
 * three flags by layout, puts them after the seven arguments that identify the document, and hands
 * the whole list to the run, which takes the program's path and folder from the settings on each
 * call. A missing program, a failed start, a crash or a non-zero exit code is shown to the
 * operator and comes back as false.
 */
#include "output/SiblingRunner.h"

#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace quarvo {

namespace {

// Cuts blanks at the right end only; in the fields that are converted, leading ones become tildes
// like the inner ones.
QString trimmedRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

QStringList flags(const char* a, const char* b, const char* c) {
    return {QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c)};
}

} // namespace

QStringList SiblingFlags(SiblingLayout layout, bool withPreview, bool batch) {
    switch (layout) {
    case SiblingLayout::Ddt:
        return flags("0", "0", "1");
    case SiblingLayout::Invoice:
        // The batch case is tested first, so in a batch `withPreview` makes no difference; the
        // other layouts ignore both parameters.
        if (batch) return flags("1", "1", "1");
        return withPreview ? flags("0", "0", "0") : flags("1", "1", "0");
    case SiblingLayout::AccompanyingInvoice:
    case SiblingLayout::CustomerOrder:
    case SiblingLayout::SupplierOrder:
    case SiblingLayout::Quote:
        break;
    }
    return flags("0", "0", "0");
}

QStringList SiblingPrintArguments(const QString& tipo, const QString& cCliFor, const QDate& dDocumento,
                                  const QString& nDocumento, const QString& displayNumber,
                                  const QStringList& flagList) {
    // The padding of CHAR columns is not part of a code: only inner blanks become "~~".
    QStringList args{trimmedRight(tipo),
                     SpacesToTildes(trimmedRight(cCliFor)),
                     DateToDdMmYyyy(dDocumento),
                     SpacesToTildes(trimmedRight(nDocumento)),
                     SpacesToTildes(trimmedRight(displayNumber)),
                     trimmedRight(tipo) + QStringLiteral("_______"),
                     QStringLiteral("N")};
    // The flags come last because arguments are told apart by position: seven above, then these as
    // 8 to 10.
    args << flagList;
    return args;
}

QString SiblingProgramPath() {
    const QString program = Settings().SiblingProgram.trimmed();
    if (program.isEmpty()) return {};
    if (QFileInfo(program).isAbsolute()) return program;
    // A relative path is taken from the program folder, not from the current directory.
    return QDir(Settings().ProgramFolder).filePath(program);
}

QString SiblingWorkingFolder() {
    const QString folder = Settings().SiblingWorkFolder.trimmed();
    return folder.isEmpty() ? Settings().ProgramFolder : folder;
}

bool RunSiblingProgram(const QStringList& arguments) {
    const QString program = SiblingProgramPath();
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isFile()) {
        Messages::error(QStringLiteral("Programma di stampa non trovato: ") + program);
        return false;
    }
    if (!info.isExecutable()) {
        Messages::error(QStringLiteral("Programma di stampa non eseguibile: ") + program);
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    const QString folder = SiblingWorkingFolder();
    // Without a trailing "/": Qt 6.4 reads past the end of such a folder name when it starts the
    // process.
    if (!folder.isEmpty()) process.setWorkingDirectory(QDir::cleanPath(folder));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // There is no time limit: false here means that the start itself failed, and errorString()
    // tells why.
    if (!process.waitForStarted(-1)) {
        Messages::error(QStringLiteral("Impossibile avviare il programma di stampa ") + program +
                        QStringLiteral(": ") + process.errorString());
        return false;
    }
    // Short waits with the events handled between them keep the windows alive meanwhile.
    while (!process.waitForFinished(50)) {
        // waitForFinished also answers false when the process has already ended, for example while
        // the events below were handled; without this check the loop would never end.
        if (process.state() == QProcess::NotRunning) break;
        QCoreApplication::processEvents();
    }
    // The exit code has a meaning only after a normal end, so a crash is ruled out first.
    if (process.exitStatus() != QProcess::NormalExit) {
        Messages::error(QStringLiteral("Il programma di stampa si è interrotto: ") + program);
        return false;
    }
    if (process.exitCode() != 0) {
        Messages::error(QStringLiteral("Il programma di stampa è terminato con errore ") +
                        QString::number(process.exitCode()) + QStringLiteral(": ") + program);
        return false;
    }
    return true;
}

} // namespace quarvo
