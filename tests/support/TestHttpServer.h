#pragma once

// A small HTTP server inside the test process, on a free local port, that records every request
// it gets and answers each through the test's handler, over plain HTTP or over TLS with the test
// certificate (TestTls.h). It runs on the thread's event loop, so it answers while the code
// under test waits for its reply. Its second half is the web shop's data
// service as the web import knows it: row counts and pages of twenty rows after an ID.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QTcpServer;

namespace quarvo::test {

struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QByteArray version;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    // The form fields of the body, decoded, in their order.
    QList<QPair<QString, QString>> fields() const;
    QString field(const QString& name) const;
};

// How the end of a reply's body is told, as servers frame it. Replies are HTTP/1.1 and close the
// connection after them, as a server does for a request that asks so.
enum class Framing {
    Length,  // "Content-Length"
    Chunked, // "Transfer-Encoding: chunked", in chunks of a few dozen bytes as a script flushes
    Close,   // neither: the end of the body is the closing of the connection
};

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // a Content-Type here replaces "text/html"
    bool answer = true;                           // false: the request is left without an answer
    Framing framing = Framing::Length;
    // The body sent gzip-compressed ("Content-Encoding: gzip") whatever the request accepts; with
    // a Content-Length, as mod_deflate sends a reply it compressed whole.
    bool gzip = false;
    // >= 0: the connection closes once the bytes that carry this many bytes of the body are sent
    // (compressed and in chunks when the reply is), the headers announcing the whole: a reply
    // cut in transit. With gzipMembersAt the cut falls between members: the members that end at
    // or before it are sent whole, nothing of the next.
    qsizetype cutAt = -1;
    // With gzip: the offsets of the body where a further gzip member starts, as a server that
    // compresses each piece it sends makes one body of several members.
    QList<qsizetype> gzipMembersAt{};
    // With gzipMembersAt: each member is written on its own, stepMs after the one before, as
    // such a server sends them (the headers go with the first).
    bool memberPerWrite = false;
    // Bytes sent after the body (after its compressed stream), inside its framing.
    QByteArray afterBody{};
    // The body compressed as a transfer coding: "Transfer-Encoding: gzip, chunked" in chunks,
    // "Transfer-Encoding: gzip" to the closing of the connection otherwise.
    bool gzipTransfer = false;
    // Header lines sent as they are, each ending in CRLF (a header garbled on its way).
    QByteArray rawHeaders{};
    // The reply's bytes sent in this many pieces, one every stepMs milliseconds, as a server
    // sends what a slow query yields.
    int steps = 1;
    int stepMs = 0;
    // The connection is left open after the reply: a reply cut that the server never closes.
    bool keepOpen = false;
};

// The bytes that follow the headers of a response, as framed and cut (the headers it needs
// added to `headers`); with `memberStarts`, where in them each gzip member after the first
// begins (those sent).
QByteArray FramedBody(const HttpResponse& response, QList<QPair<QByteArray, QByteArray>>& headers,
                      QList<qsizetype>* memberStarts = nullptr);

class TestHttpServer : public QObject {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    explicit TestHttpServer(Handler handler = {}, bool tls = false);
    ~TestHttpServer() override;

    quint16 port() const;
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const std::vector<HttpRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

private:
    void accept();
    QTcpServer* server_;
    Handler handler_;
    std::vector<HttpRequest> requests_;
};

// The web shop's data service: rows per table (the text of each row, its fields joined by "|",
// the first one its ID), answered as the service does: "OK=<count>" to a count request, the
// rows after idFrom in ID order, twenty at most, separated by "##" (none after the last), to a
// page request.
class TestWebService {
public:
    explicit TestWebService(bool tls = false);
    quint16 port() const { return http.port(); }
    // Replaces the rows of a table ("um_utenti").
    void setRows(const QString& table, const QStringList& rows);
    // The reply to the next count or page request of `table` (once), whatever the rows; several
    // go to the next requests in turn.
    void replyOnce(const QString& table, const QString& act, HttpResponse response);
    // The replies given with replyOnce not asked for, dropped: a test's cases stay apart
    // whatever the client asks.
    void dropReplies() { once_.clear(); }
    // How the service's own replies are framed (by their length unless told).
    void setFraming(Framing framing, bool gzip = false) {
        framing_ = framing;
        gzip_ = gzip;
    }
    // The service's own reply to a count or page request, as it would answer it now.
    QByteArray body(const QString& table, const QString& act, int idFrom = 0) const;
    // The requests made so far as "act tabname mode idFrom".
    QStringList calls() const;
    // Every request without this user and password (HTTP Basic) gets HTTP 401.
    void requireLogin(const QString& user, const QString& password);
    // Pages start with the row of idFrom itself, as a service that reads idFrom as "from" does:
    // twenty rows each, the first the last row of the page before.
    void repeatIdFrom(bool on) { repeatIdFrom_ = on; }

    TestHttpServer http;

private:
    HttpResponse answer(const HttpRequest& r);
    QHash<QString, QMap<int, QString>> rows_;
    QHash<QString, QList<HttpResponse>> once_;
    QByteArray login_;
    bool repeatIdFrom_ = false;
    Framing framing_ = Framing::Length;
    bool gzip_ = false;
};

// A row of n fields: the ID, the given fields, empty ones up to the last, then `last` (empty
// by default, as a row the shop never synchronised ends: with the bar).
QString WebRow(int id, int fieldCount, const QStringList& fields = {}, const QString& last = {});

} // namespace quarvo::test
