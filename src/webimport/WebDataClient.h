#pragma once

// The client of the web shop's data service: form fields posted to "/__sysAct.aspx" of one host,
// plain-text answers. Each request opens a connection of its own and closes it; cookies the
// service sets are kept for the life of the client and sent back. Requests wait for their answer
// (user input held back meanwhile) up to the configured time limit.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quarvo::webimport {

struct WebServiceAddress {
    QString host;
    int port = 80;
    QString user;     // empty: no login
    QString password; // used only with a user
    int timeoutSeconds = 30;
};

// The address of the firm's settings (the password left empty).
WebServiceAddress WebServiceFromSettings();

// The count of a count reply: "OK" in any case before the first "=", a whole decimal number
// (blanks around it allowed) after it; nullopt for anything else.
std::optional<int> ParseRowCount(const QString& reply);

// Form fields joined by "&", each value URL-encoded, in the order given.
QByteArray FormBody(const QList<QPair<QString, QString>>& fields);

struct CountReply {
    bool ok = false;
    int count = 0;
    // The table name + " (" + the whole reply + ")", empty parentheses when no reply came.
    QString context;
    // Why no reply came (unreachable host, time limit, HTTP status); empty when one came.
    QString failure;
};

struct PageReply {
    bool ok = false;
    QString text;    // the reply unchanged
    QString failure; // why it failed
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

private:
    struct Answer {
        bool ok = false;
        QString text;
        QString failure;
    };
    Answer post(const QByteArray& body);

    WebServiceAddress address_;
    std::unique_ptr<QNetworkAccessManager> net_;
};

} // namespace quarvo::webimport
