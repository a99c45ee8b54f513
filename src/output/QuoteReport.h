#pragma once

// The quote report (TFrmRAVEZEL, a quote type printed in "R"): the quote previewed, from where
// the operator prints it, saves it as a PDF named by the quote's own key, or mails that PDF to
// the customer's quote address. What the preview needs without widgets lives here.

#include "app/framework/report/ReportEngine.h"
#include "app/records/FirmRecords.h"
#include "output/mail/MailSending.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// One quote to preview: its key as stored and the number it shows.
struct QuoteReportRequest {
    QString tipo;
    QString cliFor;
    QDate date;
    QString storedNumber;
    QString displayNumber;
};

// The report of the quote filled from the database; nothing after the message.
std::optional<report::ReportDocument> QuoteReportOf(DataModule& dm, const QuoteReportRequest& quote);

// The quote's PDF: the PDF folder and the name of the customer's quote by its type, customer,
// date and number (never a fixed name, so that one quote's PDF never takes another's place).
QString QuotePdfPath(const QuoteReportRequest& quote);

// The customer's address for quotes (its mail data, quotes enabled); empty when it has none.
// Throws db::DbError.
QString QuoteMailRecipient(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& customer);

// The message that carries the quote's PDF to `recipient`: "Preventivo di fornitura".
mail::MailRecord QuoteMailRecord(const QString& recipient, const QString& pdfPath);

} // namespace quarvo
