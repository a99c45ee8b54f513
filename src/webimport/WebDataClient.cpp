#include "webimport/WebDataClient.h"

#include "app/util/CertificateFingerprint.h"
#include "app/util/Literal.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <zlib.h>

#include <algorithm>

namespace quarvo::webimport {

namespace {

// The characters Windows-1252 gives the bytes 0x80 to 0x9F; the five it leaves undefined keep
// their Latin-1 control character, which the staging then drops.
constexpr char16_t Windows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        *to++ = QChar((c >= 0x80 && c <= 0x9F) ? Windows1252High[c - 0x80] : char16_t(c));
    }
    return out;
}

// The charset parameter of a Content-Type, lower case; empty without one.
QString charsetOf(const QString& contentType) {
    for (const QString& part : contentType.split(QLatin1Char(';'))) {
        const QString p = part.trimmed();
        if (p.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            QString name = p.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2);
            return name.toLower();
        }
    }
    return {};
}

// The faults of a certificate that only say no authority the system knows vouches for it: the
// ones a certificate the firm names may overrule. A wrong name, an expired or revoked
// certificate stay refused.
bool onlyUnvouched(const QList<QSslError>& errors) {
    for (const QSslError& e : errors) {
        switch (e.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
            break;
        default:
            return false;
        }
    }
    return true;
}

const QString kCertificateSetting = QStringLiteral("\"Certificato del server dei dati web\" (\"Sistema\" > "
                                                   "\"Impostazioni\")");

// Why the server's certificate was refused, for the operator: what is wrong with it and, when
// only its authority is unknown, its fingerprint and where to name it.
QString certificateRefusal(const QList<QSslError>& faults, const QByteArray& fingerprint, bool firmNamedOne) {
    QString out = S("il certificato del server non è valido");
    for (const QSslError& e : faults) {
        if (e.error() == QSslError::HostNameMismatch)
            return out + S(" (è intestato a un altro nome di server)");
        if (e.error() == QSslError::CertificateExpired) return out + S(" (è scaduto)");
        if (e.error() == QSslError::CertificateNotYetValid) return out + S(" (non è ancora valido)");
    }
    if (faults.isEmpty() || fingerprint.isEmpty() || !onlyUnvouched(faults)) return out;
    out +=
        S(" (nessuna autorità riconosciuta lo garantisce; impronta SHA-256: ") + FingerprintText(fingerprint);
    if (firmNamedOne)
        return out + S(", non quella del certificato indicato in ") + kCertificateSetting + S(")");
    return out + S("; per fidarsi di questo certificato indicarne l'impronta o il file in ") +
           kCertificateSetting + S(")");
}

// One HTTP/1.1 response read as its bytes come: its status, its headers, and its body as its
// framing delimits it (a Content-Length, chunks, or the closing of the connection). Each part
// is looked at once, however many pieces the reply comes in.
class HttpResponseReader {
public:
    enum State { Incomplete, Complete, Malformed };

    void add(const QByteArray& bytes) {
        data_ += bytes;
        advance();
    }
    // The server closed the connection: a body with neither a length nor chunks ends here.
    void close() {
        closed_ = true;
        advance();
    }

