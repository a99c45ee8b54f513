#pragma once

// The mail queue FMAILQUE: one row per document PDF, read by the sibling output program, and
// the names of the document PDFs it lists.

#include "app/records/DocumentRecords.h"

#include <QDate>
#include <QString>

namespace quarvo {
class DataModule;
}

namespace quarvo::mail {

// A piece of a file name made from document data: "/", "\\" and control characters (NUL, line
// breaks...) become "_", so that the name neither makes a folder nor is cut.
QString SafeFileNamePart(QString text);
// Document part of a PDF name: TIPO (3), C_CLIFOR (16), ddmmyyyy (8), N_DOCUMENTO (10), each
// trimmed and filled with "_" in front (never cut), made safe by SafeFileNamePart.
QString PdfFileName(const QString& tipo, const QString& cClifor, const QDate& date,
                    const QString& nDocumento);
// The PDF's file name without folder: CF + the document part + ".pdf", no "/" or "\\" in it.
QString MailPdfName(const QString& cf, const QString& tipo, const QString& cClifor, const QDate& date,
                    const QString& nDocumento);

// The row of a mailed PDF: inserted when none has its file name, CF and party; otherwise SENT,
// CONFIRMED and DATA (today) of every row with that file name are updated. Empty on success,
// else the database's error.
[[nodiscard]] QString RecordMailQueue(DataModule& dm, const QString& cf, const QString& cClifor,
                                      const QString& pdfPath, bool sent, bool confirmed, const QString& tipo,
                                      const QString& nDocumento, const QDate& dDocumento);

// A document queued for the sibling program (SENT 0, dated by the document). Empty on success.
[[nodiscard]] QString QueueDocumentMail(DataModule& dm, const QString& cf, const QString& tipo,
                                        const QString& cClifor, const QString& nDocumento,
                                        const QDate& dDocumento);

// An invoice of the summary-invoice run, queued to be summarised (customer side). Empty on success.
[[nodiscard]] QString QueueSummaryInvoiceMail(DataModule& dm, const records::TFTESSRecord& head);

} // namespace quarvo::mail
