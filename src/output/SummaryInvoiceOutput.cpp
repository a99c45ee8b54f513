/*
 * Builds the set of callbacks through which the summary-invoice run prints, mails and discards its
 * invoices. The run opens an output, sends the text invoices to it and closes it at the end; the
 * open printer or test file and the last error text belong to the text print and are not held in
 * the callbacks. A text print that fails is reported to the operator here and also answered in its
 * outcome.
 */
#include "output/SummaryInvoiceOutput.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "app/util/TextOutput.h"
#include "output/DocumentPrint.h"
#include "output/mail/MailQueue.h"
#include "output/text/CodedQuantity.h"
#include "output/text/DocumentTextPrint.h"
#include "output/text/InvoiceTextPrint.h"

#include <QFile>

namespace quarvo {

SummaryInvoiceOutput SummaryInvoiceOutputs(DataModule& dm) {
    SummaryInvoiceOutput out;
    // The callbacks hold this pointer, so `dm` must outlive the returned object.
    DataModule* m = &dm;
    out.printReport = [m](const records::TFTESSRecord& head, const DocumentTotals& calc, bool preview) {
        return PrintInvoice(*m, QStringLiteral("C"), head.TIPO, head.C_CLIFOR, head.DOCUMENTATA,
                            head.D_DOCUMENTO.date(), head.N_DOCUMENTO, head.N_DOCUMENTO, calc, preview, true,
                            true);
    };
    out.printText = [m](const records::TFTESSRecord& head, const records::TFANACRecord& customer,
                        const records::TFLUDERecord& destination,
                        const std::vector<records::TFDETSRecord>& lines) {
        TextPrintOutcome result;
        const QString initFailed = QStringLiteral("Errore inizializzazione stampa !");
        // Without the coded-quantity letters the invoice would print wrong: it is not printed.
        try {
            if (const auto stat = m->ReadOne(QStringLiteral("select * from FSTAT"))) {
                records::TFSTATRecord rec;
                records::ReadFSTATRecord(*stat, rec);
                text::LoadBolCodQtaTable(rec);
            }
        } catch (const db::DbError& e) {
            Messages::error(text::WithReason(initFailed, e.message()));
            // The early returns hand back the outcome as it was constructed, with no totals filled
            // in.
            return result;
        }
        text::InvoiceTextPrint obj(*m);
        // The run opened the output (the printer, or the test file in test mode).
        if (!obj.Init({}, QByteArray("\f"), QStringLiteral("FA"), false, false)) {
            Messages::error(initFailed);
            return result;
        }
        obj.setDocumentTitle(QStringLiteral("Fattura"));
        obj.setDocumentKind(QLatin1Char('F'));
        text::TextPrintDocument doc{head, customer, destination, lines};
        const text::TextPrintStop stop = text::PrintTextDocumentSteps(obj, doc);
        result.ok = stop == text::TextPrintStop::None;
        // Where the print stopped, then the print's own reason when it gave one.
        if (!result.ok) Messages::error(text::TextPrintStopText(stop));
        // The totals are copied even after a stopped print, so a caller must look at `ok` before
        // using them.
        result.totDocumento = obj.totals().document;
        result.totImponibile = obj.totals().taxable;
        result.totIva = obj.totals().vat;
        return result;
    };
    out.queueMail = [m](const records::TFTESSRecord& head) {
        return mail::QueueSummaryInvoiceMail(*m, head);
    };
    out.printErrorText = [] { return text::TextPrint().TextPrintErrorText; };
    out.openOutput = [](bool testMode, const QString& printer) {
        return testMode ? text::OpenTestPrintFile() : text::OpenNamedPrinter(printer);
    };
    // An empty text means that the output closed well; otherwise the text print's own error is
    // answered.
    out.closeOutput = [] {
        return text::ClosePrinterPort() ? QString() : text::TextPrint().TextPrintErrorText;
    };
    // The PDF that the invoice's print wrote, as PrintInvoice names it.
    out.discardOutput = [](const records::TFTESSRecord& head) {
        // The path must be built from the same fields as the one the print wrote, or another file
        // or none would be removed. A file that is not there is passed over without a message.
        QFile::remove(DocumentPdfPath(QStringLiteral("C"), head.TIPO, head.C_CLIFOR, head.D_DOCUMENTO.date(),
                                      head.N_DOCUMENTO));
    };
    return out;
}

} // namespace quarvo
