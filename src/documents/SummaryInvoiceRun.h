#pragma once

// The month-end summary-invoice run without widgets (TFRIEPI.GeneraFatture and its checks): the
// invoice and SDI types offered, the checks of the inputs, the confirmation text, and the run
// itself inside one transaction, with its log file, ending with the operator's answer (real
// mode) or a rollback (test mode).

#include "documents/SummaryInvoiceBuilder.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quarvo {

class DataModule;

// The invoice types of the run: "FAT" types of kind "FV" in the menus, drawn from delivery notes.
// Items "CODE: DESCRIZIONE" in item order.
QStringList SummaryInvoiceTypeItems(DataModule& dm);
// The deferred-invoice SDI types of the invoice type (TPDOCUMENTO items with DK_INTEGER3 2):
// items "TDnn: DESCRIZIONE".
QStringList SummarySdiItems(DataModule& dm, const records::TFTIPDOCRecord& type);
// The printers of FPRTS; text printing goes to the first.
QStringList SummaryPrinters(DataModule& dm);

// What the operator typed, as text, before the checks.
struct SummaryRunInput {
    QString customer;
    QString invoiceDate; // dd/mm/yyyy
    QString fromDate;
    QString toDate;
    QString sdiItem; // "TDnn: ..."
};

enum class SummaryInputField { None, Customer, InvoiceDate, FromDate, ToDate, Sdi };

struct SummaryInputCheck {
    QString message; // empty when the inputs are good
    SummaryInputField focus = SummaryInputField::None;
    QString customerName; // "--INESISTENTE---" for an unknown customer
};

// The checks before a run, in order; fills the dates, the customer filter and the SDI number of
// `params` when they pass.
[[nodiscard]] SummaryInputCheck CheckSummaryRun(DataModule& dm, const SummaryRunInput& in,
                                                SummaryRunParams& params);

// The customer check on leaving the code: the name to show, or the message (the code is then
// cleared) when the customer does not suit the kind.
struct SummaryCustomerCheck {
    QString name;
    QString message;
};
[[nodiscard]] SummaryCustomerCheck CheckSummaryCustomer(DataModule& dm, const QString& code, SummaryKind kind,
                                                        bool fatturaPA);

// The Yes/No confirmation of the run; `sdiItem` is the SDI type as listed ("TDnn: ...").
QString SummaryConfirmationText(const SummaryRunParams& p, const QString& customerName,
                                const QString& sdiItem);

// The log file of a run started today: <program folder>LOGS/FRIEddmmyyyy<suffix of the kind>.
QString SummaryLogPath(const QString& programFolder, const QDate& today, SummaryKind kind);

// What the form's grid of billing groups shows, codes with their meaning beside them: the
// headings, and the cells of one group (customer, payment, bank, agency, then by kind the goods
// destination or the CIG, CUP and agreement codes). Throws db::DbError.
QStringList SummaryGroupHeadings(SummaryKind kind);
QStringList SummaryGroupCells(DataModule& dm, SummaryKind kind, const BillingGroup& g);

// The closing message of a real run that was stopped (a failure, "Interrompi !") or undone: what
// was kept and, when stopped, the customer and delivery note it stopped at.
QString SummaryClosingText(bool stopped, bool kept, const SummaryRunTally& made, const SummaryPosition& at);

// The run's totals for the form: invoices, delivery notes invoiced and amount.
QString SummaryTotalsText(const SummaryRunTally& made);

// One run over every billing group.
class SummaryInvoiceRun {
public:
    SummaryInvoiceRun(DataModule& dm, const SummaryRunParams& params, SummaryInvoiceOutput output = {});
    ~SummaryInvoiceRun();

    // What the form shows while the run goes.
    std::function<void(const std::vector<BillingGroup>& groups)> showGroups;
    std::function<void(int done, int total)> groupDone;
    std::function<void(const QString& text)> status;

    // The builder, for the form to hook its progress and "Interrompi !".
    SummaryInvoiceBuilder& builder() { return *builder_; }

    // The run: false when it could not start (message shown, nothing written).
    bool Run(const QString& logPath, const QString& printer);
    bool aborted() const;
    const QString& logPath() const { return logPath_; }

private:
    void writeLog(const QString& line);
    void restore();

    DataModule& dm_;
    SummaryRunParams p_;
    SummaryInvoiceOutput out_;
    std::unique_ptr<SummaryInvoiceBuilder> builder_;
    QFile log_;
    QString logPath_;
};

} // namespace quarvo
