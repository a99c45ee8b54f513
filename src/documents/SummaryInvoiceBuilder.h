#pragma once

// Summary (deferred) invoices of the month-end run, without widgets: the billing groups of the
// delivery notes not yet invoiced, and for one group its invoices numbered, written (head,
// a reference line per delivery note followed by its lines, the e-invoice extension), the
// delivery notes marked as invoiced, then each invoice closed: closing lines, the VAT-rate
// check, totals, print, mail queue, payment schedule and the run's log lines.
//
// Every invoice is built under a savepoint of its own inside the run's transaction: a failure
// undoes the invoice being built and leaves the invoices completed before it whole. A failed
// print is no such failure: the invoice is complete (totals, payment schedule, notes marked),
// it is kept with the others and the run stops after it, so that the operator decides.

#include "app/data/Numbering.h"
#include "app/db/Decimal.h"
#include "app/records/ArticleRecords.h"
#include "app/records/DocumentRecords.h"
#include "app/records/FirmRecords.h"
#include "app/records/PartnerRecords.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentOutputHooks.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace quarvo {

class DataModule;
class DocumentTotals;
struct DocumentToWrite;

// Which customers a run takes and how their delivery notes are grouped.
enum class SummaryKind {
    B2B = 1,                  // "1. Clienti B2B/B2C"
    B2BDestination = 2,       // grouped by goods destination too
    B2BCodes = 3,             // grouped by CIG, CUP and convention code too
    PublicAdministration = 4, // public-administration customers, grouped by the three codes
};

enum class SummaryPrint { None, Print, Preview };

// The program-wide switches the run reads.
struct SummarySwitches {
    bool fatturaPA = false;
    bool gestioneEstesa = true;
    int fatturaRigheAZero = 0;
    bool rifOrdineInFattura = false;
    bool speseIncasso = true;
};
// The switches as the program's settings hold them.
SummarySwitches SummarySwitchesFromSettings();

struct SummaryRunParams {
    records::TFTIPDOCRecord type; // the invoice type
    QDate invoiceDate;
    QDate from;
    QDate to;
    QString customer; // trimmed code, empty for every customer
    SummaryKind kind = SummaryKind::B2B;
    bool grouped = true;
    bool testMode = false;
    SummaryPrint print = SummaryPrint::Print;
    int sdiNumber = 0; // RIF_REGF of every invoice
    SummarySwitches sw;
};

// One billing group: a customer with one payment, bank and ABI-CAB (and, by kind, one
// destination or one set of codes), with the group's lowest bank details.
struct BillingGroup {
    QString customer;
    QString payment;
    QString bank;
    QString abiCab;
    QString destination;
    QString cig;
    QString cup;
    QString convention;
    QString agency, agencyCode, cin, iban, account, swift, bban, rifBanca, isoCode;
};

// The billing groups of the run (the form's upper grid). Throws db::DbError.
std::vector<BillingGroup> ReadBillingGroups(DataModule& dm, const SummaryRunParams& p);

// One delivery note of the invoice being built (the form's lower grid).
struct SummaryNote {
    QString description; // the invoice type's description
    QString tipo;
    QDate date;
    QString number;
};

// What the run asks of the output subsystem; an unset member prints or queues nothing.
struct SummaryInvoiceOutput {
    // Prints a closed invoice by its report layout; false when the print failed. Unset: printed.
    std::function<bool(const records::TFTESSRecord& head, const DocumentTotals& calc, bool preview)>
        printReport;
    // Prints a closed invoice in text mode on the output the run opened, answering its totals.
    // Unset: nothing printed, the totals of the calculator.
    std::function<TextPrintOutcome(const records::TFTESSRecord& head, const records::TFANACRecord& customer,
                                   const records::TFLUDERecord& destination,
                                   const std::vector<records::TFDETSRecord>& lines)>
        printText;
    // Queues a closed invoice for mail. Empty on success, else the error. Unset: nothing queued.
    std::function<QString(const records::TFTESSRecord& head)> queueMail;
    // The last print error, added to "Errore in stampa !".
    std::function<QString()> printErrorText;
    // The run's text output: the test file in test mode, else the named printer (text-mode
    // types only). False when it cannot be opened. Unset: nothing to open.
    std::function<bool(bool testMode, const QString& printer)> openOutput;
    // Closes it: empty when the printer (or its queue) took the print, else why not.
    std::function<QString()> closeOutput;
    // Removes what the print left of an invoice that is not kept (its PDF). Unset: nothing.
    std::function<void(const records::TFTESSRecord& head)> discardOutput;
};

