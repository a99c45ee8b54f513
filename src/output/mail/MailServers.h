#pragma once

// The outgoing mail connections (FPOPS): their checks, the address rule, reading and saving.
// FP_PWD held the login password in clear in older versions: it is read only to move it into
// the secret store (MailPasswords.h) and saved empty.

#include "output/mail/SmtpSender.h"

#include <QString>

#include <optional>
#include <vector>

namespace quarvo {
class DataModule;
}

namespace quarvo::mail {

struct MailServer {
    QString FP_CONNESSIONE;
    QString FP_USERNAME;
    QString FP_PWD;
    QString FP_INSERVER;
    QString FP_OUTSERVER;
    int FP_USEPROXY = 0;
    QString FP_PROXYNAME;
    int FP_PROXYPORT = 0;
    int FP_FLG1 = 0;
    int FP_FLG2 = 0;
    QString FP_EMAIL;
};

// The at sign neither first nor last, and after it a "." whose first occurrence is neither the
// first nor the last character of that part.
bool IsMailAddress(const QString& text);

enum class MailServerField { Name, Email, OutServer };
struct MailServerProblem {
    QString message; // "errore:" + the text of the check
    MailServerField field;
};
// Every check runs; the last one that fails is the answer (nullopt when all pass).
std::optional<MailServerProblem> CheckMailServer(const MailServer& server);

// Every connection in key order. Throws db::DbError.
std::vector<MailServer> ListMailServers(DataModule& dm);
// The first connection in key order, or the one of `name` (compared trimmed).
std::optional<MailServer> FirstMailServer(DataModule& dm);
std::optional<MailServer> FindMailServer(DataModule& dm, const QString& name);

// Checks and stores the connection (its name trimmed): a new row, or the row of that name.
// Empty on success; otherwise the check's message or the database's.
[[nodiscard]] QString SaveMailServer(DataModule& dm, const MailServer& server, bool isNew);

// The SMTP server of a connection: host and user trimmed, port, security and trusted
// certificates of the settings; no password (see MailPasswords.h).
SmtpServer SmtpServerOf(const MailServer& server);

} // namespace quarvo::mail
