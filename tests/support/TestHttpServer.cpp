/*
 * Plays the server side of HTTP for the tests, including replies that are compressed, chunked, cut
 * short or slow. The server gathers a socket's bytes until a request is whole, records it, asks
 * the handler for an HttpResponse, and has FramedBody turn that into the bytes after the headers,
 * written at once or piece by piece on a timer. The web service installs its own answer() as that
 * handler and serves stored rows or replies queued by the test. All of it runs on the event loop
 * of one thread, so that loop must be turning for a reply to leave.
 */
#include "support/TestHttpServer.h"

#include "support/TestTls.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace quarvo::test {

namespace {

// The body gzip-compressed; with flushAt >= 0 the stream is flushed after that many bytes, as a
// server flushes what a script has written so far, and `flushed` is where those bytes end in it.
QByteArray gzipped(const QByteArray& plain, qsizetype flushAt, qsizetype& flushed) {
    z_stream z{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out;
    const auto feed = [&](qsizetype from, qsizetype size, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData() + from));
        z.avail_in = static_cast<uInt>(size);
        char buffer[4096];
        // A buffer filled to the brim may mean more output is waiting, so deflate is called again
        // until it leaves room.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    };
    // With flushAt 10 and a body of 30 bytes, 10 are fed and flushed, `flushed` takes the size of
    // the output so far, and the other 20 finish the stream. The sync flush lets a reader unpack
    // those 10 from that output alone. A negative flushAt leaves `flushed` untouched.
    const qsizetype first = flushAt >= 0 ? std::min(flushAt, plain.size()) : 0;
    if (flushAt >= 0) {
        feed(0, first, Z_SYNC_FLUSH);
        flushed = out.size();
    }
    feed(first, plain.size() - first, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// The payload in chunks; `wireCut` is where the bytes carrying the first `cut` bytes of the
// payload end (before the next chunk's header, or inside a chunk's data).
QByteArray inChunks(const QByteArray& payload, qsizetype cut, qsizetype& wireCut) {
    // A full chunk takes 54 bytes on the wire: "30" and CRLF, 48 of data, CRLF. For a payload of
    // 100, a cut at 48 gives 54, just before the second header; a cut at 50 gives 54 + 4 + 2 = 60,
    // inside its data. A negative cut leaves `wireCut` as it was.
    constexpr qsizetype Size = 48;
    QByteArray out;
    for (qsizetype at = 0; at < payload.size(); at += Size) {
        const QByteArray piece = payload.mid(at, Size);
        if (cut == at) wireCut = out.size();
        out += QByteArray::number(piece.size(), 16) + "\r\n";
        if (cut > at && cut < at + piece.size()) wireCut = out.size() + (cut - at);
        out += piece + "\r\n";
    }
    // A cut at or past the end of the payload still leaves out the closing zero chunk, so the
    // reader can tell that the body is unfinished.
    if (cut >= payload.size()) wireCut = out.size();
    return out + "0\r\n\r\n";
}

} // namespace

// The order matters: compress, append the extra bytes, announce the length, then cut. The headers
// thus describe the whole body even when less of it is sent.
QByteArray FramedBody(const HttpResponse& r, QList<QPair<QByteArray, QByteArray>>& headers,
                      QList<qsizetype>* memberStarts) {
    QByteArray payload = r.body;
    qsizetype cut = r.cutAt;
    QList<qsizetype> starts; // where each member after the first begins in the payload
    if (r.gzip || r.gzipTransfer) {
        qsizetype flushed = -1;
        if (r.gzipMembersAt.isEmpty()) {
            payload = gzipped(r.body, cut, flushed);
        } else {
            // Each piece a member of its own, with its own header and check sum; a cut sends the
            // members that end at or before it.
            payload.clear();
            qsizetype from = 0;
            // The end of the body closes the last piece: offsets 10 and 25 in 40 bytes give
            // members 0-10, 10-25 and 25-40. With a cut at 30 the first two are sent. The offsets
            // must be in rising order.
            for (const qsizetype at : r.gzipMembersAt + QList<qsizetype>{r.body.size()}) {
                qsizetype unused = -1;
                if (!payload.isEmpty()) starts << payload.size();
                payload += gzipped(r.body.mid(from, at - from), -1, unused);
                if (cut >= 0 && at <= cut) flushed = payload.size();
                from = at;
            }
            // The cut falls before the first member ends, so nothing of the body is sent.
            if (cut >= 0 && flushed < 0) flushed = 0;
        }
        if (cut >= 0) {
            // From here on the cut counts compressed bytes, no longer bytes of the body.
            cut = flushed;
            starts.removeIf([cut](qsizetype start) { return start >= cut; });
        }
        if (r.gzip) {
            headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
            headers.append(qMakePair(QByteArray("Vary"), QByteArray("Accept-Encoding")));
        }
    }
    payload += r.afterBody;
    if (r.gzipTransfer)
        headers.append(qMakePair(QByteArray("Transfer-Encoding"),
                                 QByteArray(r.framing == Framing::Chunked ? "gzip, chunked" : "gzip")));
    switch (r.framing) {
    case Framing::Length:
        // HTTP does not let Content-Length stand beside Transfer-Encoding, so here the closing of
        // the connection ends the body.
        if (!r.gzipTransfer)
            headers.append(qMakePair(QByteArray("Content-Length"), QByteArray::number(payload.size())));
        break;
    case Framing::Chunked: {
        if (!r.gzipTransfer)
            headers.append(qMakePair(QByteArray("Transfer-Encoding"), QByteArray("chunked")));
        if (memberStarts) {
            // The starts are offsets in the payload; chunk headers shift them. Passing each one as
            // a cut makes inChunks work out its place on the wire, and the bytes it returns are
            // not needed.
            for (const qsizetype start : starts) {
                qsizetype wireStart = -1;
                inChunks(payload, start, wireStart);
                *memberStarts << wireStart;
            }
        }
        qsizetype wireCut = -1;
        const QByteArray wire = inChunks(payload, cut, wireCut);
        return cut >= 0 ? wire.left(wireCut) : wire;
    }
    case Framing::Close:
        break;
    }
    if (memberStarts) *memberStarts << starts;
    return cut >= 0 ? payload.left(cut) : payload;
}

QList<QPair<QString, QString>> HttpRequest::fields() const {
    QList<QPair<QString, QString>> out;
    for (const QByteArray& part : body.split('&')) {
        const qsizetype eq = part.indexOf('=');
        if (eq < 0) continue;
        QByteArray value = part.mid(eq + 1);
        // Before the percent decoding, so that an encoded plus survives: "a%2Bb+c" becomes "a+b
        // c".
        value.replace('+', ' ');
        out.append({QString::fromUtf8(part.left(eq)), QUrl::fromPercentEncoding(value)});
    }
    return out;
}

// The first field of that name wins. A missing one gives a null string, which answer() reads as
// idFrom 0.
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
    // Port 0 lets the system pick a free one, which port() then tells.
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
        // One buffer per connection, kept alive by the lambda: a request may arrive over several
        // readyRead signals, and each adds to it until headers and body are complete.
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
            // The 4 is the blank line's CRLFCRLF: with `end` at 120 and a length of 30, the
            // request is whole at 154 bytes. Without a Content-Length the length is 0.
            if (buffer->size() < end + 4 + length) return;
            r.body = buffer->mid(end + 4, length);
            buffer->clear();
            // Recorded before the handler runs, so the handler finds the current request in
            // requests() too, and one left without an answer is still counted.
            requests_.push_back(r);
            const HttpResponse response = handler_ ? handler_(r) : HttpResponse{};
            if (!response.answer) return;
            QList<QPair<QByteArray, QByteArray>> headers = response.headers;
            QList<qsizetype> memberStarts;
            const QByteArray body = FramedBody(response, headers, &memberStarts);
            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " " +
                             (response.status < 400 ? "OK" : "Error") + "\r\n";
            bool typed = false;
            for (const auto& [name, value] : headers) {
                out += name + ": " + value + "\r\n";
                typed = typed || name.toLower() == "content-type";
            }
            if (!typed) out += "Content-Type: text/html\r\n";
            out += response.rawHeaders;
            out += "Connection: close\r\n\r\n";
            const qsizetype headEnd = out.size();
            out += body;
            const bool perMember = response.memberPerWrite && !memberStarts.isEmpty();
            if (response.steps <= 1 && !perMember) {
                socket->write(out);
                // Qt closes the socket after the bytes still waiting have been written.
                if (!response.keepOpen) socket->disconnectFromHost();
                return;
            }
            // Where each write ends: in steps of one size, or where each member ends.
            auto ends = std::make_shared<QList<qsizetype>>();
            if (perMember) {
                // Member starts count from the beginning of the body, hence headEnd: a head of 200
                // bytes, starts at 60 and 130 and a body of 190 give writes ending at 260, 330 and
                // 390.
                for (const qsizetype start : memberStarts)
                    *ends << headEnd + start;
                *ends << out.size();
            } else {
                // Rounded up, so there are at most `steps` writes: 1000 bytes in 3 steps make
                // pieces of 334, ending at 334, 668 and 1000.
                const qsizetype piece = (out.size() + response.steps - 1) / response.steps;
                for (qsizetype end = piece; end < out.size() + piece; end += piece)
                    *ends << std::min(end, out.size());
            }
            // In pieces on a timer of the socket's: the event loop the client waits in sends them.
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            connect(timer, &QTimer::timeout, socket,
                    [socket, timer, out, ends, sent, open = response.keepOpen] {
                        const qsizetype end = ends->takeFirst();
                        socket->write(out.mid(*sent, end - *sent));
                        *sent = end;
                        if (!ends->isEmpty()) return;
                        // Stopped with the last piece, as another tick would take from an empty
                        // list.
                        timer->stop();
                        if (!open) socket->disconnectFromHost();
                    });
            // The first piece, headers included, also waits one interval.
            timer->start(response.stepMs);
        });
    }
}

