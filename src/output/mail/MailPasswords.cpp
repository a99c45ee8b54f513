/*
 * Finds the login password of a mail connection by trying a clear one left in FPOPS, then the
 * secret store, then the operator. Every store call uses the same key, Schema plus attributesOf,
 * so a password is found again only under the same connection name, server and user. LoginServerOf
 * comes before a send and joins the password to the SMTP settings; AfterSend comes after it and
 * drops a refused password from the store.
 */
#include "output/mail/MailPasswords.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "app/util/SecretStore.h"

namespace quarvo::mail {

namespace {

const QString Schema = QStringLiteral("it.vortan.quarvo.MailPassword");

// All three values are trimmed, so blanks around a field do not make a second entry. A change in
// one of them makes another key, which is why MoveMailPassword exists.
SecretAttributes attributesOf(const MailServer& s) {
    return {{QStringLiteral("connection"), s.FP_CONNESSIONE.trimmed()},
            {QStringLiteral("server"), s.FP_OUTSERVER.trimmed()},
            {QStringLiteral("user"), s.FP_USERNAME.trimmed()}};
}

QString labelOf(const MailServer& s) {
    return QStringLiteral("QUARVO posta: ") + s.FP_USERNAME.trimmed() + QStringLiteral(" su ") +
           s.FP_OUTSERVER.trimmed() + QStringLiteral(" (") + s.FP_CONNESSIONE.trimmed() + QLatin1Char(')');
}

// The clear password still in FPOPS, moved to the store; nullopt when there is none.
std::optional<QString> moveClearPassword(DataModule& dm, const MailServer& s, QString& problem) {
    // Read afresh from the row, since the caller's copy of FP_PWD may be older than the column.
    const auto row = dm.ReadOne(QStringLiteral("select FP_PWD from FPOPS where FP_CONNESSIONE = ?"),
                                {s.FP_CONNESSIONE.trimmed()});
    const QString clear = row ? row->text(QStringLiteral("FP_PWD")).trimmed() : QString();
    if (clear.isEmpty()) return std::nullopt;
    // The column is emptied only after the store took the password, so a failed store leaves it in
    // FPOPS. The password is returned either way, with the cause in `problem`.
    problem = StoreSecret(Schema, attributesOf(s), labelOf(s), clear);
    if (problem.isEmpty())
        problem = dm.ExecSql(QStringLiteral("FPOPS"),
                             QStringLiteral("update FPOPS set FP_PWD = '' where FP_CONNESSIONE = ?"),
                             {s.FP_CONNESSIONE.trimmed()});
    return clear;
}

} // namespace

MailPassword MailLoginPassword(DataModule& dm, const MailServer& server) {
    MailPassword out;
    // Without a user name the password is set but empty, which callers tell apart from nullopt,
    // the failure.
    if (server.FP_USERNAME.trimmed().isEmpty()) {
        out.password = QString();
        return out;
    }
    QString problem;
    try {
        if (auto clear = moveClearPassword(dm, server, problem)) {
            out.password = *clear;
            return out;
        }
    } catch (const db::DbError& e) {
        problem = e.message();
    }
    // Also reached after a DbError: an unreadable FPOPS does not keep a stored password from being
    // used.
    const SecretLookup found = LookupSecret(Schema, attributesOf(server));
    if (found.secret) {
        out.password = *found.secret;
        return out;
    }
    QString typed;
    const QString label = QStringLiteral("Password di ") + server.FP_USERNAME.trimmed() +
                          QStringLiteral(" per il server di posta ") + server.FP_OUTSERVER.trimmed() +
                          QLatin1Char(':');
    // An empty answer counts as no answer. The lookup's own error, if any, is appended to the
    // cause.
    if (!Messages::inputText(QStringLiteral("Password della posta"), label, typed, true) || typed.isEmpty()) {
        out.error = QStringLiteral("password della posta non inserita");
        if (!found.error.isEmpty()) out.error += QStringLiteral(": ") + found.error;
        return out;
    }
    out.password = typed;
    // A failed store only warns; the typed password is still returned for this send.
    if (const QString kept = StoreSecret(Schema, attributesOf(server), labelOf(server), typed);
        !kept.isEmpty())
        Messages::warning(QStringLiteral("La password della posta vale solo per questo invio: ") + kept);
    return out;
}

QString StoreMailPassword(const MailServer& server, const QString& password) {
    return StoreSecret(Schema, attributesOf(server), labelOf(server), password);
}

QString MoveMailPassword(const MailServer& before, const MailServer& after) {
    // With equal keys the steps below would store the entry and then remove that same entry.
    if (attributesOf(before) == attributesOf(after)) return {};
    const SecretLookup found = LookupSecret(Schema, attributesOf(before));
    if (!found.secret) return found.error;
    // The new entry is written before the old one is removed, so a failure here leaves the old
    // password in place.
    if (const QString error = StoreSecret(Schema, attributesOf(after), labelOf(after), *found.secret);
        !error.isEmpty())
        return error;
    return RemoveSecret(Schema, attributesOf(before));
}

bool HasStoredMailPassword(const MailServer& server) {
    return LookupSecret(Schema, attributesOf(server)).secret.has_value();
}

void ForgetMailPassword(const MailServer& server) {
    (void)RemoveSecret(Schema, attributesOf(server));
}

QStringList MoveClearMailPasswords(DataModule& dm) {
    QStringList problems;
    for (const MailServer& s : ListMailServers(dm)) {
        if (s.FP_PWD.trimmed().isEmpty()) continue;
        QString problem;
        // Only `problem` matters here; a failed store is noted and the loop goes on to the next
        // connection.
        moveClearPassword(dm, s, problem);
        if (!problem.isEmpty())
            problems << QStringLiteral("Password della connessione ") + s.FP_CONNESSIONE.trimmed() +
                            QStringLiteral(" non spostata nell'archivio del desktop: ") + problem;
    }
    return problems;
}

LoginServer LoginServerOf(DataModule& dm, const MailServer& connection) {
    LoginServer out;
    const MailPassword password = MailLoginPassword(dm, connection);
    // An empty password passes, as for a connection without user name; only nullopt stops here.
    if (!password.password) {
        out.error = password.error;
        return out;
    }
    SmtpServer server = SmtpServerOf(connection);
    server.password = *password.password;
    out.server = server;
    return out;
}

void AfterSend(const MailServer& connection, const QString& cause) {
    // Other failures, whose cause begins differently, leave the password stored.
    if (cause.startsWith(SmtpLoginRefused)) ForgetMailPassword(connection);
}

} // namespace quarvo::mail
