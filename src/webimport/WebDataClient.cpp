#include "webimport/WebDataClient.h"

#include "app/util/Settings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace quarvo::webimport {

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// The service writes UTF-8; an older one Windows-1252, read here as Latin-1 rather than lost.
QString decodeReply(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) return QString::fromLatin1(bytes);
    return text;
}

} // namespace

WebServiceAddress WebServiceFromSettings() {
    WebServiceAddress a;
    a.host = Settings().WebHost.trimmed();
    a.port = Settings().WebPort;
    a.user = Settings().WebUser.trimmed();
    a.timeoutSeconds = Settings().WebTimeout;
    return a;
}

std::optional<int> ParseRowCount(const QString& reply) {
    const qsizetype eq = reply.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    if (reply.left(eq).toUpper() != QLatin1String("OK")) return std::nullopt;
    const QString number = reply.mid(eq + 1).trimmed();
    if (number.isEmpty()) return std::nullopt;
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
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
    // jar keeps what the service sets for as long as this client lives.
    net_->setProxy(QNetworkProxy::NoProxy);
    net_->setCookieJar(new QNetworkCookieJar(net_.get()));
}

WebDataClient::~WebDataClient() = default;

WebDataClient::Answer WebDataClient::post(const QByteArray& body) {
    Answer out;
    if (address_.host.isEmpty()) {
        out.failure = S("indirizzo del server dei dati web non impostato (\"Server dei dati web\" in "
                        "\"Sistema\" > \"Impostazioni\")");
        return out;
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address_.host);
    if (address_.port != 80) url.setPort(address_.port);
    url.setPath(QStringLiteral("/__sysAct.aspx"));
    if (!url.isValid()) {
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
    if (!address_.user.isEmpty())
        request.setRawHeader("Authorization",
                             "Basic " +
                                 (address_.user + QLatin1Char(':') + address_.password).toUtf8().toBase64());

    QNetworkReply* reply = net_->post(request, body);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    limit.start(address_.timeoutSeconds * 1000);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    limit.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto error = reply->error();
    const QString where = address_.host + QLatin1Char(':') + QString::number(address_.port);
    if (timedOut) {
        out.failure =
            S("il server %1 non ha risposto entro %2 secondi").arg(where).arg(address_.timeoutSeconds);
    } else if (status >= 400) {
        out.failure = S("il server %1 ha risposto con l'errore HTTP %2").arg(where).arg(status);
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
        default:
            out.failure = S("errore di rete nel contattare %1 (codice %2)").arg(where).arg(int(error));
            break;
        }
    } else {
        out.ok = true;
        out.text = decodeReply(reply->readAll());
    }
    delete reply;
    return out;
}

CountReply WebDataClient::RequestRowCount(const QString& tableName, int mode) {
    const Answer a = post(FormBody({{QStringLiteral("act"), QStringLiteral("count")},
                                    {QStringLiteral("tabname"), tableName},
                                    {QStringLiteral("mode"), QString::number(mode)}}));
    CountReply out;
    out.context = tableName + QStringLiteral(" (") + (a.ok ? a.text : QString()) + QLatin1Char(')');
    out.failure = a.failure;
    if (!a.ok) return out;
    if (const auto n = ParseRowCount(a.text)) {
        out.ok = true;
        out.count = *n;
    }
    return out;
}

PageReply WebDataClient::RequestPage(const QString& tableName, int mode, const QString& idFrom) {
    const Answer a = post(FormBody({{QStringLiteral("act"), QStringLiteral("SELECT")},
                                    {QStringLiteral("tabname"), tableName},
                                    {QStringLiteral("mode"), QString::number(mode)},
                                    {QStringLiteral("idFrom"), idFrom}}));
    return {a.ok, a.text, a.failure};
}

} // namespace quarvo::webimport