TestWebService::TestWebService(bool tls) : http({}, tls) {
    http.setHandler([this](const HttpRequest& r) { return answer(r); });
}

// The map keeps rows in ID order, whatever order they are given in; of two rows with the same ID
// the later one stays.
void TestWebService::setRows(const QString& table, const QStringList& rows) {
    QMap<int, QString>& m = rows_[table];
    m.clear();
    for (const QString& row : rows) {
        // A row without a numeric ID (a broken one a test serves) comes after the others.
        bool ok = false;
        int id = row.section(QLatin1Char('|'), 0, 0).toInt(&ok);
        // Looks at the rows placed so far: after 3 and 7 a broken row gets key 8, and a later row
        // with ID 8 would replace it.
        if (!ok) id = m.isEmpty() ? 1 : m.lastKey() + 1;
        m.insert(id, row);
    }
}

void TestWebService::replyOnce(const QString& table, const QString& act, HttpResponse response) {
    // The same key as answer() builds: the action in lower case, the table name exactly as the
    // client sends it.
    once_[table + QLatin1Char(' ') + act.toLower()].append(std::move(response));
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
    // Kept as the complete header value, so answer() just compares the two.
    login_ = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

QByteArray TestWebService::body(const QString& table, const QString& act, int idFrom) const {
    const QMap<int, QString> rows = rows_.value(table);
    if (act.toLower() == QLatin1String("count")) return "OK=" + QByteArray::number(rows.size());
    QStringList page;
    // With IDs 1 to 50 and idFrom 20 the page holds 21 to 40, or 20 to 39 when the first row is
    // repeated. An unknown table gives an empty page.
    for (auto it = repeatIdFrom_ ? rows.lowerBound(idFrom) : rows.upperBound(idFrom);
         it != rows.end() && page.size() < 20; ++it)
        page << *it;
    return page.join(QStringLiteral("##")).toUtf8();
}

HttpResponse TestWebService::answer(const HttpRequest& r) {
    // Checked before the queued replies, so a refused request does not use one up.
    if (!login_.isEmpty() && r.headers.value("authorization") != login_)
        return HttpResponse{401, "accesso negato", {}, true};
    const QString table = r.field(QStringLiteral("tabname"));
    const QString act = r.field(QStringLiteral("act")).toLower();
    if (auto it = once_.find(table + QLatin1Char(' ') + act); it != once_.end() && !it->isEmpty()) {
        HttpResponse out = it->takeFirst();
        if (it->isEmpty()) once_.erase(it);
        return out;
    }
    HttpResponse out;
    out.framing = framing_;
    out.gzip = gzip_;
    out.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("ASP.NET_SessionId=prova123; path=/")));
    out.body = body(table, act, r.field(QStringLiteral("idFrom")).toInt());
    return out;
}

// WebRow(5, 4, {"a"}, "z") gives "5|a||z"; without `last` it ends in a bar. Fields beyond
// fieldCount are not cut off, and `last` is then left out.
QString WebRow(int id, int fieldCount, const QStringList& fields, const QString& last) {
    QStringList all{QString::number(id)};
    all << fields;
    while (all.size() < fieldCount - 1)
        all << QString();
    if (all.size() < fieldCount) all << last;
    return all.join(QLatin1Char('|'));
}

} // namespace quarvo::test