    State state() const { return state_; }
    // What makes a malformed reply so, when a header tells it; a transfer coding not read.
    const QString& fault() const { return fault_; }
    const QByteArray& unsupportedCoding() const { return unsupportedCoding_; }
    bool headersDone() const { return bodyStart_ >= 0; }
    int status() const { return status_; }
    const QList<QPair<QByteArray, QByteArray>>& headers() const { return headers_; }
    QByteArray header(const char* name) const {
        QByteArray out;
        for (const auto& [n, v] : headers_)
            if (n == name) out = out.isEmpty() ? v : out + ", " + v;
        return out;
    }
    qint64 announced() const { return announced_; } // the Content-Length, -1 without one
    bool chunked() const { return chunked_; }
    qsizetype received() const { return data_.size(); }
    // Bytes that came after the headers.
    qsizetype bodyWire() const { return headersDone() ? data_.size() - bodyStart_ : 0; }
    // The body without the chunks' framing.
    QByteArray body() const {
        if (!headersDone()) return {};
        if (chunked_) return chunks_;
        return announced_ >= 0 ? data_.mid(bodyStart_, announced_) : data_.mid(bodyStart_);
    }

private:
    void advance() {
        if (state_ != Incomplete) return;
        if (!headersDone() && !readHeaders()) return;
        if (status_ == 204 || status_ == 304) {
            state_ = Complete;
        } else if (chunked_) {
            readChunks();
        } else if (announced_ >= 0) {
            if (data_.size() - bodyStart_ >= announced_) state_ = Complete;
        } else if (closed_) {
            state_ = Complete;
        }
    }

    bool readHeaders() {
        qsizetype at = 0;
        for (;;) {
            const qsizetype end = data_.indexOf("\r\n\r\n", at);
            if (end < 0) return false;
            const QList<QByteArray> lines = data_.mid(at, end - at).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            bool ok = false;
            status_ = first.value(1).toInt(&ok);
            if (!first.value(0).startsWith("HTTP/1.") || !ok) {
                state_ = Malformed;
                return false;
            }
            headers_.clear();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray& line = lines[i];
                // A line folded onto the next goes on the header before it.
                if (!headers_.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
                    headers_.last().second += ' ' + line.trimmed();
                    continue;
                }
                // A header garbled in transit or by the server (a length without its colon) would
                // change how the body is delimited: the reply is not read.
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0) {
                    fault_ = S("riga d'intestazione senza \":\" (\"%1\")")
                                 .arg(QuotedServerText(QString::fromLatin1(line.trimmed().left(60))));
                    state_ = Malformed;
                    return false;
                }
                headers_.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
            }
            at = end + 4;
            // An interim answer ("100 Continue") comes before the one that counts.
            if (status_ >= 200 || status_ < 100) break;
        }
        // Chunks are the one transfer coding read; any other (a body compressed in transit) is
        // neither unpacked unasked nor taken as it is.
        if (const QByteArray coding = header("transfer-encoding").trimmed(); !coding.isEmpty()) {
            if (coding.toLower() != "chunked") {
                unsupportedCoding_ = coding;
                state_ = Malformed;
                return false;
            }
            chunked_ = true;
        }
        bodyStart_ = chunkAt_ = at;
        if (!chunked_ && !header("content-length").isEmpty()) {
            bool ok = false;
            announced_ = header("content-length").toLongLong(&ok);
            if (!ok || announced_ < 0) {
                fault_ = S("lunghezza \"%1\" non valida")
                             .arg(QuotedServerText(QString::fromLatin1(header("content-length").left(60))));
                state_ = Malformed;
                return false;
            }
        }
        return true;
    }

    // Chunk after chunk up to the one of size 0, which says the body is whole.
    void readChunks() {
        for (;;) {
            const qsizetype lineEnd = data_.indexOf("\r\n", chunkAt_);
            if (lineEnd < 0) return;
            QByteArray size = data_.mid(chunkAt_, lineEnd - chunkAt_);
            if (const qsizetype ext = size.indexOf(';'); ext >= 0) size.truncate(ext);
            bool ok = false;
            const qint64 n = size.trimmed().toLongLong(&ok, 16);
            if (!ok || n < 0 || n > MaxReplyBytes) {
                state_ = Malformed;
                return;
            }
            if (n == 0) {
                state_ = Complete;
                return;
            }
            const qsizetype from = lineEnd + 2;
            if (data_.size() < from + n + 2) return;
            if (data_.at(from + n) != '\r' || data_.at(from + n + 1) != '\n') {
                state_ = Malformed;
                return;
            }
            chunks_.append(data_.constData() + from, n);
            chunkAt_ = from + n + 2;
        }
    }

    QByteArray data_;
    bool closed_ = false;
    State state_ = Incomplete;
    int status_ = 0;
    QList<QPair<QByteArray, QByteArray>> headers_;
    qsizetype bodyStart_ = -1;
    qint64 announced_ = -1;
    bool chunked_ = false;
    QString fault_;
    QByteArray unsupportedCoding_;
    qsizetype chunkAt_ = 0; // the next chunk's size line
    QByteArray chunks_;
};

} // namespace

