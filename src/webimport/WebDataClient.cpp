#include "webimport/WebDataClient.h"

#include "app/util/CertificateFingerprint.h"
#include "app/util/Literal.h"
#include "app/util/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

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
    if (!charset.isEmpty() && !westernEuropean.contains(charset)) {
        QStringDecoder declared(charset.toLatin1().constData());
        if (declared.isValid()) return declared(bytes);
    }
    if (charset.isEmpty()) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8(bytes);
        if (!utf8.hasError()) return text;
    }
    return fromWindows1252(bytes);
}

QString ShownValue(const QString& text) {
    constexpr int Shown = 40;
    if (text.size() <= Shown) return text;
    return text.left(Shown) + S("... (%1 caratteri)").arg(text.size());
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
    : address_(std::move(address)), net_(std::make_unique<QNetworkAccessManager>()) {
    // No proxy, no cache: the service is asked directly each time. The manager's own cookie
    // jar keeps what the service sets for as long as this client lives. A redirect is not
    // followed: it would take the request, and a login with it, to wherever the reply says.
    net_->setProxy(QNetworkProxy::NoProxy);
    net_->setCookieJar(new QNetworkCookieJar(net_.get()));
    net_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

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
    if (current_) current_->abort();
}

WebDataClient::Answer WebDataClient::post(const QByteArray& body) {
    Answer out;
    loginRefused_ = false;
    if (cancelled_) {
        out.failure = CancelledText();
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
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QByteArray("Mozilla/5.0 (Windows; U; Windows NT 6.0; it;rv:1.8.1.12)"));
    // One connection per request, as an HTTP/1.0 client opens them.
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!address_.user.isEmpty())
        request.setRawHeader("Authorization",
                             "Basic " +
                                 (address_.user + QLatin1Char(':') + address_.password).toUtf8().toBase64());

    QNetworkReply* reply = net_->post(request, body);
    current_ = reply;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // A reply beyond any page the service can mean is not read to its end.
    qint64 received = 0;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 got, qint64 total) {
        received = got;
        if (!tooLarge && (got > MaxReplyBytes || total > MaxReplyBytes)) {
            tooLarge = true;
            reply->abort();
        }
    });
    // A certificate no authority of the system vouches for passes when it is the one the firm
    // named; nothing else is overlooked.
    QList<QSslError> certificateFaults;
    QByteArray serverFingerprint;
    QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>& errors) {
        certificateFaults = errors;
        // The server's own certificate, never one of its chain.
        const QSslCertificate server = reply->sslConfiguration().peerCertificate();
        serverFingerprint = server.isNull() ? QByteArray() : server.digest(QCryptographicHash::Sha256);
        if (trusted && !serverFingerprint.isEmpty() && trusted->fingerprints.contains(serverFingerprint) &&
            onlyUnvouched(errors))
            reply->ignoreSslErrors();
    });
    limit.start(address_.timeoutSeconds * 1000);
    // The operator's input is handled meanwhile: "Interrompi" is the one button enabled.
    if (!reply->isFinished()) loop.exec();
    limit.stop();
    current_ = nullptr;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto error = reply->error();
    const QString where = address_.host + QLatin1Char(':') + QString::number(address_.port);
    // The length the server announced, when it did: a body shorter than it was cut in transit.
    bool lengthKnown = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&lengthKnown);
    const auto cutText = [&](qint64 received) {
        out.cut = true;
        return lengthKnown ? S("la risposta del server %1 si è interrotta dopo %2 byte dei %3 annunciati")
                                 .arg(where)
                                 .arg(received)
                                 .arg(announced)
                           : S("la connessione con il server %1 si è interrotta durante la risposta (dopo %2 "
                               "byte)")
                                 .arg(where)
                                 .arg(received);
    };
    if (cancelled_) {
        out.failure = CancelledText();
    } else if (timedOut) {
        out.failure =
            S("il server %1 non ha risposto entro %2 secondi").arg(where).arg(address_.timeoutSeconds);
    } else if (tooLarge) {
        out.failure = S("la risposta del server %1 supera i %2 MB: scaricamento interrotto")
                          .arg(where)
                          .arg(MaxReplyBytes / (1024 * 1024));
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
                          .arg(ShownValue(QString::fromUtf8(reply->rawHeader("Location"))));
    } else if (error != QNetworkReply::NoError && status >= 200 && status < 300 &&
               error != QNetworkReply::SslHandshakeFailedError) {
        // The answer had begun: whatever broke it, the reply is not whole.
        out.failure = cutText(std::max(received, reply->bytesAvailable()));
    } else if (error != QNetworkReply::NoError) {
        switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            out.failure = S("il server %1 ha rifiutato la connessione").arg(where);
            break;
        case QNetworkReply::HostNotFoundError:
            out.failure = S("server %1 non trovato").arg(address_.host);
            break;
        case QNetworkReply::RemoteHostClosedError:
            out.failure = S("il server %1 ha chiuso la connessione senza rispondere").arg(where);
            break;
        case QNetworkReply::TimeoutError:
            out.failure = S("il server %1 non ha risposto in tempo").arg(where);
            break;
        case QNetworkReply::SslHandshakeFailedError:
            out.failure = S("collegamento https con %1 non riuscito: ").arg(where) +
                          certificateRefusal(certificateFaults, serverFingerprint,
                                             trusted && !trusted->fingerprints.isEmpty());
            break;
        default:
            out.failure = S("errore di rete nel contattare %1 (codice %2)").arg(where).arg(int(error));
            break;
        }
    } else {
        const QByteArray bytes = reply->readAll();
        if (lengthKnown && bytes.size() < announced) {
            out.failure = cutText(bytes.size());
        } else {
            out.ok = true;
            out.text = DecodeReply(bytes, reply->header(QNetworkRequest::ContentTypeHeader).toString());
        }
    }
    delete reply;
    return out;
}

CountReply WebDataClient::RequestRowCount(const QString& tableName, int mode) {
    const Answer a = post(FormBody({{QStringLiteral("act"), QStringLiteral("count")},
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
    const Answer a = post(FormBody({{QStringLiteral("act"), QStringLiteral("SELECT")},
                                    {QStringLiteral("tabname"), tableName},
                                    {QStringLiteral("mode"), QString::number(mode)},
                                    {QStringLiteral("idFrom"), idFrom}}));
    return {a.ok, a.text, a.failure, a.cut};
}

} // namespace quarvo::webimport
