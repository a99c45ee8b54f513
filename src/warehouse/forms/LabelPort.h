#pragma once

// The serial port of the label printer: 9600 baud, 8 data bits, no parity, 1 stop bit, no flow
// control, opened for one command and closed after it. Each record is written with its CR and
// waited for before the next.

#include <QByteArray>
#include <QString>

namespace quarvo {

// The device of a port the queue form offers ("COM1", "COM2"), from this workstation's settings.
QString LabelPortDevice(const QString& portName);

// Sends one label command to the device. Empty on success, else "Errore apertura dispositivo !"
// or, when a write fails, "Errore scrittura dispositivo !".
[[nodiscard]] QString SendLabelCommand(const QString& device, const QByteArray& command);

} // namespace quarvo
