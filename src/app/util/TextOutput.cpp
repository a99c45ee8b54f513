#include "app/util/TextOutput.h"

#include "app/util/FileErrors.h"
#include "app/util/Messages.h"
#include "app/util/PrinterDevice.h"
#include "app/util/Settings.h"
#include "app/util/SystemHelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <memory>
#include <optional>
#include <utility>

namespace quarvo::text {

namespace {

const QString kWriteError = QStringLiteral("Errore invio dati alla stampante");

// How long the spooler's commands may take: a spooler that does not answer must not hold the
// window for good.
constexpr int kStartMs = 10000;
constexpr int kStatusMs = 15000;
constexpr int kSubmitMs = 60000;

struct Output {
    PrinterDevice device;                  // file or device, written through at once
    std::unique_ptr<QTemporaryFile> spool; // bytes waiting for a queue
    QString queue;
};

Output& output() {
    static Output o;
    return o;
}

QueueLister& queueLister() {
    static QueueLister l;
    return l;
}

void setError(const QString& text) {
    TextPrint().TextPrintError = true;
    TextPrint().TextPrintErrorText = text;
}

// A new print: what an earlier one left is no concern of it.
void clearError() {
    TextPrint().TextPrintError = false;
    TextPrint().TextPrintErrorText.clear();
}

} // namespace

TextPrintState& TextPrint() {
    static TextPrintState s;
    return s;
}

void SetQueueLister(QueueLister lister) {
    queueLister() = std::move(lister);
}

QStringList ConfiguredQueues() {
    if (queueLister()) return queueLister()();
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-e")});
    if (!lpstat.waitForStarted(5000) || !lpstat.waitForFinished(10000) || lpstat.exitCode() != 0) return {};
    QStringList queues;
    for (const QString& line :
         QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) queues << line.trimmed();
    return queues;
}

namespace {

// What one of the spooler's commands answered, read in its own (English) form: its words are
// read, never shown. Nothing when it did not end by itself in time.
struct SpoolerAnswer {
    int exitCode = 0;
    QString said;
};
std::optional<SpoolerAnswer> askSpooler(const QStringList& args) {
    QProcess lpstat;
    lpstat.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    env.remove(QStringLiteral("LANGUAGE"));
    lpstat.setProcessEnvironment(env);
    lpstat.start(QStringLiteral("lpstat"), args);
    if (!lpstat.waitForStarted(kStartMs)) return std::nullopt;
    if (!lpstat.waitForFinished(kStatusMs)) {
        lpstat.kill();
        lpstat.waitForFinished(kStartMs);
        return std::nullopt;
    }
    if (lpstat.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return SpoolerAnswer{lpstat.exitCode(), QString::fromLocal8Bit(lpstat.readAll())};
}

// "lpstat -r": "scheduler is running" or "scheduler is not running" (also when it cannot be
// reached at all).
bool schedulerRunning() {
    const auto answer = askSpooler({QStringLiteral("-r")});
    return answer && answer->exitCode == 0 && answer->said.contains(QLatin1String("scheduler is running"));
}

} // namespace

QueueStatus QueryQueueStatus(const QString& queue) {
    QueueStatus status;
    const QString name = queue.trimmed();
    if (name.isEmpty()) return status;
    const auto answer = askSpooler({QStringLiteral("-p"), name, QStringLiteral("-a"), name});
    if (!answer) return status;
    if (answer->exitCode != 0) {
        // "lpstat: Invalid destination name in list "q"." is an answer only from a scheduler that
        // runs: one that is stopped, or cannot be reached, makes lpstat say the same of every name.
        if (answer->said.contains(QLatin1String("Invalid destination name")))
            status.answered = schedulerRunning();
        return status;
    }
    // "printer q is idle.  enabled since ..." or "printer q disabled since ... -", then
    // "q accepting requests since ..." or "q not accepting requests since ... -".
    for (const QString& raw : answer->said.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("printer ") + name + QLatin1Char(' '))) {
            status.exists = true;
            status.enabled = !line.contains(QLatin1String(" disabled since"));
        } else if (line.startsWith(name + QStringLiteral(" accepting requests"))) {
            status.accepting = true;
        }
    }
    status.answered = status.exists;
    return status;
}