// What the run has completed so far, kept unless the run is undone: counts and amounts rather
// than a list, so that a run of thousands of invoices holds no more at its end than at its start.
struct SummaryRunTally {
    int invoices = 0;
    int notes = 0; // delivery notes carried into the invoices
    Decimal total;
    QString firstNumber;
    QString lastNumber;
    QStringList unprinted; // the numbers of the invoices whose print failed, still to print
};
// Where the run stands, and after a failure or an abort where it stopped.
struct SummaryPosition {
    QString customer;
    QString customerName;
    QString noteNumber; // the delivery note being carried, empty before the first
    QDate noteDate;
};

// Builds the invoices of one billing group after another (TFRIEPI.DScliDataChange and the
// closing of each invoice). Failures show their message (Messages) and set the abort flag.
class SummaryInvoiceBuilder {
public:
    SummaryInvoiceBuilder(DataModule& dm, const SummaryRunParams& params, SummaryInvoiceOutput output = {});

    // A line for the run's log.
    std::function<void(const QString& line)> log;
    // Runs before each delivery note so that the operator can press "Interrompi !".
    std::function<void()> processEvents;
    // Between two attempts at the numbering row (one second by default).
    std::function<void()> numberingPause;
    // The customer of the group being built, and the delivery notes of the invoice being built.
    std::function<void(const QString& name)> showCustomer;
    std::function<void(const std::vector<SummaryNote>& notes)> showNotes;
    std::function<void(int done)> noteDone;

    // Every invoice of the group; false (message shown, aborted) at the first failure.
    bool BuildGroup(const BillingGroup& group);

    void abort() { aborted_ = true; }
    bool aborted() const { return aborted_; }
    void clearAbort() { aborted_ = false; }
    // Invoice lines written during the run (the "al dett:" count).
    int linesWritten() const { return linesWritten_; }
    // Delivery notes carried into completed invoices.
    int notesDone() const { return tally_.notes; }
    int invoicesDone() const { return tally_.invoices; }
    // The invoices completed so far.
    const SummaryRunTally& tally() const { return tally_; }
    const SummaryPosition& position() const { return position_; }
    // The run was undone: the outputs of its invoices go too.
    void DiscardOutputs();

private:
    struct Group;
    struct Invoice;
    bool fail(const QString& message);
    // The next number of the invoice type's series, drawn by the numbering procedures in the
    // run's transaction: up to five attempts, numberingPause between two. Nothing shown here.
    DrawnNumber drawInvoiceNumber();
    // What the operator reads when no number was drawn.
    QString numberingFailureText(const DrawnNumber& draw) const;
    void write(const QString& line);
    bool startGroup(const BillingGroup& g, Group& grp);
    std::vector<SummaryNote> readNotes(const Group& grp);
    bool buildInvoice(Group& grp, const std::vector<SummaryNote>& notes);
    // The invoice's head (all but its number) and what every line of it carries.
    void prepareInvoice(Group& grp, Invoice& inv, DocumentToWrite& doc);
    bool addNote(Group& grp, Invoice& inv, const SummaryNote& note);
    bool carryLines(Group& grp, Invoice& inv, const SummaryNote& note);
    // A text line of the invoice's own; false (message shown) when refused.
    bool insertDescri(Invoice& inv, const QString& text);
    // A line carried from a delivery note, referring to it; false (`error` shown, aborted) when
    // refused.
    bool insertNoteLine(Invoice& inv, const DocumentLine& line, const SummaryNote& note,
                        const QString& error);
    bool closeInvoice(Group& grp, Invoice& inv);
    void applyVatRegime(const Group& grp, DocumentLine& line) const;
    void discardOutput(const Invoice& inv);

    DataModule& dm_;
    SummaryRunParams p_;
    SummaryInvoiceOutput out_;
    bool aborted_ = false;
    int linesWritten_ = 0;
    SummaryRunTally tally_;
    // The invoices whose print was made or tried (its file may exist), by customer and number:
    // the files to remove when the run is undone.
    std::vector<std::pair<QString, QString>> outputs_;
    SummaryPosition position_;
    // The delivery-note types of the run's lines, read once: the notes of one group are then
    // found through the line key instead of a scan of every line.
    std::optional<QStringList> noteTypes_;
    // The articles met during the run (nullopt: not in the registry), read once each.
    std::map<QString, std::optional<records::TFART2Record>> articles_;
};

// The distinct VAT rates of an invoice's lines, counting the lines with an article or an
// amount only (text and reference lines never count).
int CountInvoiceRates(const std::vector<records::TFDETSRecord>& lines);

} // namespace quarvo
