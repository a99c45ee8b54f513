#pragma once

// The portable barcode terminal on a serial port (in place of the terminal's own control): it
// delivers each row the device sends as a data event and the device's EOT as the end of the
// output, and keeps its port settings in a file of its own.
//
// States: 1 not active (port closed), 2 waiting (port open, no output under way), 3 working
// (an output has begun and its EOT has not come), 4 in error (the open port failed). A line that
// drops closes the port (not active) and is reported once, as TerminalDisconnected.

#include "warehouse/TerminalRows.h"

#include <QObject>
#include <QSerialPort>

class QWidget;

namespace quarvo {

struct TerminalSetup {
    QString portName = QStringLiteral("/dev/ttyUSB0");
    int baudRate = 9600;
    int dataBits = 8;
    QString parity = QStringLiteral("N"); // N, E, O, S, M

    bool operator==(const TerminalSetup&) const = default;
};

// What the reading dialog uses of the terminal's control: its state, the row of a data event,
// ending the current operation, its own setup (dialog, load, save) and its four events. Any
// device that offers these members with the same meaning may stand in its place.
class TerminalControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int State() const = 0;
    // The row of the current data event.
    virtual const QString& DeviceData() const = 0;
    virtual int EndOperation() = 0;
    virtual void SetupDialog(QWidget* parent) = 0;
    // 0 when a setup was loaded from the folder.
    virtual int LoadSetup(const QString& folder) = 0;
    // 0 when the setup was written into the folder.
    virtual int SaveSetup(const QString& folder) = 0;

signals:
    void ErrorEvent(int resultCode, int resultCodeExtended, int errorLocus);
    void DataEvent(int outputId);
    void OutputCompleteEvent(int outputId);
    void StatusUpdateEvent(int outputId);
};

class TerminalDevice : public TerminalControl {
    Q_OBJECT
public:
    static const QString SetupFileName; // "terminale.ini"

    explicit TerminalDevice(QObject* parent = nullptr);
    ~TerminalDevice() override;

    int State() const override { return state_; }
    const QString& DeviceData() const override { return data_; }
    // Ends what the device is doing: the port is closed and its unread bytes dropped.
    int EndOperation() override;
    // The port settings dialog; on OK the port restarts with them.
    void SetupDialog(QWidget* parent) override;
    // Reads the settings from the folder's setup file and starts the port with them (with the
    // settings as they were when there is no file). 0 when the file was read.
    int LoadSetup(const QString& folder) override;
    // Writes the settings into the folder's setup file. 0 when written.
    int SaveSetup(const QString& folder) override;

    const TerminalSetup& setup() const { return setup_; }
    void setSetup(const TerminalSetup& setup) { setup_ = setup; }
    // Opens the port; an open that fails leaves the device not active and reports the error.
    bool Start();

private:
    void setState(int state);
    void readPort();
    void portError(QSerialPort::SerialPortError error);

    TerminalSetup setup_;
    QSerialPort* port_ = nullptr;
    TerminalLineFeed feed_;
    QString data_;
    int state_ = TerminalNotActive;
    int outputId_ = 0;
    bool reading_ = false;
};

// The file of the settings, read as name=value lines. Unknown or bad values keep the default.
TerminalSetup ReadTerminalSetup(const QByteArray& bytes);

} // namespace quarvo
