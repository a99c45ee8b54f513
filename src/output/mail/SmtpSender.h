#pragma once

// Sends message bytes through an SMTP server with libcurl, secured as the settings say, with a
// login when a user name is given. The bytes go out exactly as given. The password is never
// written anywhere.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quarvo::mail {

// How the connection is secured (the values of the MailSecurity setting).
enum class SmtpSecurity {
    ByPort = 0,   // 465: TLS; 587: STARTTLS required; any other: STARTTLS when offered
    None = 1,     // plain text
    StartTls = 2, // STARTTLS required
    Tls = 3,      // TLS from the first byte
};

struct SmtpServer {
    QString host;
    int port = 25;
    QString user;
    QString password; // never logged or shown
    SmtpSecurity security = SmtpSecurity::ByPort;
    QString caFile; // certificates trusted besides the system's (PEM); empty: the system's only
};

// The start of the cause when the server refused the login: the stored password is then wrong.
inline const QString SmtpLoginRefused = QStringLiteral("accesso rifiutato dal server");

// Sends `message` from `from` to every address of `recipients`. Empty when the server accepted
// the message, else the cause in Italian with the server's own reply when it gave one
// ("server non raggiungibile (127.0.0.1:2526)", "destinatario rifiutato dal server: 550 ...").
[[nodiscard]] QString SendSmtp(const SmtpServer& server, const QString& from, const QStringList& recipients,
                               const QByteArray& message);

} // namespace quarvo::mail