// The certificate the firm trusts, by its fingerprint (of each certificate its file holds): the
// server must present that one itself; what it may have signed is not trusted.
struct WebDataClient::Trust {
    QSet<QByteArray> fingerprints;
    QString error; // why the setting names no certificate
};

QString CancelledText() {
    return S("scaricamento interrotto dall'operatore");
}

UnpackedBody UnpackBody(const QByteArray& body, const QByteArray& contentEncoding) {
    UnpackedBody out;
    const QByteArray coding = contentEncoding.trimmed().toLower();
    if (coding.isEmpty() || coding == "identity") {
        out.bytes = body;
        out.whole = true;
        return out;
    }
    if (coding != "gzip" && coding != "x-gzip" && coding != "deflate") {
        out.unknown = true;
        return out;
    }
    // gzip, or deflate in its zlib wrapping (the header tells which); a deflate stream some
    // servers send bare is tried so when the wrapped reading finds no header. A gzip body may
    // hold several members one after the other (a server that compresses each piece it sends):
    // the content is all of them.
    const auto* bytes = reinterpret_cast<const Bytef*>(body.constData());
    const bool gzip = body.startsWith("\x1f\x8b");
    for (const int windowBits : {15 + 32, -15}) {
        if (windowBits < 0 && coding != "deflate") break;
        z_stream z{};
        if (inflateInit2(&z, windowBits) != Z_OK) break;
        z.next_in = const_cast<Bytef*>(bytes);
        z.avail_in = static_cast<uInt>(body.size());
        QByteArray unpacked;
        char chunk[16384];
        int result = Z_OK;
        for (;;) {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            result = inflate(&z, Z_NO_FLUSH);
            unpacked.append(chunk, static_cast<qsizetype>(sizeof chunk - z.avail_out));
            if (unpacked.size() > MaxReplyBytes) {
                inflateEnd(&z);
                out.tooLarge = true;
                return out;
            }
            if (result == Z_STREAM_END) {
                ++out.members;
                // Another gzip member follows (its first byte may be all that came of it).
                const bool member = gzip && z.avail_in > 0 && z.next_in[0] == 0x1f &&
                                    (z.avail_in == 1 || z.next_in[1] == 0x8b);
                if (!member) break;
                inflateReset(&z);
                result = Z_OK;
            }
            if (result != Z_OK) break;
        }
        const bool headerRead = !unpacked.isEmpty() || out.members > 0 || result != Z_DATA_ERROR;
        const qsizetype after = static_cast<qsizetype>(z.avail_in);
        inflateEnd(&z);
        // The end of the stream comes after its check sum (gzip's CRC and length, zlib's
        // Adler-32) has been found right; bytes after it are no content of the reply's.
        if (result == Z_STREAM_END) {
            if (after > 0) {
                out.trailing = after;
                return out;
            }
            out.bytes = unpacked;
            out.whole = true;
            return out;
        }
        // The input ran out before the end: the reply was cut.
        if (result == Z_BUF_ERROR) {
            out.cut = true;
            return out;
        }
        if (headerRead) break;
    }
    out.cut = true; // damaged: not the bytes the server sent
    return out;
}

