#pragma once

// The one text output of the program for character-mode printing (a file, a device file such
// as /dev/usb/lp0, or a CUPS queue that gets the bytes raw), the state shared by every text
// print object, and the conversion of text into the printer's code page. None of the routines
// throws; a failure sets TextPrintError and its text. Every print starts clear (opening an output
// and initialising a print object both clear them), so a print answers for itself only, never
// for an earlier one that failed. The messages they show themselves are about a job the queue has
// taken, so that no caller sees a failure, yet the operator must know: it waits in a stopped queue,
// or the check that followed was given up (it prints all the same).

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
// of the spooler; else the message that says why not, naming the field "Nome stampante" (a
// spooler that does not answer is said as such: it lists no queue then).
QString PrinterNameProblem(const QString& name);

// What the spooler tells of a queue ("lpstat -p queue -a queue"). The spooler's commands are
// waited for as anything outside the program (WaitOutside): the window stays alive, the operator
// may stop the wait, and past the settings' PrinterAnswerTimeout it is given up. Each command runs
// in a process group of its own: one given up is ended with whatever it started (asked to end at
// once, then killed after a short grace that goes on after the wait, where nobody waits) and
// reaped.
struct QueueStatus {
    bool answered = false;  // the spooler answered
    bool exists = false;    // it knows the queue
    bool enabled = false;   // false: the queue is stopped and its jobs wait in it
    bool accepting = false; // false: the queue refuses new jobs
    QString givenUp;        // why the spooler was given up (the operator, the limit); else empty
};
[[nodiscard]] QueueStatus QueryQueueStatus(const QString& queue);

// The one way a print's failure is told: the message, then on a line of its own `reason`
// (trimmed, its first letter capitalised); the message alone when the reason is empty. A reason
// may itself be such a message: each cause then stands on its own line.
[[nodiscard]] QString WithReason(const QString& message, const QString& reason);
// The same with why the output failed (TextPrintErrorText).
[[nodiscard]] QString WithTextPrintReason(const QString& message);

// Opens the printer the operator chooses (askPrinter) or else the text printer of the
// settings. False when the choice is cancelled or the open fails. Each open starts a new print:
// TextPrintError and its text are cleared first.
bool OpenPrinterPort(bool askPrinter);
// The text printer of the settings.
bool OpenLpt1();
// A name with a "/" is a file or device, opened for writing from its start (a file is made when
// missing, a device under /dev never is); any other name must be a queue of the spooler: the
// bytes are kept in a temporary file and sent raw when the output closes. False for a name that
// is neither (nothing is written anywhere). It starts a new print: an output left open is closed,
// then TextPrintError and its text are cleared. A failure sets TextPrintError with why (the
// system's answer for the file or device, or that the queue does not exist or the spooler does
// not answer).
bool OpenNamedPrinter(const QString& name);
bool CloseNamedPrinter();
// Trial prints go to "zelpr.txt" in the program folder.
bool OpenTestPrintFile();
bool CloseTestPrintFile();
// Closes the output (and hands a queue's bytes to the spooler); true when that succeeded. A
// failure sets TextPrintError with "Errore chiusura stampante" and, on its own line, why.
bool ClosePrinterPort();
// Hands a file to a queue of the spooler as raw bytes (the settings' raw queue command, "-d"
// queue "-o raw" file). Every print that reaches a queue goes through here. Empty when the
// spooler took the job, else why not in Italian: the queue does not exist, refuses jobs, the
// spooler does not answer, the command was given up (the operator, the time limit) or failed (the
// spooler's own English never reaches the operator). A job taken by a stopped queue waits there:
// that is said at once with a warning. Once the queue has the job (the command said its request
// id, or ended well) the wait says so, and stopping it, or its limit, no longer fails the print:
// the operator is told it went to the queue (PrintQueuedText).
[[nodiscard]] QString SendFileToQueue(const QString& queue, const QString& path);
// "Stampa inviata alla coda "<queue>" (non va ripetuta): <reason>."
[[nodiscard]] QString PrintQueuedText(const QString& queue, const QString& reason);
// Why a queue cannot be reached when the spooler itself does not answer (it is stopped or cannot
// be reached): told apart from a queue it does not have.
[[nodiscard]] QString SpoolerSilentText(const QString& queue);
// "La coda di stampa "<queue>" è ferma: la stampa attende nella coda."
[[nodiscard]] QString QueueStoppedText(const QString& queue);
bool IsOutputOpen();

// Writes and flushes at once. A failed write is lost and sets TextPrintError with "Errore
// invio dati alla stampante" and, on its own line, why (the device and what the system answered,
// or that no output is open); later writes are still attempted.
void MyWrite(const QByteArray& bytes);
void MyWrite(const QString& text);
// The text and CR LF.
void MyWriteLn(const QString& text);
// Page-setup and write traces: kept for debugging, they print nothing.
void PrintTrace(const QString& text);

} // namespace quarvo::text