QString SpoolerSilentText(const QString& queue) {
    return QStringLiteral("il gestore delle code di stampa non risponde (servizio di stampa fermo?): la coda "
                          "\"%1\" non è raggiungibile")
        .arg(queue);
}

QString QueueStoppedText(const QString& queue) {
    return QStringLiteral("La coda di stampa \"%1\" è ferma: la stampa attende nella coda.").arg(queue);
}

namespace {

// Why a queue cannot take a job, as the spooler tells; the generic refusal when it tells nothing
// more.
QString queueProblem(const QString& queue, const QString& refusal) {
    const QueueStatus status = QueryQueueStatus(queue);
    if (!status.answered) return SpoolerSilentText(queue);
    if (!status.exists) return QStringLiteral("la coda di stampa \"%1\" non esiste").arg(queue);
    if (!status.accepting) return QStringLiteral("la coda di stampa \"%1\" non accetta stampe").arg(queue);
    return refusal;
}

} // namespace

QString PrinterNameProblem(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty()) return QStringLiteral("Nome stampante: indicare una coda di stampa o un dispositivo");
    if (n.contains(QLatin1Char('/'))) {
        if (QDir::isAbsolutePath(n)) return {};
        return QStringLiteral("Nome stampante \"%1\": il percorso del dispositivo deve iniziare con \"/\" "
                              "(es. /dev/usb/lp0)")
            .arg(n);
    }
    if (ConfiguredQueues().contains(n)) return {};
    // The spooler's own list is empty when it does not answer: that is no verdict on the name.
    if (!queueLister() && !QueryQueueStatus(n).answered)
        return QStringLiteral("Nome stampante \"%1\": ").arg(n) + SpoolerSilentText(n) +
               QStringLiteral(" (un dispositivo si indica con il suo percorso, es. /dev/usb/lp0)");
    return QStringLiteral("Nome stampante \"%1\": non è una coda di stampa configurata né un percorso di "
                          "dispositivo (es. /dev/usb/lp0)")
        .arg(n);
}

QString WithReason(const QString& message, const QString& reason) {
    QString why = reason.trimmed();
    if (why.isEmpty()) return message;
    why[0] = why.at(0).toUpper();
    return message + QStringLiteral("\r\n") + why;
}

QString WithTextPrintReason(const QString& message) {
    return WithReason(message, TextPrint().TextPrintErrorText);
}

bool IsOutputOpen() {
    return output().device.isOpen() || output().spool != nullptr;
}

bool OpenNamedPrinter(const QString& name) {
    ClosePrinterPort();
    clearError();
    Output& o = output();
    if (name.trimmed().isEmpty()) return false;
    if (name.contains(QLatin1Char('/'))) {
        const QString failure = o.device.open(name);
        if (failure.isEmpty()) return true;
        setError(failure);
        return false;
    }
    // Only a queue the spooler knows: any other word would be handed to lp blindly.
    if (!ConfiguredQueues().contains(name.trimmed())) {
        setError(
            queueProblem(name.trimmed(),
                         QStringLiteral("la coda di stampa \"%1\" non è utilizzabile").arg(name.trimmed())));
        return false;
    }
    auto spool = std::make_unique<QTemporaryFile>();
    if (!spool->open()) {
        setError(FileErrorText(*spool));
        return false;
    }
    o.spool = std::move(spool);
    o.queue = name.trimmed();
    return true;
}

bool CloseNamedPrinter() {
    return ClosePrinterPort();
}

bool OpenLpt1() {
    return OpenNamedPrinter(Settings().TextPrinter);
}

