/*
 * One dialog asks for a period and then previews or prints one of three documents. Each Show
 * method stores what its document needs, has prepare set the mode and the controls, and blocks in
 * exec. Confirming checks the dates and passes them to print, which picks the document by the
 * stored mode. The customer, sub-account and query members are read only in the mode that sets
 * them, so print relies on the matching Show method having run first.
 */
#include "accounting/forms/ReceiptPrintDialog.h"

#include "accounting/ReceiptPrints.h"
#include "accounting/RibaFile.h"
#include "accounting/ScheduleReport.h"
#include "accounting/forms/AccountingFormParts.h"
#include "accounting/forms/AccountingTextPrints.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Both settings are trimmed so that padding does not split the line: "Abc " with version "5 "
// gives "Abc Vers.5".
QString creditLine() {
    const ProgramSettings& s = Settings();
    return s.ReportCreditText.trimmed() + S(" Vers.") + s.VersionNumber.trimmed();
}

} // namespace

ReceiptPrintDialog::ReceiptPrintDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFRICBANC"));
    setWindowTitle(S("Stampa Ricevute Bancarie"));
    auto* layout = new QVBoxLayout(this);
    auto* period = new QGroupBox(S("  Periodo  "), this);
    auto* form = new QFormLayout(period);
    fromEdit_ = NewAccountingDateEdit(period, "MeDaData");
    toEdit_ = NewAccountingDateEdit(period, "MeAData");
    form->addRow(S("Da data"), fromEdit_);
    form->addRow(S("A data "), toEdit_);
    layout->addWidget(period);
    textMode_ = new QCheckBox(S("Stampa in modo &testo"), this);
    textMode_->setObjectName(S("CBTesto"));
    // Hidden until prepare knows the mode.
    textMode_->setVisible(false);
    layout->addWidget(textMode_);
    const ConfirmCancelButtons bar =
        AddConfirmCancelBar(this, layout, S("&Stampa"), S("&Annulla"), S("BBConferma"), S("BBAnnulla"));
    // Kept because the Distinta mode puts the focus on this button.
    confirmButton_ = bar.confirm;
}

void ReceiptPrintDialog::prepare(ReceiptPrintMode mode, const QDate& from, const QDate& to) {
    mode_ = mode;
    fromEdit_->setDate(from);
    toEdit_->setDate(to);
    // The Distinta prints the period its caller passed, so its dates are shown but locked.
    const bool editable = mode != ReceiptPrintMode::Distinta;
    fromEdit_->setEnabled(editable);
    toEdit_->setEnabled(editable);
    // Hiding the box does not clear its tick. A tick lasts into the next showing of the same
    // dialog, but the Distinta branch does not read it.
    textMode_->setVisible(mode != ReceiptPrintMode::Distinta);
    if (mode == ReceiptPrintMode::Distinta)
        setWindowTitle(S(" Stampa ricevute bancarie (Distinta)"));
    else if (mode == ReceiptPrintMode::Schedule)
        setWindowTitle(S(" Stampa scadenzario "));
    else
        setWindowTitle(S("Stampa Ricevute Bancarie"));
}

void ReceiptPrintDialog::ShowStampaDistinta(const QString& cliente, const QString& sottoconto,
                                            const QDate& from, const QDate& to, const QString& distintaPath) {
    cliente_ = cliente;
    sottoconto_ = sottoconto;
    distintaPath_ = distintaPath;
    prepare(ReceiptPrintMode::Distinta, from, to);
    exec();
}

void ReceiptPrintDialog::ShowStampaRicevute(const QDate& from, const QDate& to) {
    prepare(ReceiptPrintMode::ReceiptsDue, from, to);
    exec();
}

void ReceiptPrintDialog::ShowStampaScadenzario(const db::SqlFragment& query, const QDate& from,
                                               const QDate& to) {
    query_ = query;
    prepare(ReceiptPrintMode::Schedule, from, to);
    exec();
}

void ReceiptPrintDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // In Distinta mode the date boxes are disabled and cannot take the focus. The cast gives both
    // branches of the choice one pointer type.
    QWidget* target = mode_ == ReceiptPrintMode::Distinta ? static_cast<QWidget*>(confirmButton_) : fromEdit_;
    // The focus is set on the next turn of the event loop, after the showing is finished. Passing
    // the widget as context drops the call if it is destroyed first.
    QTimer::singleShot(0, target, [target] { target->setFocus(); });
}

void ReceiptPrintDialog::accept() {
    const QDate from = fromEdit_->date();
    const QDate to = toEdit_->date();
    // Equal dates pass and print a single day; from 10 March to 9 March is refused and the dialog
    // stays open.
    if (to < from) {
        Messages::warning(S("Intervallo date errate !"));
        fromEdit_->setFocus();
        return;
    }
    RunGuarded([&] { print(from, to); });
    // Reached after a print error too: RunGuarded shows the error, and the dialog closes either
    // way.
    QDialog::accept();
}

void ReceiptPrintDialog::print(const QDate& from, const QDate& to) {
    DataModule& dm = DM1();
    const QDate today = Clock::today();
    const QString version = Settings().VersionText;
    switch (mode_) {
    case ReceiptPrintMode::ReceiptsDue: {
        if (textMode_->isChecked()) {
            // The text print is a replaceable function that may not be set. Its absence yields a
            // message that is handled like one from the print itself, and an empty message means
            // there is nothing to report.
            const auto& print = TextPrints().bankReceipts;
            const QString message = print ? print(dm, from, to) : TextPrintMissing();
            if (!message.isEmpty()) Messages::warning(message);
            break;
        }
        report::PreviewReport(
            ReceiptsDueReport(ReadReceiptsDue(dm, from, to), from, to, today, version).build());
        break;
    }
    case ReceiptPrintMode::Distinta: {
        RibaSelection s{sottoconto_, cliente_, from, to, ValutaDitta()};
        std::vector<DistintaRow> rows;
        // A database error is reported here with its own wording and leaves the rows empty; the
        // preview below still opens. Other exceptions leave print and reach RunGuarded.
        try {
            rows = ReadDistinta(dm, s);
        } catch (const db::DbError& e) {
            Messages::error(S("Archivio non diponibile:") + e.message());
        }
        report::PreviewReport(DistintaReport(std::move(rows), today, version).build());
        break;
    }
    case ReceiptPrintMode::Schedule: {
        // Read before the branch because the text print and the preview both start from this
        // figure, which depends on the first date alone.
        const Decimal opening = SaldoPrecedente(dm, from);
        if (textMode_->isChecked()) {
            const auto& print = TextPrints().schedule;
            // The same query, opening figure and dates feed both outputs, so a change to one
            // selection must be made to the other.
            const QString error = print ? print(dm, query_, opening, from, to) : TextPrintMissing();
            if (!error.isEmpty()) Messages::error(error);
            break;
        }
        report::PreviewReport(ScheduleReport(BuildScheduleReportData(dm, query_, opening, from, to), today,
                                             version, creditLine())
                                  .build());
        break;
    }
    }
}

} // namespace quarvo
