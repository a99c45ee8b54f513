#pragma once

// Sends message bytes through an SMTP server with libcurl: STARTTLS whenever the server offers
// it (required on port 587, implicit TLS on port 465), login with the connection's user name and
// password. The bytes go out exactly as given. The password is never written anywhere.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quarvo::mail {

struct SmtpServer {
    QString host;
    int port = 25;
    QString user;
    QString password; // never logged or shown
};

// Sends `message` from `from` to every address of `recipients`. Empty when the server accepted
// the message, else the cause of the failure (connection, login, refusal).
[[nodiscard]] QString SendSmtp(const SmtpServer& server, const QString& from, const QStringList& recipients,
                               const QByteArray& message);

} // namespace quarvo::mail
