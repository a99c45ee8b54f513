#include "app/util/TextOutput.h"

#include "app/util/FileErrors.h"
#include "app/util/Settings.h"
#include "app/util/SystemHelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <memory>

namespace quarvo::text {

namespace {

const QString kWriteError = QStringLiteral("Errore invio dati alla stampante");

struct Output {
    std::unique_ptr<QFile> file;           // file or device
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

QIODevice* device() {
    Output& o = output();
    if (o.file) return o.file.get();
    if (o.spool) return o.spool.get();
    return nullptr;
}

void setError(const QString& text) {
    TextPrint().TextPrintError = true;
    TextPrint().TextPrintErrorText = text;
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
    return QStringLiteral("Nome stampante \"%1\": non è una coda di stampa configurata né un percorso di "
                          "dispositivo (es. /dev/usb/lp0)")
        .arg(n);
}

bool IsOutputOpen() {
    return device() != nullptr;
}

bool OpenNamedPrinter(const QString& name) {
    ClosePrinterPort();
    Output& o = output();
    if (name.trimmed().isEmpty()) return false;
    if (name.contains(QLatin1Char('/'))) {
        auto f = std::make_unique<QFile>(name);
        // A device file cannot be truncated; a plain file starts again empty.
        if (!f->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        if (f->size() > 0 && !f->resize(0)) return false;
        o.file = std::move(f);
        return true;
    }
    // Only a queue the spooler knows: any other word would be handed to lp blindly.
    if (!ConfiguredQueues().contains(name.trimmed())) return false;
    auto spool = std::make_unique<QTemporaryFile>();
    if (!spool->open()) return false;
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
    // The spooler answers in Italian where it can.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("it_IT.UTF-8"));
    lp.setProcessEnvironment(env);
    lp.start(command, {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"), path});
    if (!lp.waitForStarted(-1))
        return QStringLiteral("il comando di stampa \"%1\" non si avvia").arg(command);
    lp.waitForFinished(-1);
    if (lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0) return {};
    const QString said = QString::fromLocal8Bit(lp.readAll()).simplified();
    return QStringLiteral("la coda di stampa \"%1\" ha rifiutato la stampa").arg(queue) +
           (said.isEmpty() ? QStringLiteral(" (codice %1)").arg(lp.exitCode()) : QStringLiteral(": ") + said);
}

bool ClosePrinterPort() {
    Output& o = output();
    const auto failed = [](const QString& why) {
        setError(QStringLiteral("Errore chiusura stampante: ") + why);
        return false;
    };
    if (o.file) {
        const bool ok = o.file->flush() && o.file->error() == QFileDevice::NoError;
        const QString why = ok ? QString() : FileErrorText(*o.file);
        o.file->close();
        o.file.reset();
        return ok || failed(why);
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
    QIODevice* d = device();
    if (!d) {
        setError(kWriteError);
        return;
    }
    if (bytes.isEmpty()) return;
    bool ok = d->write(bytes) == bytes.size();
    if (auto* f = qobject_cast<QFileDevice*>(d)) ok = f->flush() && ok;
    if (!ok) setError(kWriteError);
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