WebServiceAddress WebServiceFromSettings() {
    WebServiceAddress a;
    const QString text = Settings().WebHost.trimmed();
    int port = -1;
    if (text.contains(QLatin1String("://"))) {
        const QUrl url(text);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
            a.https = scheme == QLatin1String("https");
            a.host = url.host();
            port = url.port(-1);
        } else {
            a.host = text; // refused as it stands when a request is made
        }
    } else {
        a.host = text;
    }
    a.port = port > 0 ? port : (a.https && Settings().WebPort == 80 ? 443 : Settings().WebPort);
    a.user = Settings().WebUser.trimmed();
    a.timeoutSeconds = Settings().WebTimeout;
    a.trustedCertificate = Settings().WebCertificato.trimmed();
    if (!a.trustedCertificate.isEmpty() && !LooksLikeFingerprint(a.trustedCertificate) &&
        QDir::isRelativePath(a.trustedCertificate))
        a.trustedCertificate = Settings().ProgramFolder + a.trustedCertificate;
    return a;
}

QString LoginRefusedOver(const WebServiceAddress& a) {
    if (a.user.isEmpty() || a.https) return {};
    return S("la password dell'utente %1 si manda solo in https: scrivere l'indirizzo come "
             "https://%2 in \"Server dei dati web\" (\"Sistema\" > \"Impostazioni\")")
        .arg(a.user, a.host);
}

std::optional<qint64> ParseRowCount(const QString& reply) {
    const qsizetype eq = reply.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    if (reply.left(eq).toUpper() != QLatin1String("OK")) return std::nullopt;
    const QString number = reply.mid(eq + 1).trimmed();
    if (number.isEmpty()) return std::nullopt;
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qint64 n = number.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

QString DecodeReply(const QByteArray& bytes, const QString& contentType) {
    const QString charset = charsetOf(contentType);
    static const QStringList westernEuropean{S("iso-8859-1"), S("latin1"),       S("latin-1"),
                                             S("us-ascii"),   S("windows-1252"), S("cp1252")};
    // Stateless: a character whose bytes the reply ends before is an error, not held back for
    // more bytes that never come (a Windows-1252 reply ending in "è" would lose it).
    if (!charset.isEmpty() && !westernEuropean.contains(charset)) {
        QStringDecoder declared(charset.toLatin1().constData(), QStringDecoder::Flag::Stateless);
        if (declared.isValid()) return declared(bytes);
    }
    if (charset.isEmpty()) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(bytes);
        if (!utf8.hasError()) return text;
    }
    return fromWindows1252(bytes);
}

QString ShownValue(const QString& text) {
    constexpr int Shown = 40;
    if (text.size() <= Shown) return QuotedServerText(text);
    // A character beyond the first 65,536 is two: never shown by half.
    const qsizetype n = text.at(Shown - 1).isHighSurrogate() ? Shown + 1 : Shown;
    return QuotedServerText(text.left(n)) + S("... (%1 caratteri)").arg(text.size());
}

QByteArray FormBody(const QList<QPair<QString, QString>>& fields) {
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty()) out += '&';
        out += name.toUtf8() + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

WebDataClient::WebDataClient(WebServiceAddress address)
    : address_(std::move(address)), cookies_(std::make_unique<QNetworkCookieJar>()) {}

WebDataClient::~WebDataClient() = default;

const WebDataClient::Trust& WebDataClient::trust() {
    // A file that could not be read is read again at the next request.
    if (trust_ && trust_->error.isEmpty()) return *trust_;
    trust_ = std::make_unique<Trust>();
    Trust& t = *trust_;
    const QString named = address_.trustedCertificate.trimmed();
    if (named.isEmpty()) return t;
    if (LooksLikeFingerprint(named)) {
        if (const auto digest = ParseSha256Fingerprint(named))
            t.fingerprints.insert(*digest);
        else
            t.error = S("impronta del certificato non valida in ") + kCertificateSetting + S(": ") +
                      TrustedCertificateTextError(named);
        return t;
    }
    QFile file(named);
    if (!file.open(QIODevice::ReadOnly)) {
        t.error =
            S("il file del certificato %1, indicato in %2, non si apre").arg(named, kCertificateSetting);
        return t;
    }
    const QByteArray bytes = file.read(1024 * 1024);
    QList<QSslCertificate> certificates = QSslCertificate::fromData(bytes, QSsl::Pem);
    if (certificates.isEmpty()) certificates = QSslCertificate::fromData(bytes, QSsl::Der);
    if (certificates.isEmpty()) {
        t.error = S("il file %1, indicato in %2, non contiene un certificato (PEM o DER)")
                      .arg(named, kCertificateSetting);
        return t;
    }
    for (const QSslCertificate& c : certificates)
        t.fingerprints.insert(c.digest(QCryptographicHash::Sha256));
    return t;
}

