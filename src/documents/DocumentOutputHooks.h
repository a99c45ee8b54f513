#pragma once

// What the document core asks of the output subsystem (print layouts, text-mode printing, the
// operator's confirmation of a print, the mail hand-off) and of the payment schedule and the
// depot plan, none of which the core may reach directly. The program sets the members when it
// assembles its commands; each unset member has a stated meaning, so that the save of a
// document can run (and be tested) without any output at all.

#include "app/db/Decimal.h"
#include "app/records/DocumentRecords.h"
#include "app/records/FirmRecords.h"
#include "app/records/OrderRecords.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {

// What a save (or one of its steps) has to tell the operator, handed back instead of shown, so
// that the editor shows it once the save's work is undone or kept, and a caller with no operator
// only reads it.
struct SaveNotice {
    enum class Kind { Error, Warning, Info };
    Kind kind = Kind::Error;
    QString text;
};
// Where a step says what went wrong. Unset: it is shown at once (for callers that still show
// their own messages).
using Tell = std::function<void(const QString& message)>;
void TellOrShow(const Tell& tell, const QString& message);

class DataModule;
class DocumentTotals;

// One document to print: its key as stored (a new document is still under its provisional
// number), the number to show, and where the output goes.
struct DocumentPrintRequest {
    QString cf;                             // the type's CF
    QString tipo;                           // head TIPO
    QString cliFor;                         // head C_CLIFOR
    QString documentata;                    // head DOCUMENTATA
    QDate date;                             // head D_DOCUMENTO
    QString storedNumber;                   // head N_DOCUMENTO, the key the layouts read by
    QString displayNumber;                  // the definitive number
    bool toPrinter = false;                 // the type's TIPOSTAMPA is "P"
    bool noPrices = false;                  // prices left out of a text printout
    const DocumentTotals* totals = nullptr; // report mode: the computed calculator
    // Text mode: "Documento di trasporto" / "T" (BOLLE "S"), "Fattura" / "F" (FATTURA "S"),
    // otherwise blank.
    QString documentTitle;
    QChar documentKind = QLatin1Char(' ');
    // Text mode: a descriptive line printed after a line, when it answers one. May be empty.
    std::function<std::optional<records::TFDETSRecord>(const records::TFDETSRecord& line)> lineAfter;
};

// The outcome of a text-mode printout: its totals replace the head's.
struct TextPrintOutcome {
    bool ok = false;
    Decimal totDocumento;
    Decimal totImponibile;
    Decimal totIva;
};

// The operator's answer after a print.
struct PrintConfirmationAnswer {
    bool confirmed = false;
    int mailMode = 0; // 0 none, 1 send, 2 queue
    QString address;
};

// The payment-schedule request of a saved document, in the order the schedule takes it.
struct ScheduleRequest {
    QString cf;
    QString cliFor;
    QDate date;
    QString number;
    QString blank1 = QStringLiteral(" ");
    Decimal total;
    QString payment;
    QString kind = QStringLiteral("D");
    Decimal totalAgain;
    Decimal taxable;
    Decimal vat;
    bool plusSign = false; // MOVISCAD "+"
    QString tipo;
    QString swift;
    QString abiCab;
    QString bban;
    QString blank2 = QStringLiteral(" ");
    int zero = 0;
};

// How the save of a document ended, what the editor does next and what it hands on.
struct DocumentSaveResult {
    enum class Outcome {
        Saved,     // stored under the definitive number: the editor closes with OK
        StaysOpen, // stopped or undone: the editor stays open (see the session's transaction)
        Cancelled  // the re-keying failed after the provisional commit: the editor closes with Cancel
    };
    Outcome outcome = Outcome::StaysOpen;
    // A refused validation: its message, which the editor shows before its head page (or its
    // lines, focus "lines") with this box focused. The save itself shows nothing of it.
    bool validationFailed = false;
    QString message;
    QString focus;
    // The schedule request prepared for a new document (filled when MOVISCAD is not "N").
    ScheduleRequest schedule;
    bool scheduleFilled = false;
    // What a save that hands its messages back had to tell, in order (see
    // docsteps::DocumentSave::holdMessages_); the editor shows them once the save ended.
    std::vector<SaveNotice> notices;
};

struct DocumentOutputHooks {
    // Prints through the report layout named ("DDT", "ORD_C", "FATTACC", "FPF", "RICFISC", "PREV").
    // True when printed. Unset: nothing is printed and the answer is true.
    std::function<bool(const QString& layout, const DocumentPrintRequest& request)> printLayout;
    // Prints the document in text mode ("FA" accompanying invoice or "BO" delivery note as
    // `layoutKey`) and answers the totals of the printout. Unset: nothing is printed and the
    // save takes the totals of the document calculator.
    std::function<TextPrintOutcome(const QString& layoutKey, const DocumentPrintRequest& request)> printText;
    // Asks whether the print was good (and, for a new document, whether to archive it), with
    // the mail choice. Unset: confirmed, no mail.
    std::function<PrintConfirmationAnswer(const records::TFTIPDOCRecord& type, bool newDocument,
                                          const QString& party)>
        confirmPrint;
    // Hands a committed document to mail (mode 1 send, 2 queue). Empty on success, else the
    // error to show. Unset: nothing is sent.
    std::function<QString(const QString& cf, const records::TFTESSRecord& head, const QString& address,
                          int mailMode)>
        dispatchMail;
    // The same for a committed order (its head as saved). Unset: nothing is sent.
    std::function<QString(const QString& cf, const records::TFTORDRecord& head, const QString& address,
                          int mailMode)>
        dispatchOrderMail;
    // The same for a committed quote (its head as saved). Unset: nothing is sent.
    std::function<QString(const QString& cf, const records::TFTPREVCRecord& head, const QString& address,
                          int mailMode)>
        dispatchQuoteMail;
    // Prints a quote through the quote report named (a type printed in "R"): previewed, from
    // where the operator prints it, saves it as PDF or mails it. True when it ran. Unset: nothing
    // is printed and the answer is true.
    std::function<bool(const QString& report, const DocumentPrintRequest& request)> printQuoteReport;
    // Before an invoice is printed as a PDF: whether its PDF is to be mailed at once after the
    // save (the party wants its invoices by mail). Unset: never.
    std::function<bool(const records::TFTIPDOCRecord& type, const records::TFTESSRecord& head)>
        preparePdfMail;
    // After the commit of such an invoice (head as saved): its PDF mailed to the party and
    // recorded in the mail queue. Empty on success, else why it was not sent. Unset: nothing.
    std::function<QString(const records::TFTIPDOCRecord& type, const records::TFTESSRecord& head)> mailPdf;
    // Writes the payment schedule of a committed document, in a transaction of its own. False
    // with the text in `error`. Unset: the document has no schedule written and it is not an error.
    std::function<bool(const ScheduleRequest& request, QString& error)> addSchedule;
    // Updates the monthly depot plan of the document being saved (head key as stored), in the
    // save's transaction. Its answer does not stop the save. Unset: nothing to update.
    std::function<bool(DataModule& dm, const records::TFTESSRecord& head)> updateMonthlyPlan;
    // Prints the package labels of a committed document (one a package, at its destination when
    // it has one). Unset: no label is printed.
    std::function<void(const QString& cliFor, const QString& tipo, const QString& number, const QDate& date,
                       int packages, const QString& destination)>
        printPackageLabels;
};

// The program-wide hooks, set once at start-up.
DocumentOutputHooks& DocumentOutput();

} // namespace quarvo
