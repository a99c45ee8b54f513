#include "app/util/TextOutput.h"

#include "app/util/FileErrors.h"
#include "app/util/Messages.h"
#include "app/util/OutsideWait.h"
#include "app/util/PrinterDevice.h"
#include "app/util/ProcessGroup.h"
#include "app/util/Settings.h"
#include "app/util/SystemHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <signal.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace quarvo::text {

namespace {

const QString kWriteError = QStringLiteral("Errore invio dati alla stampante");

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

namespace {

// How one of the spooler's commands ended, its answer read in its own (English) form: its words
// are read, never shown.
struct SpoolerAnswer {
    bool started = false;
    bool exited = false;               // it ended by itself, not by a crash
    OutsideEnd end = OutsideEnd::Done; // not Done: given up, and ended by the program
    int exitCode = 0;
    QString said;
    // A command that hands a job over said the queue has it ("request id is ..."), whether it
    // then ended or was given up.
    bool jobTaken = false;
    bool givenUp() const { return end != OutsideEnd::Done; }
    // It ended by itself with an answer to read.
    bool answered() const { return started && exited && !givenUp(); }
};

// What the operator is told a print waits for: `what` of the spooler.
OutsideWaitTexts spoolerWait(const QString& what) {
    return {QStringLiteral("Attesa del gestore delle code di stampa"), what, QStringLiteral("la stampa"), {}};
}

// The same once `queue` has the job: stopping the wait no longer cancels the print, only what is
// waited for (`operation`: "l'attesa" of the command that handed it over, "la verifica" of the
// queue's state).
OutsideWaitTexts jobQueuedWait(const QString& what, const QString& queue, const QString& operation) {
    return {
        QStringLiteral("Attesa del gestore delle code di stampa"), what, operation,
        QStringLiteral("La stampa è già nella coda \"%1\": vi resta comunque, interrompere non la annulla.")
            .arg(queue)};
}

// The check of `queue`'s state that follows a job it took.
OutsideWaitTexts queueCheckWait(const QString& queue) {
    return jobQueuedWait(
        QStringLiteral("la verifica dello stato della coda \"%1\" da parte del gestore delle code di stampa")
            .arg(queue),
        queue, QStringLiteral("la verifica"));
}

// Why a question to the spooler about `queue` was given up.
QString spoolerGivenUpText(const QString& queue, OutsideEnd end) {
    if (end == OutsideEnd::Interrupted)
        return QStringLiteral("stampa interrotta %1: il gestore delle code di stampa non rispondeva (coda "
                              "\"%2\")")
            .arg(InterruptedByText(), queue);
    return QStringLiteral(
               "il gestore delle code di stampa non ha risposto entro %1: la coda \"%2\" non è raggiungibile")
        .arg(SecondsText(Settings().PrinterAnswerTimeout), queue);
}

// How long a command given up may take to end once asked, before it is killed.
constexpr int kEndGraceMs = 500;
// How long one look at a running command lasts before the stop is looked at again: "Interrompi"
// is answered at once.
constexpr int kCommandLookMs = 10;

// Ends what is left of a command given up, already asked to end (SIGTERM to `group`, its process
// group, its own since it started: a site's script around lp, and its children): killed
// (SIGKILL) after a short grace, or at once when `stop` is asked (the end of the program). The
// command itself is reaped here, what it started by whoever inherits it.
void endCommandGroup(QProcess& process, pid_t group, const OutsideStop& stop) {
    QElapsedTimer grace;
    grace.start();
    // The grace ends as soon as nothing of the group runs: a member that has ended and waits to
    // be reaped by its parent runs no more.
    while (!grace.hasExpired(kEndGraceMs) && !stop.asked()) {
        if (process.state() != QProcess::NotRunning) {
            process.waitForFinished(kCommandLookMs);
            continue;
        }
        if (!ProcessGroupRuns(group) || stop.sleep(kCommandLookMs)) break;
    }
    // The command holds the group's id until it is reaped, and a member that runs holds it after:
    // it names nothing else yet.
    if (process.state() != QProcess::NotRunning || ProcessGroupRuns(group)) ::kill(-group, SIGKILL);
    process.waitForFinished(-1);
}

// Runs one of the spooler's commands while the caller waits as for anything outside the program:
// one given up is ended with all it started and reaped, never left running. `plain`: in the C
// locale, for an answer that is read. `onceTaken`: the command hands a job over; once it says the
// queue has it, the operator is told so with these texts.
SpoolerAnswer runSpoolerCommand(const QString& program, const QStringList& args,
                                const OutsideWaitTexts& texts, bool plain,
                                const OutsideWaitTexts* onceTaken = nullptr) {
    SpoolerAnswer answer;
    QByteArray said;
    answer.end = WaitOutside(texts, Settings().PrinterAnswerTimeout, [&](const OutsideStop& stop) {
        // Shared with what is left to do once the command is given up, on this same thread.
        const auto owned = std::make_shared<QProcess>();
        QProcess& process = *owned;
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (plain) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
            env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
            env.remove(QStringLiteral("LANGUAGE"));
            process.setProcessEnvironment(env);
        }
        // A group of its own, so that what a script starts ends with it.
        process.setChildProcessModifier([] { ::setsid(); });
        process.start(program, args);
        if (!process.waitForStarted(-1)) return true;
        answer.started = true;
        const auto read = [&] {
            said += process.readAll();
            if (onceTaken && !answer.jobTaken && said.contains("request id is ")) {
                answer.jobTaken = true;
                stop.tell(*onceTaken);
            }
        };
        while (!process.waitForFinished(kCommandLookMs) && process.state() != QProcess::NotRunning) {
            read();
            if (!stop.asked()) continue;
            // Asked to end now; the grace and the kill go on once the wait is over.
            const auto group = static_cast<pid_t>(process.processId());
            if (group <= 0) {
                process.kill();
                process.waitForFinished(-1);
                return false;
            }
            ::kill(-group, SIGTERM);
            stop.afterwards(
                [owned, group](const OutsideStop& finish) { endCommandGroup(*owned, group, finish); });
            return false;
        }
        read();
        answer.exited = process.exitStatus() == QProcess::NormalExit;
        answer.exitCode = process.exitCode();
        return true;
    });
    answer.said = QString::fromLocal8Bit(said);
    return answer;
}

// Asks the spooler about `queue` (empty: about its queues); `jobQueued`: the queue already has the
// print, which stopping the question does not cancel.
SpoolerAnswer askSpooler(const QStringList& args, const QString& queue, bool jobQueued = false) {
    QString what = QStringLiteral("il gestore delle code di stampa");
    if (!queue.isEmpty()) what += QStringLiteral(" (coda \"%1\")").arg(queue);
    return runSpoolerCommand(QStringLiteral("lpstat"), args,
                             jobQueued ? queueCheckWait(queue) : spoolerWait(what), true);
}

// The queues of the spooler ("lpstat -e"), asked on behalf of `queue`; `givenUp` says why the
// spooler was given up.
struct QueueList {
    QStringList names;
    QString givenUp;
};
QueueList listQueues(const QString& queue) {
    if (queueLister()) return {queueLister()(), {}};
    const SpoolerAnswer answer = askSpooler({QStringLiteral("-e")}, queue);
    if (answer.givenUp()) return {{}, spoolerGivenUpText(queue, answer.end)};
    if (!answer.answered() || answer.exitCode != 0) return {};
    QueueList list;
    for (const QString& line : answer.said.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) list.names << line.trimmed();
    return list;
}

} // namespace

