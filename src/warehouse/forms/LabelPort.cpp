#include "warehouse/forms/LabelPort.h"

#include "app/util/OutsideWait.h"
#include "app/util/Settings.h"
#include "warehouse/LabelCommands.h"

#include <QSerialPort>

namespace quarvo {

namespace {
// How long one look at a line that takes nothing lasts, between looks at whether the wait is
// still wanted. 9600 baud moves a record in milliseconds: only a printer that holds the line
// (or a line nobody reads) makes it wait at all.
constexpr int LookMs = 100;

const QString OpenError = QStringLiteral("Errore apertura dispositivo !");
const QString WriteError = QStringLiteral("Errore scrittura dispositivo !");
} // namespace

QString LabelPortDevice(const QString& portName) {
    return portName == QLatin1String("COM2") ? Settings().LabelPortCom2 : Settings().LabelPortCom1;
}

QString SendLabelCommand(const QString& device, const QByteArray& command) {
    QString error;
    const int limit = Settings().PrinterAnswerTimeout;
    const OutsideWaitTexts texts{QStringLiteral("Attesa della stampante"),
                                 QStringLiteral("la stampante delle etichette \"%1\"").arg(device),
                                 QStringLiteral("la stampa"),
                                 {}};
    // The port lives on the wait's own thread, which writes and waits while the window stays alive.
    const OutsideEnd end = WaitOutside(texts, limit, [&](const OutsideStop& stop) {
        QSerialPort port;
        port.setPortName(device);
        if (!port.open(QIODevice::WriteOnly)) {
            error = OpenError;
            return true;
        }
        const bool set = port.setBaudRate(QSerialPort::Baud9600) && port.setDataBits(QSerialPort::Data8) &&
                         port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop) &&
                         port.setFlowControl(QSerialPort::NoFlowControl);
        if (!set) {
            error = OpenError;
            return true;
        }
        for (const QByteArray& record : LabelRecords(command)) {
            const QByteArray line = record + '\r';
            // The port's own texts are English: the operator reads that the printer took nothing more.
            if (port.write(line) != line.size()) {
                error = WriteError;
                return true;
            }
            while (port.bytesToWrite() > 0) {
                if (port.waitForBytesWritten(LookMs)) continue;
                if (port.error() != QSerialPort::TimeoutError) {
                    error = WriteError;
                    return true;
                }
                port.clearError();
                if (stop.asked()) return false;
            }
        }
        port.close();
        return true;
    });
    if (end == OutsideEnd::Interrupted)
        return WriteError +
               QStringLiteral(
                   "\nStampa interrotta %1: la stampante delle etichette \"%2\" non riceveva i dati.")
                   .arg(InterruptedByText(), device);
    if (end == OutsideEnd::TimeLimit)
        return WriteError +
               QStringLiteral("\nLa stampante delle etichette \"%1\" non ha ricevuto i dati entro %2 "
                              "(spenta o non collegata?).")
                   .arg(device, SecondsText(limit));
    return error;
}

} // namespace quarvo
