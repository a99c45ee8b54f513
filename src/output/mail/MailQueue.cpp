/*
 * Builds the file names of document PDFs and writes their rows in FMAILQUE. The two Queue methods
 * insert a row with SENT 0 under the name MailPdfName gives; RecordMailQueue later finds that row
 * by the file name of the PDF it is handed, so both sides depend on the same naming. All inserts
 * go through insertRow, and errors come back as text.
 */
#include "output/mail/MailQueue.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/TextHelpers.h"

#include <QFileInfo>

namespace quarvo::mail {

namespace {

const QString Context = QStringLiteral("FMAILQUE");

// CONFIRMED and RIEPILOGATA start at 0 and E_MAIL empty for every new row. `cf` is stored as
// given, while the party, type and number are trimmed.
QString insertRow(DataModule& dm, const QString& cf, const QString& cClifor, const QString& docPath, int sent,
                  const QDate& data, const QString& tipo, const QDate& dDocumento, const QString& nDocumento,
                  int toSummarise) {
    return dm.ExecSql(
        Context,
        QStringLiteral("insert into FMAILQUE (CF, C_CLIFOR, DOCPATH, SENT, CONFIRMED, DATA, TIPO, "
                       "D_DOCUMENTO, N_DOCUMENTO, DARIEPILOGARE, RIEPILOGATA, E_MAIL) "
                       "values (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0, '')"),
        {cf, cClifor.trimmed(), docPath, sent, data, tipo.trimmed(), dDocumento, nDocumento.trimmed(),
         toSummarise});
}

} // namespace

// One character replaces one, so the length of a padded name does not change.
QString SafeFileNamePart(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    return text;
}

QString PdfFileName(const QString& tipo, const QString& cClifor, const QDate& date,
                    const QString& nDocumento) {
    // Cleaned after the padding: number "12/A" fills its ten places as "______12_A".
    return SafeFileNamePart(PdfDocKey(tipo, cClifor, nDocumento.trimmed(), date));
}

QString MailPdfName(const QString& cf, const QString& tipo, const QString& cClifor, const QDate& date,
                    const QString& nDocumento) {
    // Cleaned again because `cf` is added here; the part already cleaned comes through unchanged.
    return SafeFileNamePart(cf.trimmed() + PdfFileName(tipo, cClifor, date, nDocumento) +
                            QStringLiteral(".pdf"));
}

QString RecordMailQueue(DataModule& dm, const QString& cf, const QString& cClifor, const QString& pdfPath,
                        bool sent, bool confirmed, const QString& tipo, const QString& nDocumento,
                        const QDate& dDocumento) {
    // Rows hold the bare file name, so the folder of the PDF plays no part in the match.
    const QString docPath = QFileInfo(pdfPath).fileName();
    const QDate today = Clock::today();
    QString error;
    const bool exists = dm.SqlHasRows(
        Context, QStringLiteral("select 1 from FMAILQUE where DOCPATH = ? and CF = ? and C_CLIFOR = ?"),
        error, {docPath, cf, cClifor.trimmed()});
    // Tested before `exists`: a failed query must not pass for a missing row and lead to an
    // insert.
    if (!error.isEmpty()) return error;
    if (!exists) {
        const QString e =
            insertRow(dm, cf, cClifor, docPath, sent ? 1 : 0, today, tipo, dDocumento, nDocumento, 0);
        // insertRow writes CONFIRMED as 0, so a confirmed message needs this second statement, run
        // only when the insert succeeded.
        if (e.isEmpty() && confirmed)
            return dm.ExecSql(Context, QStringLiteral("update FMAILQUE set CONFIRMED = 1 where DOCPATH = ?"),
                              {docPath});
        return e;
    }
    // A message once accepted by the server stays sent, whatever a later attempt gives.
    return dm.ExecSql(Context,
                      QStringLiteral("update FMAILQUE set SENT = case when SENT = 1 then 1 else ? end, "
                                     "CONFIRMED = ?, DATA = ? where DOCPATH = ?"),
                      {sent ? 1 : 0, confirmed ? 1 : 0, today, docPath});
}

QString QueueDocumentMail(DataModule& dm, const QString& cf, const QString& tipo, const QString& cClifor,
                          const QString& nDocumento, const QDate& dDocumento) {
    // DATA takes the document's date here; RecordMailQueue replaces it with the day of the send.
    return insertRow(dm, cf, cClifor, MailPdfName(cf, tipo, cClifor, dDocumento, nDocumento), 0, dDocumento,
                     tipo, dDocumento, nDocumento, 0);
}

QString QueueSummaryInvoiceMail(DataModule& dm, const records::TFTESSRecord& head) {
    const QDate date = head.D_DOCUMENTO.date();
    const QString cf = QStringLiteral("C");
    // The last argument, 1, sets DARIEPILOGARE, which the other inserts leave at 0.
    return insertRow(dm, cf, head.C_CLIFOR, MailPdfName(cf, head.TIPO, head.C_CLIFOR, date, head.N_DOCUMENTO),
                     0, date, head.TIPO, date, head.N_DOCUMENTO, 1);
}

} // namespace quarvo::mail
