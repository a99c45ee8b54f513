#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

namespace quarvo {

// Asks the operator for a text printer; true with its name (a device such as /dev/usb/lp0,
// or a file path). The printer-choice dialog installs itself here.
using TextPrinterChooser = std::function<bool(QString& name)>;
void SetTextPrinterChooser(TextPrinterChooser chooser);
// Asks through the installed chooser: false when none is installed or nothing is chosen.
bool ChooseTextPrinter(QString& name);

// Lets the operator choose a text printer and opens it in `file`: false without a message when
// nothing is chosen (or no chooser is installed), otherwise as OpenTextPrinter(file, name).
bool OpenTextPrinter(QFile& file);
// Opens the device or file for writing and sends the condensed-print byte 15 first. On failure
// shows "Errore apertura stampante", closes the file and answers false.
bool OpenTextPrinter(QFile& file, const QString& deviceOrPath);

// Starts `program` with the arguments as given (no shell between) in `folder` (when not empty)
// and waits for its end while the program's events keep being processed; also stops waiting
// when the application is closing. False when the program cannot be started.
bool RunProgramAndWait(const QString& program, const QStringList& arguments, const QString& folder);

} // namespace quarvo
