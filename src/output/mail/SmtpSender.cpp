#include "output/mail/SmtpSender.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace quarvo::mail {

namespace {

struct Upload {
    const QByteArray* data;
    qsizetype offset = 0;
};

size_t readChunk(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype left = up->data->size() - up->offset;
    const qsizetype n = left < room ? left : room;
    if (n > 0) std::memcpy(buffer, up->data->constData() + up->offset, static_cast<size_t>(n));
    up->offset += n;
    return static_cast<size_t>(n);
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

QString SendSmtp(const SmtpServer& server, const QString& from, const QStringList& recipients,
                 const QByteArray& message) {
    if (server.host.trimmed().isEmpty()) return QStringLiteral("server SMTP non definito");
    if (recipients.isEmpty()) return QStringLiteral("nessun destinatario");
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) return QStringLiteral("libcurl non disponibile");

    const bool implicitTls = server.port == 465;
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), server.host.trimmed())
            .arg(server.port)
            .toUtf8();
    const QByteArray mailFrom = '<' + from.trimmed().toUtf8() + '>';
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    curl_slist* rcpt = nullptr;
    for (const QString& r : recipients)
        rcpt = curl_slist_append(rcpt, ('<' + r.trimmed().toUtf8() + '>').constData());

    char errorBuffer[CURL_ERROR_SIZE] = {};
    Upload upload{&message};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
    // Port 587 is the submission port: its STARTTLS is required. Elsewhere it is used when offered.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     server.port == 587 ? static_cast<long>(CURLUSESSL_ALL)
                                        : static_cast<long>(CURLUSESSL_TRY));
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));

    const CURLcode rc = curl_easy_perform(curl);
    QString error;
    if (rc != CURLE_OK) {
        error = QString::fromUtf8(errorBuffer).trimmed();
        if (error.isEmpty()) error = QString::fromUtf8(curl_easy_strerror(rc));
    }
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return error;
}

} // namespace quarvo::mail