bool OpenPrinterPort(bool askPrinter) {
    clearError();
    if (!askPrinter) return OpenLpt1();
    QString name;
    // The printer-choice dialog the program installs for every text printout.
    if (!ChooseTextPrinter(name)) return false;
    return OpenNamedPrinter(name.trimmed());
}

bool OpenTestPrintFile() {
    return OpenNamedPrinter(Settings().ProgramFolder + QStringLiteral("zelpr.txt"));
}

bool CloseTestPrintFile() {
    return ClosePrinterPort();
}

QString SendFileToQueue(const QString& queue, const QString& path) {
    QString command = Settings().RawQueueCommand.trimmed();
    if (command.isEmpty()) command = QStringLiteral("lp");
    // The queue gets the bytes as they are: the printer's own control strings must not be
    // filtered by the spooler.
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(command, {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"), path});
    if (!lp.waitForStarted(kStartMs))
        return QStringLiteral("il comando di stampa \"%1\" non si avvia").arg(command);
    if (!lp.waitForFinished(kSubmitMs)) {
        lp.kill();
        lp.waitForFinished(kStartMs);
        return QStringLiteral("il comando di stampa \"%1\" non ha risposto in %2 secondi: controllare se la "
                              "stampa è nella coda \"%3\"")
            .arg(command, QString::number(kSubmitMs / 1000), queue);
    }
    if (lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0) {
        // Taken, but a stopped queue keeps it: the operator would believe it printed.
        const QueueStatus status = QueryQueueStatus(queue);
        if (status.exists && !status.enabled) Messages::warning(QueueStoppedText(queue));
        return {};
    }
    // What the spooler said is its own English: the reason is asked of it in a form we read.
    const QString refusal =
        lp.exitStatus() == QProcess::NormalExit
            ? QStringLiteral("la coda di stampa \"%1\" ha rifiutato la stampa (codice %2 del comando \"%3\")")
                  .arg(queue, QString::number(lp.exitCode()), command)
            : QStringLiteral("il comando di stampa \"%1\" si è interrotto").arg(command);
    return queueProblem(queue, refusal);
}

bool ClosePrinterPort() {
    Output& o = output();
    const auto failed = [](const QString& why) {
        setError(WithReason(QStringLiteral("Errore chiusura stampante"), why));
        return false;
    };
    if (o.device.isOpen()) {
        const QString why = o.device.close();
        return why.isEmpty() || failed(why);
    }
    if (!o.spool) return false;
    const bool flushed = o.spool->flush();
    const QString why = flushed ? SendFileToQueue(o.queue, o.spool->fileName()) : FileErrorText(*o.spool);
    o.spool.reset();
    o.queue.clear();
    return why.isEmpty() || failed(why);
}

void MyWrite(const QByteArray& bytes) {
    PrintTrace(QStringLiteral("MyWrite !"));
    Output& o = output();
    if (!o.device.isOpen() && !o.spool) {
        setError(WithReason(kWriteError, QStringLiteral("nessuna stampante aperta")));
        return;
    }
    if (bytes.isEmpty()) return;
    if (o.spool) {
        if (o.spool->write(bytes) != bytes.size() || !o.spool->flush())
            setError(WithReason(kWriteError, FileErrorText(*o.spool)));
        return;
    }
    if (const QString why = o.device.write(bytes); !why.isEmpty()) setError(WithReason(kWriteError, why));
}

void MyWrite(const QString& text) {
    MyWrite(EncodeForPrinter(text, Settings().TextPrinterCodePage));
}

void MyWriteLn(const QString& text) {
    PrintTrace(QStringLiteral("MyWriteLn !"));
    MyWrite(EncodeForPrinter(text, Settings().TextPrinterCodePage) + QByteArrayLiteral("\r\n"));
}

void PrintTrace(const QString&) {}

} // namespace quarvo::text
