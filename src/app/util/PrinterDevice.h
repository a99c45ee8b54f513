#pragma once

// A printer reached by its path (a device such as /dev/usb/lp0, or a plain file), written through
// at once so that what the system answers is why the printer took nothing. A plain file starts
// again empty and is made when missing; a device under /dev is never made up as a plain file in
// its place (the print would seem to go out). Every failure is said in Italian, naming the path
// and what the system answered (SystemErrorText). The text output and the raw label and price
// list prints share it.
//
// A printer that takes no data (switched off, out of paper; a named pipe nobody reads) never
// holds its caller: the device is written without blocking, and what it does not take at once is
// waited for as the program waits for anything outside it (WaitOutside), up to the settings'
// PrinterAnswerTimeout. A wait given up (the operator, the limit) gives the device up for the rest
// of the print: later writes fail at once with the same reason. Once the program has ended its
// waits (EndOutsideWaits) nothing more is opened or written.

#include <QByteArray>
#include <QString>

namespace quarvo {

class PrinterDevice {
public:
    PrinterDevice() = default;
    ~PrinterDevice();
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    // Opens `path` for writing from its start (one open before is closed first). Empty on
    // success, else why (OpenErrorText, or that the printer did not answer).
    [[nodiscard]] QString open(const QString& path);
    bool isOpen() const { return fd_ >= 0; }
    // Writes all of `bytes`. Empty on success, else "scrittura su <path> non riuscita: ...", or
    // why the wait for the printer was given up.
    [[nodiscard]] QString write(const QByteArray& bytes);
    // Closes it. Empty on success (or when nothing was open), else "chiusura di <path> non
    // riuscita: ...".
    [[nodiscard]] QString close();

private:
    int fd_ = -1;
    QString path_;
    // Why the printer was given up, empty while it is not.
    QString givenUp_;
};

} // namespace quarvo