void WebDataClient::cancel() {
    cancelled_ = true;
    if (stop_) stop_();
}

WebDataClient::Answer WebDataClient::post(const QByteArray& body) {
    Answer out;
    loginRefused_ = false;
    const QString where = address_.host + QLatin1Char(':') + QString::number(address_.port);
    // The wait for a reply ended because the program is closing (the end of the desktop session
    // or a shutdown ends every loop): no request goes out any more.
    const auto endingText = [&] {
        return S("la richiesta al server %1 è stata interrotta perché il programma si sta chiudendo "
                 "(fine della sessione di lavoro o spegnimento del computer)")
            .arg(where);
    };
    if (cancelled_) {
        out.failure = CancelledText();
        return out;
    }
    if (ending_) {
        out.failure = endingText();
        return out;
    }
    if (address_.host.isEmpty()) {
        out.failure = S("indirizzo del server dei dati web non impostato (\"Server dei dati web\" in "
                        "\"Sistema\" > \"Impostazioni\")");
        return out;
    }
    if (const QString refused = LoginRefusedOver(address_); !refused.isEmpty()) {
        out.failure = refused;
        return out;
    }
    const Trust* trusted = address_.https ? &trust() : nullptr;
    if (trusted && !trusted->error.isEmpty()) {
        out.failure = trusted->error;
        return out;
    }
    QUrl url;
    url.setScheme(address_.https ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(address_.host);
    if (address_.port != (address_.https ? 443 : 80)) url.setPort(address_.port);
    url.setPath(QStringLiteral("/__sysAct.aspx"));
    if (!url.isValid() || url.host().isEmpty()) {
        out.failure = S("indirizzo del server dei dati web non valido: ") + address_.host;
        return out;
    }
    // The request is written here, the reply read byte by byte: a reply cut in transit is told
    // by its framing whatever the network layer would make of it. HTTP/1.1, so that the server
    // frames its reply (a length or chunks); one connection per request, closed after it; the
    // reply as it is, not compressed. No proxy, no cache; a redirect is not followed (it would
    // take the request, and a login with it, to wherever the reply says).
    QByteArray request = "POST " + url.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\n";
    request += "Host: " + url.authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    request += "Content-Type: application/x-www-form-urlencoded\r\n";
    request += "Accept: text/html, */*\r\n";
    request += "Accept-Encoding: identity\r\n";
    request += "User-Agent: Mozilla/5.0 (Windows; U; Windows NT 6.0; it;rv:1.8.1.12)\r\n";
    request += "Connection: close\r\n";
    // The cookies the service set, for as long as this client lives.
    QList<QByteArray> cookies;
    for (const QNetworkCookie& c : cookies_->cookiesForUrl(url))
        cookies << c.toRawForm(QNetworkCookie::NameAndValueOnly);
    if (!cookies.isEmpty()) request += "Cookie: " + cookies.join("; ") + "\r\n";
    if (!address_.user.isEmpty())
        request += "Authorization: Basic " +
                   (address_.user + QLatin1Char(':') + address_.password).toUtf8().toBase64() + "\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;

    std::unique_ptr<QTcpSocket> socket;
    QSslSocket* secure = nullptr;
    if (address_.https) {
        auto s = std::make_unique<QSslSocket>();
        secure = s.get();
        socket = std::move(s);
    } else {
        socket = std::make_unique<QTcpSocket>();
    }
    socket->setProxy(QNetworkProxy::NoProxy);

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    bool closed = false; // the server closed the connection
    bool done = false;   // the reply is whole, or its status says enough
    std::optional<QAbstractSocket::SocketError> failed;
    HttpResponseReader response;
    const auto settle = [&] {
        // A reply beyond any page the service can mean is not read to its end.
        if (response.received() > MaxReplyBytes + 64 * 1024 || response.announced() > MaxReplyBytes) {
            tooLarge = true;
            loop.quit();
            return;
        }
        // A server that keeps the connection open after a whole reply is not waited for.
        const bool enough = response.headersDone() && (response.status() < 200 || response.status() >= 300);
        if (response.state() != HttpResponseReader::Incomplete || enough) {
            done = true;
            loop.quit();
        }
    };
    // The limit counts the time without a word from the server: each piece of the reply starts
    // it again, however long the whole takes.
    const auto read = [&] {
        limit.start();
        response.add(socket->readAll());
        settle();
    };
    const auto closedByServer = [&] {
        closed = true;
        response.add(socket->readAll());
        response.close();
        settle();
    };
    QObject::connect(socket.get(), &QIODevice::readyRead, &loop, read);
    QObject::connect(socket.get(), &QAbstractSocket::disconnected, &loop, [&] {
        closedByServer();
        loop.quit();
    });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError e) {
                         // The server closing the connection is how a reply ends: what came is read.
                         if (e == QAbstractSocket::RemoteHostClosedError)
                             closedByServer();
                         else
                             failed = e;
                         loop.quit();
                     });
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    stop_ = [&] { loop.quit(); };
    // A certificate no authority of the system vouches for passes when it is the one the firm
    // named; nothing else is overlooked.
    QList<QSslError> certificateFaults;
    QByteArray serverFingerprint;
    if (secure) {
        QObject::connect(secure, &QSslSocket::sslErrors, &loop, [&](const QList<QSslError>& errors) {
            certificateFaults = errors;
            // The server's own certificate, never one of its chain.
            const QSslCertificate server = secure->peerCertificate();
            serverFingerprint = server.isNull() ? QByteArray() : server.digest(QCryptographicHash::Sha256);
            if (trusted && !serverFingerprint.isEmpty() &&
                trusted->fingerprints.contains(serverFingerprint) && onlyUnvouched(errors))
                secure->ignoreSslErrors();
        });
        QObject::connect(secure, &QSslSocket::encrypted, &loop, [&] {
            limit.start();
            secure->write(request);
        });
        secure->connectToHostEncrypted(address_.host, static_cast<quint16>(address_.port));
    } else {
        QObject::connect(socket.get(), &QAbstractSocket::connected, &loop, [&] {
            limit.start();
            socket->write(request);
        });
        socket->connectToHost(address_.host, static_cast<quint16>(address_.port));
    }
    limit.start(address_.timeoutSeconds * 1000);
    // The operator's input is handled meanwhile: "Interrompi" is the one button enabled.
    loop.exec();
    limit.stop();
    stop_ = nullptr;
    // The loop ends before the reply only when every loop of the program is told to end.
    const bool ending = !done && !closed && !failed && !timedOut && !tooLarge && !cancelled_;
    QObject::disconnect(socket.get(), nullptr, &loop, nullptr);
    socket->abort();

    const int status = response.status();
    for (const auto& [name, value] : response.headers())
        if (name == "set-cookie") cookies_->setCookiesFromUrl(QNetworkCookie::parseCookies(value), url);
    // A reply that began and then stopped, the connection left open: a cut as well.
    const QString silence = S(" e da %1 secondi non arriva altro").arg(address_.timeoutSeconds);
    const auto cutText = [&] {
        out.cut = true;
        if (response.announced() >= 0)
            return S("la risposta del server %1 si è interrotta dopo %2 byte dei %3 annunciati")
                       .arg(where)
                       .arg(response.bodyWire())
                       .arg(response.announced()) +
                   (timedOut ? silence : QString());
        if (timedOut)
            return S("la risposta del server %1 si è interrotta dopo %2 byte")
                       .arg(where)
                       .arg(response.bodyWire()) +
                   silence;
        return S("la connessione con il server %1 si è interrotta durante la risposta (dopo %2 byte)")
            .arg(where)
            .arg(response.bodyWire());
    };
    if (cancelled_) {
        out.failure = CancelledText();
    } else if (ending) {
        ending_ = true;
        out.failure = endingText();
    } else if (timedOut && response.received() == 0) {
        out.failure =
            S("il server %1 non ha risposto entro %2 secondi").arg(where).arg(address_.timeoutSeconds);
    } else if (tooLarge) {
        out.failure = S("la risposta del server %1 supera i %2 MB: scaricamento interrotto")
                          .arg(where)
                          .arg(MaxReplyBytes / (1024 * 1024));
    } else if (!response.unsupportedCoding().isEmpty()) {
        out.failure = S("il server %1 ha mandato la risposta con la codifica di trasferimento \"%2\", che il "
                        "programma non legge: risposta rifiutata")
                          .arg(where, ShownValue(QString::fromLatin1(response.unsupportedCoding())));
    } else if (response.state() == HttpResponseReader::Malformed) {
        out.failure = S("la risposta del server %1 non è una risposta HTTP valida").arg(where) +
                      (response.fault().isEmpty() ? QString() : S(": ") + response.fault());
    } else if (!response.headersDone() && response.received() == 0 && (closed || failed)) {
        switch (failed.value_or(QAbstractSocket::RemoteHostClosedError)) {
        case QAbstractSocket::ConnectionRefusedError:
            out.failure = S("il server %1 ha rifiutato la connessione").arg(where);
            break;
        case QAbstractSocket::HostNotFoundError:
            out.failure = S("server %1 non trovato").arg(address_.host);
            break;
        case QAbstractSocket::RemoteHostClosedError:
            out.failure = S("il server %1 ha chiuso la connessione senza rispondere").arg(where);
            break;
        case QAbstractSocket::SocketTimeoutError:
            out.failure = S("il server %1 non ha risposto in tempo").arg(where);
            break;
        case QAbstractSocket::SslHandshakeFailedError:
            out.failure = S("collegamento https con %1 non riuscito: ").arg(where) +
                          certificateRefusal(certificateFaults, serverFingerprint,
                                             trusted && !trusted->fingerprints.isEmpty());
            break;
        default:
            out.failure = S("errore di rete nel contattare %1 (codice %2)").arg(where).arg(int(*failed));
            break;
        }
    } else if (!response.headersDone()) {
        out.cut = true;
        out.failure = timedOut ? S("la risposta del server %1 si è interrotta prima della fine delle "
                                   "intestazioni (dopo %2 byte)")
                                         .arg(where)
                                         .arg(response.received()) +
                                     silence
                               : S("la connessione con il server %1 si è interrotta prima della risposta "
                                   "completa (dopo %2 byte)")
                                     .arg(where)
                                     .arg(response.received());
    } else if (status == 401) {
        loginRefused_ = !address_.user.isEmpty();
        out.failure = S("il server %1 ha rifiutato utente e password (errore HTTP 401)").arg(where);
    } else if (status >= 400) {
        out.failure = S("il server %1 ha risposto con l'errore HTTP %2").arg(where).arg(status);
    } else if (status >= 300) {
        out.failure = S("il server %1 rimanda (HTTP %2) a %3: i rinvii non sono seguiti, correggere "
                        "\"Server dei dati web\"")
                          .arg(where)
                          .arg(status)
                          .arg(ShownValue(QString::fromUtf8(response.header("location"))));
    } else if (status < 200) {
        out.failure = S("il server %1 ha dato una risposta HTTP %2 inattesa").arg(where).arg(status);
    } else if (response.state() != HttpResponseReader::Complete) {
        // The answer had begun: whatever broke it, the reply is not whole.
        out.failure = cutText();
    } else {
        const QByteArray coding = response.header("content-encoding").trimmed();
        const QByteArray content = response.body();
        if (const UnpackedBody unpacked = UnpackBody(content, coding); unpacked.unknown) {
            out.failure =
                S("il server %1 ha mandato la risposta compressa (%2), in una forma che il programma "
                  "non legge")
                    .arg(where, ShownValue(QString::fromLatin1(coding)));
        } else if (unpacked.tooLarge) {
            out.failure = S("la risposta del server %1 supera i %2 MB: scaricamento interrotto")
                              .arg(where)
                              .arg(MaxReplyBytes / (1024 * 1024));
        } else if (unpacked.trailing > 0) {
            out.failure = S("la risposta compressa (%1) del server %2 ha %3 byte dopo la fine del contenuto "
                            "compresso: risposta rifiutata")
                              .arg(QString::fromLatin1(coding.toLower()), where)
                              .arg(unpacked.trailing);
        } else if (!unpacked.whole) {
            out.cut = true;
            out.failure = S("la risposta compressa (%1) del server %2 si è interrotta o è danneggiata: "
                            "arrivati %3 byte che non ne finiscono il contenuto")
                              .arg(QString::fromLatin1(coding.toLower()), where)
                              .arg(content.size());
        } else {
            out.ok = true;
            out.text = DecodeReply(unpacked.bytes, QString::fromLatin1(response.header("content-type")));
            // Chunks end with a chunk of their own; a reply with neither them nor a length ends
            // where the connection closed, compressed or not: a server that compresses each write
            // as a gzip member of its own and dies between two writes leaves a body whose every
            // member is whole, its first alone as much as all of them.
            out.unframed = response.announced() < 0 && !response.chunked();
        }
    }
    return out;
}

