/*
 * Reads rows from a serial port and passes them on as signals, with the port settings kept in an
 * ini file and edited in a small dialog. Bytes go from the port to the line parser, whose events
 * become data and end-of-output signals and drive the state. A null port_ means that nothing is
 * open, and the read loops test it again because a handler may end the operation in mid-read.
 * Settings take effect when the port is started, so loading them or confirming the dialog restarts
 * it.
 */
#include "warehouse/forms/TerminalDevice.h"

#include "app/util/IniFile.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>

namespace quarvo {

namespace {

// Offered by the dialog and also the check for a speed read from the file.
const int kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
const char* const kParities[][2] = {
    {"N", "Nessuna"}, {"E", "Pari"}, {"O", "Dispari"}, {"S", "Spazio"}, {"M", "Mark"}};

QSerialPort::Parity parityOf(const QString& p) {
    if (p == QLatin1String("E")) return QSerialPort::EvenParity;
    if (p == QLatin1String("O")) return QSerialPort::OddParity;
    if (p == QLatin1String("S")) return QSerialPort::SpaceParity;
    if (p == QLatin1String("M")) return QSerialPort::MarkParity;
    return QSerialPort::NoParity;
}

// Port settings: name, speed, data bits, parity.
class TerminalSetupDialog : public QDialog {
public:
    TerminalSetupDialog(const TerminalSetup& s, QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("TerminalSetupDialog"));
        setWindowTitle(QStringLiteral("Configurazione terminale"));
        auto* form = new QFormLayout(this);
        port_ = new QLineEdit(s.portName, this);
        port_->setObjectName(QStringLiteral("portEdit"));
        baud_ = new QComboBox(this);
        baud_->setObjectName(QStringLiteral("baudBox"));
        for (int b : kBaudRates)
            baud_->addItem(QString::number(b), b);
        // findData gives -1 for a value not in the list, and max turns that into the first entry:
        // 9600 selects index 3, while 14400 would show 1200.
        baud_->setCurrentIndex(std::max(0, baud_->findData(s.baudRate)));
        bits_ = new QComboBox(this);
        bits_->setObjectName(QStringLiteral("dataBitsBox"));
        for (int b = 5; b <= 8; ++b)
            bits_->addItem(QString::number(b), b);
        bits_->setCurrentIndex(std::max(0, bits_->findData(s.dataBits)));
        parity_ = new QComboBox(this);
        parity_->setObjectName(QStringLiteral("parityBox"));
        for (const auto& p : kParities)
            parity_->addItem(QString::fromLatin1(p[1]), QString::fromLatin1(p[0]));
        parity_->setCurrentIndex(std::max(0, parity_->findData(s.parity)));
        form->addRow(QStringLiteral("Porta seriale"), port_);
        form->addRow(QStringLiteral("Velocità (baud)"), baud_);
        form->addRow(QStringLiteral("Bit di dati"), bits_);
        form->addRow(QStringLiteral("Parità"), parity_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->setObjectName(QStringLiteral("buttons"));
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    TerminalSetup setup() const {
        return {port_->text().trimmed(), baud_->currentData().toInt(), bits_->currentData().toInt(),
                parity_->currentData().toString()};
    }

private:
    QLineEdit* port_;
    QComboBox* baud_;
    QComboBox* bits_;
    QComboBox* parity_;
};

} // namespace

const QString TerminalDevice::SetupFileName = QStringLiteral("terminale.ini");

// toInt gives 0 for text that is no number, and 0 fails both range checks: "Baud=fast" leaves 9600
// and "BitDati=9" leaves 8. Parity is trimmed and upper-cased first, so "e" counts as "E".
TerminalSetup ReadTerminalSetup(const QByteArray& bytes) {
    const IniFile ini = IniFile::fromBytes(bytes);
    TerminalSetup s;
    if (const auto port = ini.value(QStringLiteral("Porta")); port && !port->trimmed().isEmpty())
        s.portName = port->trimmed();
    if (const auto v = ini.value(QStringLiteral("Baud"))) {
        const int b = v->trimmed().toInt();
        if (std::find(std::begin(kBaudRates), std::end(kBaudRates), b) != std::end(kBaudRates))
            s.baudRate = b;
    }
    if (const auto v = ini.value(QStringLiteral("BitDati"))) {
        const int b = v->trimmed().toInt();
        if (b >= 5 && b <= 8) s.dataBits = b;
    }
    if (const auto v = ini.value(QStringLiteral("Parita"))) {
        const QString p = v->trimmed().toUpper();
        for (const auto& known : kParities)
            if (p == QLatin1String(known[0])) s.parity = p;
    }
    return s;
}

TerminalDevice::TerminalDevice(QObject* parent) : TerminalControl(parent) {}

TerminalDevice::~TerminalDevice() {
    if (port_) port_->close();
}

// The state is stored before the signal, so a handler that asks State() sees the new one; setting
// the same state again emits nothing.
void TerminalDevice::setState(int state) {
    if (state_ == state) return;
    state_ = state;
    emit StatusUpdateEvent(outputId_);
}

// Closes a port that is open, resets the parser and sets the state without a signal. outputId_
// goes on counting across restarts.
bool TerminalDevice::Start() {
    if (port_) {
        port_->close();
        port_->deleteLater();
        port_ = nullptr;
    }
    feed_.reset();
    state_ = TerminalNotActive;
    auto* port = new QSerialPort(this);
    // The name is only ever a device to open.
    port->setPortName(setup_.portName);
    port->setBaudRate(setup_.baudRate);
    port->setDataBits(static_cast<QSerialPort::DataBits>(setup_.dataBits));
    port->setParity(parityOf(setup_.parity));
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    // The error code is read before the port is deleted. The status signal is emitted directly,
    // because the state is already not active and setState would stay silent. The port's signals
    // are connected after a successful open, so a failed one is reported once.
    if (!port->open(QIODevice::ReadOnly)) {
        const int code = static_cast<int>(port->error());
        delete port;
        emit StatusUpdateEvent(outputId_);
        emit ErrorEvent(code, 0, 0);
        return false;
    }
    port_ = port;
    connect(port_, &QSerialPort::readyRead, this, [this] { readPort(); });
    connect(port_, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { portError(e); });
    setState(TerminalWaiting);
    return true;
}

int TerminalDevice::EndOperation() {
    if (port_) {
        // Disconnected first so that closing calls nothing back here, and deleted later because
        // this may run inside one of the port's own signals, for example from a data handler.
        port_->disconnect(this);
        port_->close();
        port_->deleteLater();
        port_ = nullptr;
    }
    feed_.reset();
    setState(TerminalNotActive);
    return 0;
}

void TerminalDevice::readPort() {
    // A data event may open a message box whose event loop brings the next bytes: they wait
    // for the loop below, so that rows come out in order.
    if (reading_) return;
    reading_ = true;
    while (port_ && port_->bytesAvailable() > 0) {
        const auto events = feed_.feed(port_->readAll());
        const bool rows =
            std::any_of(events.begin(), events.end(), [](const auto& e) { return !e.endOfOutput; });
        if (rows || feed_.inOutput()) setState(TerminalWorking);
        for (const auto& e : events) {
            if (!port_) break; // the operation was ended by a handler
            if (e.endOfOutput) {
                setState(TerminalWaiting);
                // The number is raised before the handlers run, but they get the old value: the
                // rows and the end of the first output carry 0, those of the next carry 1.
                emit OutputCompleteEvent(outputId_++);
            } else {
                // Stored before the signal, since handlers fetch the row through DeviceData(); the
                // reading_ guard keeps it unchanged until they return.
                data_ = e.row;
                emit DataEvent(outputId_);
            }
        }
    }
    reading_ = false;
}

void TerminalDevice::portError(QSerialPort::SerialPortError error) {
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return;
    if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError) {
        // The line dropped (the terminal unplugged): the port would fail every read from now on.
        // It is closed first, so that the one report below is the last; reading again opens it anew.
        EndOperation();
        emit ErrorEvent(static_cast<int>(error), TerminalDisconnected, 0);
        return;
    }
    // Other errors leave the port open, and the next bytes that bring rows set the state back to
    // working.
    setState(TerminalInError);
    emit ErrorEvent(static_cast<int>(error), 0, 0);
}

void TerminalDevice::SetupDialog(QWidget* parent) {
    TerminalSetupDialog dialog(setup_, parent);
    if (dialog.exec() != QDialog::Accepted) return;
    setup_ = dialog.setup();
    // An emptied port name falls back to the default one. A failed start is seen through
    // ErrorEvent, as the result is not used here.
    if (setup_.portName.isEmpty()) setup_.portName = TerminalSetup().portName;
    Start();
}

// The result tells of the file, not of the port: 0 comes back even if the port did not open. A
// file that was read replaces the whole setup, so a key it lacks goes back to its default, not to
// the value in use.
int TerminalDevice::LoadSetup(const QString& folder) {
    QFile file(QDir(folder).filePath(SetupFileName));
    const bool read = file.open(QIODevice::ReadOnly);
    if (read) setup_ = ReadTerminalSetup(file.readAll());
    Start();
    return read ? 0 : 1;
}

int TerminalDevice::SaveSetup(const QString& folder) {
    // writeValues returns an error text, empty on success. The names must match those that
    // ReadTerminalSetup looks up.
    const QString err = IniFile::writeValues(QDir(folder).filePath(SetupFileName),
                                             {{QStringLiteral("Porta"), setup_.portName},
                                              {QStringLiteral("Baud"), QString::number(setup_.baudRate)},
                                              {QStringLiteral("BitDati"), QString::number(setup_.dataBits)},
                                              {QStringLiteral("Parita"), setup_.parity}});
    return err.isEmpty() ? 0 : 1;
}

} // namespace quarvo
