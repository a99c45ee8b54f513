/*
 * Uploads one finished message with libcurl and turns a failure into an Italian sentence for the
 * user. SendSmtp checks its input, picks the TLS mode, and runs one blocking transfer. While it
 * runs, libcurl calls back into readChunk for the message bytes and into trace for the dialogue
 * with the server. Both callbacks work on locals of SendSmtp, which stay alive until the transfer
 * has returned. When it fails, causeOf combines the libcurl code with what trace kept.
 */
#include "output/mail/SmtpSender.h"

#include "app/util/TextHelpers.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace quarvo::mail {

namespace {

// Read position in the caller's bytes, which are pointed to and not copied.
struct Upload {
    const QByteArray* data;
    qsizetype offset = 0;
};

// Copies the next piece, at most size * count bytes, and moves the offset. With 10 bytes left and
// room for 4, the calls return 4, 4, 2 and then 0, and that 0 tells libcurl the upload is over.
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
    // The flag makes concurrent first sends wait for a single curl_global_init, which must be
    // complete before curl_easy_init is called.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the conversation showed: the verb of the last command sent (never its argument: AUTH
// carries the password), the last refusal the server replied and the command it refused.
struct Conversation {
    QByteArray lastVerb;
    // Copied from lastVerb when the refusal arrives, because commands sent afterwards overwrite
    // lastVerb.
    QByteArray refusedVerb;
    QString lastRefusal;
};

int trace(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* c = static_cast<Conversation*>(user);
    // The data libcurl hands over is not null-terminated, so the length has to be given.
    const QByteArray text(data, static_cast<qsizetype>(size));
    if (type == CURLINFO_HEADER_OUT) {
        c->lastVerb = text.left(4).toUpper();
    } else if (type == CURLINFO_HEADER_IN) {
        // A chunk may hold several reply lines. A line such as "550 no such user" is kept because
        // it starts with 5, while "250 OK" changes nothing. A later refusal replaces an earlier
        // one.
        for (const QByteArray& line : text.split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.size() >= 3 && (l.at(0) == '4' || l.at(0) == '5')) {
                c->lastRefusal = QString::fromUtf8(l);
                c->refusedVerb = c->lastVerb;
            }
        }
    }
    return 0;
}

// The server's words (and libcurl's, which may quote them) are shown with their control and
// direction characters escaped.
QString causeOf(CURLcode rc, const QString& curlWords, const Conversation& talk, const SmtpServer& server) {
    const QString where = QStringLiteral(" (%1:%2)").arg(server.host.trimmed()).arg(server.port);
    const QString reply = QuotedServerText(talk.lastRefusal);
    const QString curlText = QuotedServerText(curlWords);
    // Codes that name the cause by themselves come first. The others fall through to the server's
    // reply and the command it refused, and libcurl's own text is the last resort.
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("server non raggiungibile") + where;
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("il server non risponde") + where;
    case CURLE_LOGIN_DENIED:
        return SmtpLoginRefused + (reply.isEmpty() ? QString() : QStringLiteral(": ") + reply);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("il server non offre STARTTLS") + where;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("connessione sicura non riuscita") + where + QStringLiteral(": ") + curlText;
    default:
        break;
    }
    if (!reply.isEmpty()) {
        // Curl says QUIT after a refusal: the refused command is the one before.
        const QByteArray& verb = talk.refusedVerb;
        if (verb == "RCPT") return QStringLiteral("destinatario rifiutato dal server: ") + reply;
        if (verb == "MAIL") return QStringLiteral("mittente rifiutato dal server: ") + reply;
        if (verb == "AUTH") return SmtpLoginRefused + QStringLiteral(": ") + reply;
        // The message body does not reach trace as CURLINFO_HEADER_OUT, so a refusal given after
        // the body is still filed under DATA.
        if (verb == "DATA") return QStringLiteral("messaggio rifiutato dal server: ") + reply;
        return QStringLiteral("risposta del server: ") + reply;
    }
    return QStringLiteral("errore di comunicazione con il server") + where + QStringLiteral(": ") + curlText;
}

} // namespace

QString SendSmtp(const SmtpServer& server, const QString& from, const QStringList& recipients,
                 const QByteArray& message) {
    if (server.host.trimmed().isEmpty()) return QStringLiteral("server SMTP non definito");
    if (recipients.isEmpty()) return QStringLiteral("nessun destinatario");
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) return QStringLiteral("libcurl non disponibile");

    // TLS from the first byte needs the smtps scheme; STARTTLS begins on plain smtp and upgrades
    // the connection.
    const bool implicitTls = server.security == SmtpSecurity::Tls ||
                             (server.security == SmtpSecurity::ByPort && server.port == 465);
    // TRY goes on in plain text when the server offers no STARTTLS, whereas ALL makes the transfer
    // fail. ByPort thus gives TRY on port 25 and ALL on 587 or 465, while None stays NONE whatever
    // the port.
    long useSsl = CURLUSESSL_TRY;
    if (server.security == SmtpSecurity::None) useSsl = CURLUSESSL_NONE;
    if (server.security == SmtpSecurity::StartTls || implicitTls ||
        (server.security == SmtpSecurity::ByPort && server.port == 587))
        useSsl = CURLUSESSL_ALL;
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), server.host.trimmed())
            .arg(server.port)
            .toUtf8();
    const QByteArray mailFrom = '<' + from.trimmed().toUtf8() + '>';
    const QByteArray user = server.user.toUtf8();
    QByteArray password = server.password.toUtf8();
    const QByteArray caFile = server.caFile.trimmed().toLocal8Bit();
    curl_slist* rcpt = nullptr;
    // curl_slist_append copies the string, so the temporary may go at once. The list itself is not
    // copied by CURLOPT_MAIL_RCPT and must live until the transfer ends.
    for (const QString& r : recipients)
        rcpt = curl_slist_append(rcpt, ('<' + r.trimmed().toUtf8() + '>').constData());

    // Starts zeroed, so a failure that leaves no text here is seen as empty and curl_easy_strerror
    // is used instead.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Upload upload{&message};
    Conversation talk;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // Seconds for the whole operation, connection and upload included; the 20 above limit only the
    // connection phase. Running past either gives CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, useSsl);
    if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // The server's replies are read to tell the user why it refused; nothing is printed.
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, trace);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &talk);
    // Without verbose mode libcurl never calls trace, and causeOf would have no reply to show.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // Tells libcurl how many bytes to expect from readChunk.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));

    const CURLcode rc = curl_easy_perform(curl);
    QString error;
    if (rc != CURLE_OK) {
        QString curlText = QString::fromUtf8(errorBuffer).trimmed();
        if (curlText.isEmpty()) curlText = QString::fromUtf8(curl_easy_strerror(rc));
        error = causeOf(rc, curlText, talk, server);
    }
    // Freed only now, because the transfer was still reading the list.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    password.fill('\0');
    return error;
}

} // namespace quarvo::mail