QStringList ConfiguredQueues() {
    return listQueues({}).names;
}

namespace {

// What the spooler tells of `queue`; `givenUp` how the question ended when it was given up.
QueueStatus queueStatus(const QString& queue, bool jobQueued, OutsideEnd* givenUp = nullptr) {
    QueueStatus status;
    const QString name = queue.trimmed();
    if (name.isEmpty()) return status;
    const SpoolerAnswer answer =
        askSpooler({QStringLiteral("-p"), name, QStringLiteral("-a"), name}, name, jobQueued);
    if (answer.givenUp()) {
        status.givenUp = spoolerGivenUpText(name, answer.end);
        if (givenUp) *givenUp = answer.end;
    }
    if (!answer.answered()) return status;
    if (answer.exitCode != 0) {
        // "lpstat: Invalid destination name in list "q"." is an answer only from a scheduler that
        // runs: one that is stopped, or cannot be reached, makes lpstat say the same of every name.
        // "lpstat -r" says "scheduler is running" or "scheduler is not running" (also when it
        // cannot be reached at all).
        if (answer.said.contains(QLatin1String("Invalid destination name"))) {
            const SpoolerAnswer running = askSpooler({QStringLiteral("-r")}, name, jobQueued);
            if (running.givenUp()) {
                status.givenUp = spoolerGivenUpText(name, running.end);
                if (givenUp) *givenUp = running.end;
            }
            status.answered = running.answered() && running.exitCode == 0 &&
                              running.said.contains(QLatin1String("scheduler is running"));
        }
        return status;
    }
    // "printer q is idle.  enabled since ..." or "printer q disabled since ... -", then
    // "q accepting requests since ..." or "q not accepting requests since ... -".
    for (const QString& raw : answer.said.split(QLatin1Char('\n'))) {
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

} // namespace

QueueStatus QueryQueueStatus(const QString& queue) {
    return queueStatus(queue, false);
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
    if (!status.givenUp.isEmpty()) return status.givenUp;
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
    const QueueList queues = listQueues(n);
    if (queues.names.contains(n)) return {};
    const QString prefix = QStringLiteral("Nome stampante \"%1\": ").arg(n);
    if (!queues.givenUp.isEmpty()) return prefix + queues.givenUp;
    // The spooler's own list is empty when it does not answer: that is no verdict on the name.
    if (!queueLister()) {
        const QueueStatus status = QueryQueueStatus(n);
        if (!status.givenUp.isEmpty()) return prefix + status.givenUp;
        if (!status.answered)
            return prefix + SpoolerSilentText(n) +
                   QStringLiteral(" (un dispositivo si indica con il suo percorso, es. /dev/usb/lp0)");
    }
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
    const QString queue = name.trimmed();
    const QueueList queues = listQueues(queue);
    if (!queues.givenUp.isEmpty()) {
        setError(queues.givenUp);
        return false;
    }
    if (!queues.names.contains(queue)) {
        setError(
            queueProblem(queue, QStringLiteral("la coda di stampa \"%1\" non è utilizzabile").arg(queue)));
        return false;
    }
    auto spool = std::make_unique<QTemporaryFile>();
    if (!spool->open()) {
        setError(FileErrorText(*spool));
        return false;
    }
    o.spool = std::move(spool);
    o.queue = queue;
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

QString PrintQueuedText(const QString& queue, const QString& reason) {
    return QStringLiteral("Stampa inviata alla coda \"%1\" (non va ripetuta): %2.").arg(queue, reason);
}

QString SendFileToQueue(const QString& queue, const QString& path) {
    QString command = Settings().RawQueueCommand.trimmed();
    if (command.isEmpty()) command = QStringLiteral("lp");
    const QString limit = SecondsText(Settings().PrinterAnswerTimeout);
    const QString what = QStringLiteral("il comando di stampa \"%1\" (coda \"%2\")").arg(command, queue);
    const OutsideWaitTexts taken = jobQueuedWait(what, queue, QStringLiteral("l'attesa"));
    // The queue gets the bytes as they are: the printer's own control strings must not be
    // filtered by the spooler. Its answer is read for the job's id, never shown.
    const SpoolerAnswer lp = runSpoolerCommand(
        command, {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"), path},
        spoolerWait(what), true, &taken);
    if (!lp.started)
        return lp.givenUp() ? OutsideWaitsEndedText()
                            : QStringLiteral("il comando di stampa \"%1\" non si avvia").arg(command);
    // The queue said it has the job before the command was ended: it prints, and printing it
    // again would print it twice.
    if (lp.givenUp() && lp.jobTaken) {
        Messages::info(PrintQueuedText(
            queue,
            lp.end == OutsideEnd::Interrupted
                ? QStringLiteral("il comando di stampa \"%1\" è stato interrotto %2 dopo averla consegnata")
                      .arg(command, InterruptedByText())
                : QStringLiteral("il comando di stampa \"%1\" non è terminato entro %2 dopo averla "
                                 "consegnata")
                      .arg(command, limit)));
        return {};
    }
    // The spooler may have taken the job before the command was ended.
    if (lp.end == OutsideEnd::Interrupted)
        return QStringLiteral("stampa interrotta %1 mentre il comando di stampa \"%2\" attendeva il gestore "
                              "delle code: controllare se la stampa è nella coda \"%3\"")
            .arg(InterruptedByText(), command, queue);
    if (lp.end == OutsideEnd::TimeLimit)
        return QStringLiteral("il comando di stampa \"%1\" non ha risposto entro %2: controllare se la "
                              "stampa è nella coda \"%3\"")
            .arg(command, limit, queue);
    // A job the queue said it took is in it, whatever the command did after.
    if (lp.jobTaken || (lp.exited && lp.exitCode == 0)) {
        // Taken, but a stopped queue keeps it: the operator would believe it printed. Whatever
        // becomes of this check, the job is in the queue.
        OutsideEnd checkEnd = OutsideEnd::Done;
        const QueueStatus status = queueStatus(queue, true, &checkEnd);
        if (checkEnd == OutsideEnd::Interrupted)
            Messages::info(PrintQueuedText(
                queue, QStringLiteral("la verifica dello stato della coda è stata interrotta %1")
                           .arg(InterruptedByText())));
        else if (checkEnd == OutsideEnd::TimeLimit)
            Messages::info(PrintQueuedText(
                queue,
                QStringLiteral("il gestore delle code di stampa non ha risposto entro %1 alla verifica "
                               "dello stato della coda")
                    .arg(limit)));
        else if (status.exists && !status.enabled)
            Messages::warning(QueueStoppedText(queue));
        return {};
    }
    // What the spooler said is its own English: the reason is asked of it in a form we read.
    const QString refusal =
        lp.exited
            ? QStringLiteral("la coda di stampa \"%1\" ha rifiutato la stampa (codice %2 del comando \"%3\")")
                  .arg(queue, QString::number(lp.exitCode), command)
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
