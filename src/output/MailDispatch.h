#pragma once

// Document mail after a confirmed print (the data module's mail routines of TDM1): the PDF of an
// invoice printed on the PDF printer is named before the print and mailed at once to parties
// that want it so; confirmed documents of other types go to the sibling program or the queue.

#include "app/records/DocumentRecords.h"
#include "app/records/FirmRecords.h"
#include "app/records/OrderRecords.h"
#include "output/PrintConfirmation.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace quarvo {

class DataModule;

// Before printing a document of a type printed in "P": whether the PDF the print writes (in the
// PDF folder, named by mail::MailPdfName) is to be mailed: the party is enabled for mail and for
// this kind of document. Throws db::DbError.
bool PreparePdfForMail(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& cf,
                       const QString& cClifor, const QString& tipo, const QDate& date,
                       const QString& nDocumento);

struct MailPdfOutcome {
    bool handled = false; // the document was recorded in the queue
    bool sent = false;    // the server accepted the mail
    QString error;        // why it was not sent or recorded; empty otherwise
    QString unsentFile;   // the message kept in the e-mails folder when the send failed
};

// After the confirmed print of such a document: its PDF `pdfPath` mailed at once (IMMEDIATA 1),
// and recorded in the queue with SENT 1 only when the server accepted it; an unsent message is
// kept in the e-mails folder. Never throws.
MailPdfOutcome MailPdfDocument(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& cf,
                               const QString& cClifor, const QString& tipo, const QDate& date,
                               const QString& nDocumento, const QString& pdfPath);

// Sends one message through the first mail connection, from the firm's direct-mail sender (or
// the connection's address). Empty when the server accepted it; otherwise the cause, and the
// message is kept as an unsent one in the e-mails folder (its path in `unsentFile`).
[[nodiscard]] QString PrepareDirectMail(DataModule& dm, const QString& subject, const QStringList& body,
                                        const QString& recipient, const QString& attachment,
                                        QString* unsentFile = nullptr);

// The sibling program's arguments: TIPO, C_CLIFOR (blanks as "~~" unless kept), ddmmyyyy,
// N_DOCUMENTO with blanks as "~~" twice, the address, "0".
QStringList SiblingMailArguments(const QString& tipo, const QString& cClifor, const QDate& date,
                                 const QString& nDocumento, const QString& email, bool keepPartyBlanks);

// Runs the sibling output program with these arguments and waits for it; false when it did not
// run well. The default is RunSiblingProgram; tests put their own.
using SiblingMailLauncher = std::function<bool(const QStringList& arguments)>;
void SetSiblingMailLauncher(SiblingMailLauncher launcher);

// After the commit of a confirmed document: nothing (None), the sibling program (Send) or the
// queue (Queue). Empty on success, else the error of the queue or of the start of the program.
[[nodiscard]] QString DispatchDocumentMail(DataModule& dm, const QString& cf, SendMode mode,
                                           const QString& email, const records::TFTESSRecord& head);
[[nodiscard]] QString DispatchOrderMail(DataModule& dm, const QString& cf, SendMode mode,
                                        const QString& email, const records::TFTORDRecord& head);
[[nodiscard]] QString DispatchQuoteMail(DataModule& dm, const QString& cf, SendMode mode,
                                        const QString& email, const records::TFTPREVCRecord& head);

} // namespace quarvo