WebDataClient::Answer WebDataClient::postConfirmed(const QByteArray& body) {
    // Text alone cannot tell a reply cut right after a row's last field from a whole one: two
    // replies alike, out of three at most, are taken as the whole (a cut falls where the
    // transfer breaks, seldom twice at one byte).
    QStringList seen;
    for (int asked = 0; asked < 3; ++asked) {
        Answer a = post(body);
        if (!a.ok || !a.unframed || seen.contains(a.text)) return a;
        seen << a.text;
    }
    Answer out;
    out.cut = true;
    out.failure =
        S("il server %1 risponde senza indicare la lunghezza e tre richieste uguali hanno avuto tre "
          "risposte diverse: nessuna si può prendere per intera")
            .arg(address_.host + QLatin1Char(':') + QString::number(address_.port));
    return out;
}

CountReply WebDataClient::RequestRowCount(const QString& tableName, int mode) {
    const Answer a = postConfirmed(FormBody({{QStringLiteral("act"), QStringLiteral("count")},
                                             {QStringLiteral("tabname"), tableName},
                                             {QStringLiteral("mode"), QString::number(mode)}}));
    CountReply out;
    out.context =
        tableName + QStringLiteral(" (") + (a.ok ? ShownValue(a.text) : QString()) + QLatin1Char(')');
    out.failure = a.failure;
    if (!a.ok) return out;
    if (const auto n = ParseRowCount(a.text)) {
        if (*n > MaxRowCount) {
            out.failure = S("il server annuncia %1 righe, oltre le %2 che una tabella può avere")
                              .arg(*n)
                              .arg(MaxRowCount);
            return out;
        }
        out.ok = true;
        out.count = static_cast<int>(*n);
    }
    return out;
}

PageReply WebDataClient::RequestPage(const QString& tableName, int mode, const QString& idFrom) {
    const Answer a = postConfirmed(FormBody({{QStringLiteral("act"), QStringLiteral("SELECT")},
                                             {QStringLiteral("tabname"), tableName},
                                             {QStringLiteral("mode"), QString::number(mode)},
                                             {QStringLiteral("idFrom"), idFrom}}));
    return {a.ok, a.text, a.failure, a.cut};
}

} // namespace quarvo::webimport
