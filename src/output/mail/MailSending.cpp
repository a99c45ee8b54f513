/*
 * Turns a MailRecord into MIME bytes and sends them, or keeps them as an unsent message file. Both
 * ways go through MessageOf and WriteMime, so a message that fails its checks reaches neither the
 * disk nor the server. Errors travel back as text, and an empty text means success.
 */
#include "output/mail/MailSending.h"

#include "app/util/FileErrors.h"

#include "app/util/Clock.h"
#include "app/util/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace quarvo::mail {

// Recipients are passed on as typed; WriteMime and EnvelopeRecipients parse them. The date is not
// set here.
MailMessage MessageOf(const MailRecord& r) {
    MailMessage m;
    m.from = r.sender.trimmed();
    m.to = r.recipients;
    m.cc = r.copyRecipients;
    m.subject = r.subject;
    m.body = r.body;
    m.attachmentPath = r.attachment.trimmed();
    return m;
}

QString WriteMessageFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failure before
    // that leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Impossibile scrivere il file ") + path + QStringLiteral(": ") +
               FileErrorText(file);
    return {};
}

QString SendMailRecord(const SmtpServer& server, MailRecord& record) {
    // Changes the caller's record: "a" becomes "a.eml". The path handed in must therefore not yet
    // carry the suffix.
    if (!record.saveAs.trimmed().isEmpty()) record.saveAs = record.saveAs.trimmed() + QStringLiteral(".eml");
    const MailMessage message = MessageOf(record);
    const MimeResult mime = WriteMime(message);
    if (!mime.error.isEmpty()) return mime.error;
    if (!record.saveAs.isEmpty()) {
        const QString error = WriteMessageFile(record.saveAs, mime.bytes);
        if (!error.isEmpty()) return error;
    }
    // The server gets the same bytes as the saved file, and nothing is sent when that file could
    // not be written.
    return SendSmtp(server, message.from, EnvelopeRecipients(message), mime.bytes);
}

QString PrepareUnsentMessage(const MailRecord& record, QString* error) {
    MailMessage message = MessageOf(record);
    // Set before WriteMime, which then accepts a missing sender and adds the X-Unsent header.
    message.unsent = true;
    const MimeResult mime = WriteMime(message);
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return QString();
    };
    if (!mime.error.isEmpty()) return fail(mime.error);
    const QString folder = Settings().EmailsFolder;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(QStringLiteral("Cartella e-mails non disponibile: ") + folder);
    // Named by the time and the attachment, so the operator can tell them apart.
    const QString stem =
        Clock::now().toString(QStringLiteral("yyyyMMdd_hhmmss")) + QLatin1Char('_') +
        (message.attachmentPath.isEmpty() ? QStringLiteral("mail")
                                          : QFileInfo(message.attachmentPath).completeBaseName());
    QString path = QDir(folder).filePath(stem + QStringLiteral(".eml"));
    // Two messages within one second can share a stem; the second gets "_2", the next "_3", so no
    // existing file is replaced.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".eml"));
    const QString writeError = WriteMessageFile(path, mime.bytes);
    if (!writeError.isEmpty()) return fail(writeError);
    // Clears a text left from an earlier call, so that it is not taken for a failure of this one.
    if (error) error->clear();
    return path;
}

} // namespace quarvo::mail
