#pragma once

// One message of the compose form and of the direct mail (TRecMailSend) and the ways it leaves:
// sent through a connection (optionally saved first as a message file), or kept as an unsent
// message in the e-mails folder for a later send.

#include "output/mail/MailServers.h"
#include "output/mail/MimeMessage.h"

#include <QString>
#include <QStringList>

namespace quarvo::mail {

// TRecMailSend, fields in order.
struct MailRecord {
    QString sender;
    QString recipients;     // as typed
    QString copyRecipients; // as typed
    QString attachment;     // file path, may be empty
    QString subject;
    QStringList body;
    QString saveAs; // message file path without ".eml"; empty: not saved
    QString extra1;
    QString extra2;
    QString extra3;
};

MailMessage MessageOf(const MailRecord& record);

// The send of the compose form: a non-empty save-as path gets ".eml" appended (in `record`),
// the message is written there first, then sent. Empty on success, else the cause (the file,
// once written, stays).
[[nodiscard]] QString SendMailRecord(const SmtpServer& server, MailRecord& record);

// Keeps the message as an unsent one ("X-Unsent: 1") in the e-mails folder (Settings's
// EmailsFolder, made when missing): the path of the file written, or empty with `error` set.
QString PrepareUnsentMessage(const MailRecord& record, QString* error = nullptr);

// Writes the bytes to the file; empty on success, else why not.
[[nodiscard]] QString WriteMessageFile(const QString& path, const QByteArray& bytes);

} // namespace quarvo::mail
