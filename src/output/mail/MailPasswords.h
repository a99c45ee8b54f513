#pragma once

// The login passwords of the outgoing mail connections: kept in this workstation's and user's
// secret store (the desktop keyring), found by connection name, server and user name; asked
// when missing and kept then. Never shown, logged or written to the database.

#include "output/mail/MailServers.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quarvo {
class DataModule;
}

namespace quarvo::mail {

struct MailPassword {
    std::optional<QString> password; // nullopt: none to be had (error says why)
    QString error;
};

// The password to log in with (empty when the connection has no user name): a clear one still
// in FPOPS is moved to the store first; else the store's; else the operator is asked
// (Messages::inputText, masked) and the answer kept in the store.
MailPassword MailLoginPassword(DataModule& dm, const MailServer& server);

// Keeps a typed password for the connection. Empty on success, else why not.
[[nodiscard]] QString StoreMailPassword(const MailServer& server, const QString& password);
// A connection whose server or user name changed keeps its password. Empty on success (also
// when there was none to move).
[[nodiscard]] QString MoveMailPassword(const MailServer& before, const MailServer& after);
// Whether this workstation keeps one for the connection.
bool HasStoredMailPassword(const MailServer& server);
// Forgets it (the server refused it): it is asked again at the next send.
void ForgetMailPassword(const MailServer& server);

// Moves every clear password of FPOPS into the secret store and empties the column of each one
// moved. The texts of what could not be moved come back (the column then keeps it).
QStringList MoveClearMailPasswords(DataModule& dm);

// The connection's SMTP server with its login password, or why there is none.
struct LoginServer {
    std::optional<SmtpServer> server;
    QString error;
};
LoginServer LoginServerOf(DataModule& dm, const MailServer& connection);
// After a send: a refused login forgets the stored password, so that it is asked again.
void AfterSend(const MailServer& connection, const QString& cause);

} // namespace quarvo::mail
