#include "support/TestHttpServer.h"

#include "support/TestTls.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace quarvo::test {

QList<QPair<QString, QString>> HttpRequest::fields() const {
    QList<QPair<QString, QString>> out;
    for (const QByteArray& part : body.split('&')) {
        const qsizetype eq = part.indexOf('=');
        if (eq < 0) continue;
        QByteArray value = part.mid(eq + 1);
        value.replace('+', ' ');
        out.append({QString::fromUtf8(part.left(eq)), QUrl::fromPercentEncoding(value)});
    }
    return out;
}

QString HttpRequest::field(const QString& name) const {
    for (const auto& [n, v] : fields())
        if (n == name) return v;
    return {};
}

TestHttpServer::TestHttpServer(Handler handler, bool tls) : handler_(std::move(handler)) {
    if (tls) {
        auto* secure = new QSslServer(this);
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate(QByteArray(TestTlsCertificatePem()), QSsl::Pem));
        c.setPrivateKey(QSslKey(QByteArray(TestTlsKeyPem()), QSsl::Rsa, QSsl::Pem));
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        secure->setSslConfiguration(c);
        server_ = secure;
    } else {
        server_ = new QTcpServer(this);
    }
    server_->listen(QHostAddress::LocalHost, 0);
    // A TLS connection is pending once its handshake is over.
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::accept);
}

quint16 TestHttpServer::port() const {
    return server_->serverPort();
}

TestHttpServer::~TestHttpServer() = default;

void TestHttpServer::accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            HttpRequest r;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            r.version = first.value(2);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    r.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                     lines[i].mid(colon + 1).trimmed());
            }
            const int length = r.headers.value("content-length").toInt();
            if (buffer->size() < end + 4 + length) return;
            r.body = buffer->mid(end + 4, length);
            buffer->clear();
            requests_.push_back(r);
            const HttpResponse response = handler_ ? handler_(r) : HttpResponse{};
            if (!response.answer) return;
            QByteArray out = (response.chunked ? "HTTP/1.1 " : "HTTP/1.0 ") +
                             QByteArray::number(response.status) + " " +
                             (response.status < 400 ? "OK" : "Error") + "\r\n";
            bool typed = false;
            for (const auto& [name, value] : response.headers) {
                out += name + ": " + value + "\r\n";
                typed = typed || name.toLower() == "content-type";
            }
            if (!typed) out += "Content-Type: text/html\r\n";
            QByteArray body = response.body;
            if (response.chunked) {
                out += "Transfer-Encoding: chunked\r\n";
                body = QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n";
            } else if (response.lengthHeader) {
                out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
            }
            out += "Connection: close\r\n\r\n";
            if (response.cutAt >= 0) body = body.left(response.cutAt);
            out += body;
            socket->write(out);
            socket->disconnectFromHost();
        });
    }
}

TestWebService::TestWebService(bool tls) : http({}, tls) {
    http.setHandler([this](const HttpRequest& r) { return answer(r); });
}

void TestWebService::setRows(const QString& table, const QStringList& rows) {
    QMap<int, QString>& m = rows_[table];
    m.clear();
    for (const QString& row : rows) {
        // A row without a numeric ID (a broken one a test serves) comes after the others.
        bool ok = false;
        int id = row.section(QLatin1Char('|'), 0, 0).toInt(&ok);
        if (!ok) id = m.isEmpty() ? 1 : m.lastKey() + 1;
        m.insert(id, row);
    }
}

void TestWebService::replyOnce(const QString& table, const QString& act, HttpResponse response) {
    once_.insert(table + QLatin1Char(' ') + act.toLower(), std::move(response));
}

QStringList TestWebService::calls() const {
    QStringList out;
    for (const HttpRequest& r : http.requests()) {
        QStringList parts;
        for (const auto& [name, value] : r.fields())
            parts << value;
        out << parts.join(QLatin1Char(' '));
    }
    return out;
}

void TestWebService::requireLogin(const QString& user, const QString& password) {
    login_ = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

HttpResponse TestWebService::answer(const HttpRequest& r) {
    if (!login_.isEmpty() && r.headers.value("authorization") != login_)
        return HttpResponse{401, "accesso negato", {}, true};
    const QString table = r.field(QStringLiteral("tabname"));
    const QString act = r.field(QStringLiteral("act")).toLower();
    if (auto it = once_.find(table + QLatin1Char(' ') + act); it != once_.end()) {
        HttpResponse out = *it;
        once_.erase(it);
        return out;
    }
    const QMap<int, QString> rows = rows_.value(table);
    HttpResponse out;
    out.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("ASP.NET_SessionId=prova123; path=/")));
    if (act == QLatin1String("count")) {
        out.body = "OK=" + QByteArray::number(rows.size());
        return out;
    }
    const int after = r.field(QStringLiteral("idFrom")).toInt();
    QStringList page;
    for (auto it = repeatIdFrom_ ? rows.lowerBound(after) : rows.upperBound(after);
         it != rows.end() && page.size() < 20; ++it)
        page << *it;
    out.body = page.join(QStringLiteral("##")).toUtf8();
    return out;
}

QString WebRow(int id, int fieldCount, const QStringList& fields, const QString& last) {
    QStringList all{QString::number(id)};
    all << fields;
    while (all.size() < fieldCount - 1)
        all << QString();
    if (all.size() < fieldCount) all << last;
    return all.join(QLatin1Char('|'));
}

} // namespace quarvo::test
