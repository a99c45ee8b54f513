/*
 * Prepares what a quote's preview needs: the filled report, the name of its PDF, the address it is
 * mailed to and the message itself. Nothing is kept between calls, so the caller passes the
 * address and the path on to the message.
 */
#include "output/QuoteReport.h"

#include "documents/DocumentTotals.h"
#include "output/DocumentPrint.h"
#include "output/PrintConfirmation.h"

namespace quarvo {

std::optional<report::ReportDocument> QuoteReportOf(DataModule& dm, const QuoteReportRequest& quote) {
    DocumentTotals calc(dm);
    return QuoteReportDocument(dm, quote.tipo, quote.cliFor, quote.date, quote.storedNumber,
                               quote.displayNumber, calc);
}

QString QuotePdfPath(const QuoteReportRequest& quote) {
    // The PDF takes the shown number, and the stored one when the shown number is blank, so that
    // the name is not left without a number.
    const QString number = quote.displayNumber.trimmed().isEmpty() ? quote.storedNumber : quote.displayNumber;
    return DocumentPdfPath(QStringLiteral("C"), quote.tipo, quote.cliFor, quote.date, number);
}

QString QuoteMailRecipient(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& customer) {
    return GetPartyDocMail(dm, type, customer);
}

mail::MailRecord QuoteMailRecord(const QString& recipient, const QString& pdfPath) {
    mail::MailRecord r;
    r.recipients = recipient.trimmed();
    r.attachment = pdfPath;
    r.subject = QStringLiteral("Preventivo di fornitura");
    r.body = {QStringLiteral("Come da accordi inviamo preventivo di fornitura"),
              QStringLiteral("Distinti saluti"), QStringLiteral("---------------------------")};
    return r;
}

} // namespace quarvo
