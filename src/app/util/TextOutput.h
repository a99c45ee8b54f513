#pragma once

// The one text output of the program for character-mode printing (a file, a device file such
// as /dev/usb/lp0, or a CUPS queue that gets the bytes raw), the state shared by every text
// print object, and the conversion of text into the printer's code page. None of the routines
// throws or shows a message: a failure sets TextPrintError and its text, which stay until the
// next print object is initialised.

#include "app/util/PrinterCodePages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace quarvo::text {

struct TextPrintState {
    bool TextPrintError = false;
    QString TextPrintErrorText;
    // One pair of margins for every print object: a layout's page setup replaces them and the
    // later prints of the same run keep them.
    int TopMargin = 3;
    int BottomMargin = 5;
    // The coded-quantity letters of the digits 0-9.
    QString BolCodQta;
};
TextPrintState& TextPrint();

constexpr int DefaultPageLength = 72;

// The queues of the spooler a name may go to. By default "lpstat -e" lists them; a test or a
// site without CUPS installs its own list.
using QueueLister = std::function<QStringList()>;
void SetQueueLister(QueueLister lister);
QStringList ConfiguredQueues();
// Empty when the name resolves to an output: an absolute path of a device or file, or a queue
// of the spooler; else the message that says why not, naming the field "Nome stampante".
QString PrinterNameProblem(const QString& name);

// Opens the printer the operator chooses (askPrinter) or else the text printer of the
// settings. False when the choice is cancelled or the open fails.
bool OpenPrinterPort(bool askPrinter);
// The text printer of the settings.
bool OpenLpt1();
// A name with a "/" is a file or device, opened for writing from its start; any other name must
// be a queue of the spooler: the bytes are kept in a temporary file and sent raw when the output
// closes. False for a name that is neither (nothing is written anywhere).
bool OpenNamedPrinter(const QString& name);
bool CloseNamedPrinter();
// Trial prints go to "zelpr.txt" in the program folder.
bool OpenTestPrintFile();
bool CloseTestPrintFile();
// Closes the output (and hands a queue's bytes to the spooler); true when that succeeded. A
// failure sets TextPrintError with "Errore chiusura stampante: " and its reason (the spooler's
// own words when it refused the job).
bool ClosePrinterPort();
// Hands a file to a queue of the spooler as raw bytes (the settings' raw queue command, "-d"
// queue "-o raw" file). Empty when the spooler took it, else why not, with the spooler's reason.
[[nodiscard]] QString SendFileToQueue(const QString& queue, const QString& path);
bool IsOutputOpen();

// Writes and flushes at once. A failed write is lost and sets TextPrintError with "Errore
// invio dati alla stampante"; later writes are still attempted.
void MyWrite(const QByteArray& bytes);
void MyWrite(const QString& text);
// The text and CR LF.
void MyWriteLn(const QString& text);
// Page-setup and write traces: kept for debugging, they print nothing.
void PrintTrace(const QString& text);

} // namespace quarvo::text
