#include "warehouse/forms/LabelPort.h"

#include "app/util/Settings.h"
#include "warehouse/LabelCommands.h"

#include <QSerialPort>

namespace quarvo {

namespace {
// How long one record may take to leave: 9600 baud moves a record in milliseconds, so this only
// ends a write to a printer that holds the line.
constexpr int WriteTimeoutMs = 10000;
} // namespace

QString LabelPortDevice(const QString& portName) {
    return portName == QLatin1String("COM2") ? Settings().LabelPortCom2 : Settings().LabelPortCom1;
}

QString SendLabelCommand(const QString& device, const QByteArray& command) {
    QSerialPort port;
    port.setPortName(device);
    if (!port.open(QIODevice::WriteOnly)) return QStringLiteral("Errore apertura dispositivo !");
    const bool set = port.setBaudRate(QSerialPort::Baud9600) && port.setDataBits(QSerialPort::Data8) &&
                     port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop) &&
                     port.setFlowControl(QSerialPort::NoFlowControl);
    if (!set) return QStringLiteral("Errore apertura dispositivo !");
    for (const QByteArray& record : LabelRecords(command)) {
        const QByteArray line = record + '\r';
        // The port's own texts are English: the operator reads that the printer took nothing more.
        if (port.write(line) != line.size()) return QStringLiteral("Errore scrittura dispositivo !");
        while (port.bytesToWrite() > 0)
            if (!port.waitForBytesWritten(WriteTimeoutMs))
                return QStringLiteral("Errore scrittura dispositivo !");
    }
    port.close();
    return {};
}

} // namespace quarvo
