#pragma once

// Rows of a portable barcode terminal: how the device frames them on the serial line, how one
// row is read into barcode and quantity, and what each state of the reader shows. No widgets.
//
// The device sends one row per line, each ended by CR, LF or both; after its last row it sends
// EOT (byte 4). A row holds "|"-separated fields: the third is the barcode, the fourth the
// quantity with "." as the decimal separator, the others are the device's own.

#include "app/db/Decimal.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

// One row read from the terminal as the callers take it.
struct TerminalRow {
    QString barcode;
    QString article;
    QString description;
    Decimal quantity;
    Decimal price;
};

// The reader's states.
enum TerminalState { TerminalNotActive = 1, TerminalWaiting = 2, TerminalWorking = 3, TerminalInError = 4 };
// The extended result code of an error event whose line dropped: the port is closed already.
constexpr int TerminalDisconnected = 1;

// Barcode and quantity of a well-formed row: at least four "|", the quantity a plain number.
struct TerminalReading {
    QString barcode;
    Decimal quantity;
};
std::optional<TerminalReading> ParseTerminalRow(const QString& row);

// Empty when the row fits the reading table, else why not.
QString CheckTerminalRow(const TerminalRow& row);

// What the dialog shows for a state; the switches are unset for a state it does not know.
struct TerminalStateView {
    QString text;
    std::optional<bool> stop;      // "Stop"
    std::optional<bool> commands;  // read, configure, reader state, confirm
    std::optional<bool> cancel;    // "&Annulla"
    std::optional<QString> action; // the action text
};
TerminalStateView ViewOfTerminalState(int state);

// Splits the bytes of the serial line into rows and ends of output.
class TerminalLineFeed {
public:
    struct Event {
        bool endOfOutput = false;
        QString row;
    };
    static constexpr char EndOfOutput = 4;

    std::vector<Event> feed(const QByteArray& bytes);
    // True from the first byte of an output until its EOT.
    bool inOutput() const { return inOutput_; }
    void reset();

private:
    QByteArray pending_;
    bool inOutput_ = false;
};

} // namespace quarvo
