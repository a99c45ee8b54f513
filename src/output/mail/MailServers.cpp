/*
 * Reads, checks and saves the connections in FPOPS and turns one into the SMTP settings for a
 * send. The three readers share Select and serverOf, so they fill a MailServer alike.
 * SaveMailServer lets nothing through that CheckMailServer refuses. SmtpServerOf leaves the
 * password empty; LoginServerOf in MailPasswords.cpp adds it.
 */
#include "output/mail/MailServers.h"

#include "app/data/DataModule.h"
#include "app/util/Settings.h"

namespace quarvo::mail {

namespace {

// serverOf reads these columns by name: a field added there must be added here too.
const QString Select = QStringLiteral(
    "select FP_CONNESSIONE, FP_USERNAME, FP_PWD, FP_INSERVER, FP_OUTSERVER, FP_USEPROXY, FP_PROXYNAME, "
    "FP_PROXYPORT, FP_FLG1, FP_FLG2, FP_EMAIL from FPOPS");

MailServer serverOf(const db::Row& r) {
    MailServer s;
    s.FP_CONNESSIONE = r.text(QStringLiteral("FP_CONNESSIONE"));
    s.FP_USERNAME = r.text(QStringLiteral("FP_USERNAME"));
    // Copied as found; MoveClearMailPasswords uses it to skip connections that have nothing to
    // move.
    s.FP_PWD = r.text(QStringLiteral("FP_PWD"));
    s.FP_INSERVER = r.text(QStringLiteral("FP_INSERVER"));
    s.FP_OUTSERVER = r.text(QStringLiteral("FP_OUTSERVER"));
    s.FP_USEPROXY = static_cast<int>(r.integer(QStringLiteral("FP_USEPROXY")));
    s.FP_PROXYNAME = r.text(QStringLiteral("FP_PROXYNAME"));
    s.FP_PROXYPORT = static_cast<int>(r.integer(QStringLiteral("FP_PROXYPORT")));
    s.FP_FLG1 = static_cast<int>(r.integer(QStringLiteral("FP_FLG1")));
    s.FP_FLG2 = static_cast<int>(r.integer(QStringLiteral("FP_FLG2")));
    s.FP_EMAIL = r.text(QStringLiteral("FP_EMAIL"));
    return s;
}

} // namespace

// For a host part "b.it" the dot is at 1 and the last place is 3, so it passes; ".it" (dot at 0)
// and "b." (dot at 1, last place 1) fail. Letters are not checked here: MailAddressProblem does
// that when a message is written.
bool IsMailAddress(const QString& text) {
    const int at = text.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == text.size() - 1) return false;
    const QString host = text.mid(at + 1);
    const int dot = host.indexOf(QLatin1Char('.'));
    return dot > 0 && dot < host.size() - 1;
}

// Each failed check overwrites `last`, so the order decides: with both the name and the outgoing
// server missing, the answer is the server, and the form is pointed to that field.
std::optional<MailServerProblem> CheckMailServer(const MailServer& s) {
    std::optional<MailServerProblem> last;
    const QString prefix = QStringLiteral("errore:");
    if (s.FP_CONNESSIONE.trimmed().isEmpty())
        last =
            MailServerProblem{prefix + QStringLiteral(" Nome connessione mancante !"), MailServerField::Name};
    if (s.FP_EMAIL.trimmed().isEmpty())
        last =
            MailServerProblem{prefix + QStringLiteral(" indirizzo E-MAIL presso il provider non  definito !"),
                              MailServerField::Email};
    if (!IsMailAddress(s.FP_EMAIL.trimmed()))
        last = MailServerProblem{
            prefix + QStringLiteral(" indirizzo E-MAIL presso il provider definito erroneamente!"),
            MailServerField::Email};
    if (s.FP_OUTSERVER.trimmed().isEmpty())
        last = MailServerProblem{prefix + QStringLiteral(" server POP posta in uscita non definito !"),
                                 MailServerField::OutServer};
    return last;
}

std::vector<MailServer> ListMailServers(DataModule& dm) {
    std::vector<MailServer> out;
    for (const db::Row& r : dm.ReadRows(Select + QStringLiteral(" order by FP_CONNESSIONE")))
        out.push_back(serverOf(r));
    return out;
}

// Gives nullopt when FPOPS has no rows; same order as ListMailServers, so it is the first of that
// list.
std::optional<MailServer> FirstMailServer(DataModule& dm) {
    const auto row = dm.ReadOne(Select + QStringLiteral(" order by FP_CONNESSIONE rows 1"));
    if (!row) return std::nullopt;
    return serverOf(*row);
}

std::optional<MailServer> FindMailServer(DataModule& dm, const QString& name) {
    // Only the name asked for is trimmed; the column is compared as the database holds it.
    const auto row = dm.ReadOne(Select + QStringLiteral(" where FP_CONNESSIONE = ?"), {name.trimmed()});
    if (!row) return std::nullopt;
    return serverOf(*row);
}

QString SaveMailServer(DataModule& dm, const MailServer& s, bool isNew) {
    // Nothing is written when a check fails, and only the message is handed on, not the field.
    if (const auto problem = CheckMailServer(s)) return problem->message;
    // The password lives in each workstation's secret store (MailPasswords.h), never here.
    const db::Params values{s.FP_USERNAME,
                            QString(),
                            s.FP_INSERVER,
                            s.FP_OUTSERVER,
                            s.FP_USEPROXY,
                            s.FP_PROXYNAME,
                            s.FP_PROXYPORT,
                            s.FP_FLG1,
                            s.FP_FLG2,
                            s.FP_EMAIL.trimmed(),
                            s.FP_CONNESSIONE.trimmed()};
    // One list of values serves both statements, so their order must stay the same: FP_CONNESSIONE
    // comes last because it is the last column of the insert and the where clause of the update.
    if (isNew)
        return dm.ExecSql(
            QStringLiteral("Errore in POST "),
            QStringLiteral("insert into FPOPS (FP_USERNAME, FP_PWD, FP_INSERVER, FP_OUTSERVER, "
                           "FP_USEPROXY, FP_PROXYNAME, FP_PROXYPORT, FP_FLG1, FP_FLG2, FP_EMAIL, "
                           "FP_CONNESSIONE) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    // The name only picks the row and is not changed. FP_PWD is written empty here too, so a clear
    // password has to be moved to the store before the connection is saved.
    return dm.ExecSql(QStringLiteral("Errore in POST "),
                      QStringLiteral("update FPOPS set FP_USERNAME = ?, FP_PWD = ?, FP_INSERVER = ?, "
                                     "FP_OUTSERVER = ?, FP_USEPROXY = ?, FP_PROXYNAME = ?, FP_PROXYPORT = ?, "
                                     "FP_FLG1 = ?, FP_FLG2 = ?, FP_EMAIL = ? where FP_CONNESSIONE = ?"),
                      values);
}

// Port, security and certificate file come from the program settings and are the same for every
// connection; the proxy fields and FP_INSERVER are not carried over.
SmtpServer SmtpServerOf(const MailServer& s) {
    const ProgramSettings& settings = Settings();
    SmtpServer out;
    out.host = s.FP_OUTSERVER.trimmed();
    out.port = settings.MailSmtpPort;
    out.user = s.FP_USERNAME.trimmed();
    // The setting is a number cast to the enum, so the numbers kept in the settings and the values
    // of SmtpSecurity must stay in step.
    out.security = static_cast<SmtpSecurity>(settings.MailSecurity);
    out.caFile = settings.MailCaFile;
    return out;
}

} // namespace quarvo::mail
