#pragma once

// The serial port of the label printer: 9600 baud, 8 data bits, no parity, 1 stop bit, no flow
// control, opened for one command and closed after it. Each record is written with its CR and
// waited for before the next, as a print waits for its printer: the window stays alive and the
// operator may stop it, up to the printer's time limit.

#include <QByteArray>
#include <QString>

namespace quarvo {

// The device of a port the queue form offers ("COM1", "COM2"), from this workstation's settings.
QString LabelPortDevice(const QString& portName);

// Sends one label command to the device. Empty on success, else "Errore apertura dispositivo !"
// or, when a write fails, "Errore scrittura dispositivo !" (with why on a line of its own when
// the printer took nothing within the limit or the operator stopped the wait).
[[nodiscard]] QString SendLabelCommand(const QString& device, const QByteArray& command);

} // namespace quarvo
