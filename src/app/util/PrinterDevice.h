#pragma once

// A printer reached by its path (a device such as /dev/usb/lp0, or a plain file), written through
// at once so that what the system answers is why the printer took nothing. A plain file starts
// again empty and is made when missing; a device under /dev is never made up as a plain file in
// its place (the print would seem to go out). Every failure is said in Italian, naming the path
// and what the system answered (SystemErrorText). The text output and the raw label and price
// list prints share it.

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
    // success, else why (OpenErrorText).
    [[nodiscard]] QString open(const QString& path);
    bool isOpen() const { return fd_ >= 0; }
    // Writes all of `bytes`. Empty on success, else "scrittura su <path> non riuscita: ...".
    [[nodiscard]] QString write(const QByteArray& bytes);
    // Closes it. Empty on success (or when nothing was open), else "chiusura di <path> non
    // riuscita: ...".
    [[nodiscard]] QString close();

private:
    int fd_ = -1;
    QString path_;
};

} // namespace quarvo
