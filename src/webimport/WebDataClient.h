#pragma once

// The client of the web shop's data service: form fields posted to "/__sysAct.aspx" of one host,
// plain-text answers. Each request opens a connection of its own and closes it; cookies the
// service sets are kept for the life of the client and sent back. A request is given up once the
// server has been silent for the configured time limit (a reply that keeps coming is waited for
// however long it takes), and the operator may cancel it meanwhile.
//
// A reply is taken only when it can be known whole. The client writes its HTTP/1.1 request and
// reads the reply on a socket of its own (Qt's network access finishes a chunked reply cut by
// the closing of the connection as if it were whole): a body short of its Content-Length, or
// whose chunks stop before the last one, or that stops and is left open, is cut. The reply is
// asked for as it is (not compressed); one compressed all the same is unpacked, every gzip member
// of it, and must reach the end of its stream with nothing after it. A transfer coding other than
// chunks, or a header line that is none, refuses the reply. A reply with neither length nor
// chunks (ended by the closing of the connection) cannot tell a cut at a row's end from its end,
// compressed or not (a cut where one gzip member ends leaves whole members): it is asked for
// again and taken when two replies agree.
//
// The service's user and password travel only over https and only to the configured host: no
// redirect is followed, and with a user a plain http address is refused before anything is sent.
// An https server is trusted by the system's certificates and, besides them, by the one
// certificate the firm names (its file or its SHA-256 fingerprint); its name is checked always.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkCookieJar;

namespace quarvo::webimport {

struct WebServiceAddress {
    QString host;
    int port = 80;
    QString user;     // empty: no login
    QString password; // used only with a user
    int timeoutSeconds = 30;
    bool https = false;
    // The server's certificate trusted besides the system's: a SHA-256 fingerprint or the path of
    // a PEM or DER file; empty: only the system's.
    QString trustedCertificate;
};

// The address of the firm's settings (the password left empty). "Server dei dati web" holds a
// host name, or an address "https://host" or "http://host", with ":port" or without; without
// one the port is "Porta del server dei dati web", which for https at its start value 80 is 443.
// A certificate file named without a folder is looked for in the program folder.
WebServiceAddress WebServiceFromSettings();

// Why a login cannot be sent to this address (plain http), empty when it can or none is needed.
QString LoginRefusedOver(const WebServiceAddress& address);

// The most rows a count may announce, and the most bytes a reply may hold: a page of twenty
// rows of the widest staging table stays far below it.
constexpr qint64 MaxRowCount = 10'000'000;
constexpr qint64 MaxReplyBytes = 4 * 1024 * 1024;

// The count of a count reply: "OK" in any case before the first "=", a whole decimal number
// (blanks around it allowed) after it; nullopt for anything else.
std::optional<qint64> ParseRowCount(const QString& reply);

// A reply's bytes as text: by the charset its Content-Type declares; without one UTF-8 when
// the bytes are UTF-8, else Windows-1252 (Latin-1 for every printable character but the
// 0x80-0x9F ones, which hold the euro sign, curly quotes and dashes).
QString DecodeReply(const QByteArray& bytes, const QString& contentType);

// A value of the service's as a message shows it: the first few dozen characters, quoted as
// QuotedServerText does, and the length of the whole when it is longer.
QString ShownValue(const QString& text);

// Form fields joined by "&", each value URL-encoded, in the order given.
QByteArray FormBody(const QList<QPair<QString, QString>>& fields);

struct CountReply {
    bool ok = false;
    int count = 0;
    // The table name + " (" + the reply + ")", empty parentheses when no reply came; a long
    // reply shown by its start (ShownValue).
    QString context;
    // Why no reply came or why it is no count to trust; empty when a reply came that is none.
    QString failure;
};

struct PageReply {
    bool ok = false;
    QString text;    // the reply unchanged
    QString failure; // why it failed
    // The server answered but its reply stopped short: fewer bytes than its Content-Length, a
    // connection that broke before the end, a compressed body short of its end, a transfer
    // error after the answer began, or a reply that stopped with the connection left open.
    bool cut = false;
};

class WebDataClient {
public:
    explicit WebDataClient(WebServiceAddress address);
    ~WebDataClient();
    WebDataClient(const WebDataClient&) = delete;
    WebDataClient& operator=(const WebDataClient&) = delete;

    const WebServiceAddress& address() const { return address_; }

    CountReply RequestRowCount(const QString& tableName, int mode);
    PageReply RequestPage(const QString& tableName, int mode, const QString& idFrom);

    // The operator's "Interrompi": the request under way ends at once, and every later one
    // fails without being sent until resetCancel.
    void cancel();
    bool cancelled() const { return cancelled_; }
    void resetCancel() { cancelled_ = false; }
    // The server refused the user and password (HTTP 401) at the last request.
    bool loginRefused() const { return loginRefused_; }

private:
    struct Answer {
        bool ok = false;
        QString text;
        QString failure;
        bool cut = false;
        // Neither a length nor chunks say the reply is whole (the end of a compressed stream does
        // not: another member may have been meant to follow).
        bool unframed = false;
    };
    Answer post(const QByteArray& body);
    // post, and a reply that cannot be known whole asked for again until two agree.
    Answer postConfirmed(const QByteArray& body);
    struct Trust;
    // The certificate the address names, read at the first https request (again after a failure).
    const Trust& trust();

    WebServiceAddress address_;
    std::unique_ptr<Trust> trust_;
    std::unique_ptr<QNetworkCookieJar> cookies_;
    // Ends the wait of the request under way.
    std::function<void()> stop_;
    bool cancelled_ = false;
    bool loginRefused_ = false;
    // The program is ending (the desktop session ends): no request is sent any more.
    bool ending_ = false;
};

// The text of a request the operator cancelled.
QString CancelledText();

// A reply body the server compressed (Content-Encoding gzip, x-gzip or deflate) unpacked, every
// gzip member of it; what stands in its way when it cannot be. Bodies beyond MaxReplyBytes are
// not unpacked further.
struct UnpackedBody {
    QByteArray bytes;
    bool whole = false;    // the compressed stream reached its end, its check sum right
    bool cut = false;      // the stream stops before its end, or is damaged
    bool tooLarge = false; // unpacked beyond MaxReplyBytes
    bool unknown = false;  // an encoding the client does not read
    // Bytes after the end of the compressed content that begin no further gzip member: the
    // body is not what the server meant to send, and is refused.
    qsizetype trailing = 0;
    int members = 0; // compressed streams read to their end, one after the other
};
UnpackedBody UnpackBody(const QByteArray& body, const QByteArray& contentEncoding);

} // namespace quarvo::webimport
