/*
 * Checks and maintains the operators' logins and the guard passwords, and holds the input checks
 * that run before a login or a save. Typed texts are normalised before they are compared or
 * hashed, so a password has to be folded the same way when it is set and when it is checked. New
 * passwords are stored only as hashes, and the clear-text column is emptied whenever a hash is
 * written. Failure handling differs by function: some turn a failed read into a plain "no" or an
 * error text, while others let the exception reach the caller.
 */
#include "app/shell/Operators.h"

#include "app/data/DataModule.h"
#include "app/data/LookupSupport.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/util/DateHelpers.h"

#include <QDateTime>

namespace quarvo {

namespace {

// Midnight of the blank date, written to the operator's date columns in place of the real day of
// the change.
QDateTime oldDate() {
    return QDateTime(BlankDate(), QTime(0, 0));
}

const QString kPasswordInUse =
    QStringLiteral("Password gia' assegnata ad un altro operatore: sceglierne un'altra");

} // namespace

// Only the ends are trimmed and blanks inside stay: " de luca " becomes "DE LUCA".
QString NormaliseLoginText(const QString& typed) {
    return typed.trimmed().toUpper();
}

// ---- guard passwords ----

bool GuardPasswordMatches(DataModule& dm, const QString& name, const QString& answer) {
    // An empty answer is turned down before the table is read.
    if (answer.isEmpty()) return false;
    try {
        const auto rows =
            dm.ReadRows(QStringLiteral("select pw_hash from fpwdset where pw_nome = ?"), {name});
        // The upper-casing pairs with SetGuardPassword, which hashes the upper-cased password;
        // changing one side alone would make stored passwords stop matching. Neither side trims,
        // so blanks at the ends count.
        return !rows.empty() &&
               VerifyPasswordHash(rows.front().text(QStringLiteral("PW_HASH")), answer.toUpper());
    } catch (const std::exception&) {
        return false;
    }
}

// A row whose hash is blank counts as not set. A failed read gives the same false, so the caller
// cannot tell the two apart.
bool GuardPasswordIsSet(DataModule& dm, const QString& name) {
    try {
        const auto row = dm.ReadOne(QStringLiteral("select pw_hash from fpwdset where pw_nome = ?"), {name});
        return row && !row->text(QStringLiteral("PW_HASH")).trimmed().isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

// The firm's password is tried first; the supervisor's row is read only when that one does not
// match.
bool SupervisorOrFirmPasswordMatches(DataModule& dm, const QString& answer) {
    return GuardPasswordMatches(dm, GuardFirm, answer) || GuardPasswordMatches(dm, GuardSupervisor, answer);
}

QString SetGuardPassword(DataModule& dm, const QString& name, const QString& password) {
    if (password.isEmpty()) return QStringLiteral("Password richiesta");
    QString hash;
    try {
        hash = HashPassword(password.toUpper());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    // Matching on the name keeps one row per guard password: setting it again replaces the hash
    // and the change time.
    return dm.ExecSql(
        QStringLiteral("Password"),
        QStringLiteral("update or insert into fpwdset (pw_nome, pw_hash, pw_data_var) values (?, ?, ?) "
                       "matching (pw_nome)"),
        {name, hash, QDateTime::currentDateTime()});
}

// ---- operators ----

bool Operators::CheckUserPassword(DataModule& dm, const QString& code, const QString& password) {
    // The namespace qualifier is needed: a bare name would find this member first and call itself
    // without end.
    return quarvo::CheckUserPassword(dm, code, password);
}

// The password is compared as given, without normalising, so the caller has to fold it. The match
// is made row by row in code, and the ordering by code settles which operator is returned if
// several match.
std::optional<QString> Operators::FindUserByPassword(DataModule& dm, const QString& password) {
    if (password.isEmpty()) return std::nullopt;
    try {
        for (const auto& r : dm.ReadRows(
                 QStringLiteral("select us_codice, us_pwd, us_pwdhash from fusers order by us_codice"))) {
            if (StoredPasswordMatches(r, password)) return r.text(QStringLiteral("US_CODICE"));
        }
    } catch (const std::exception& e) {
        // An unreadable FUSERS is told, not passed off as a password nobody has.
        lookup::showUnexpected(e);
    }
    return std::nullopt;
}

// A failed read also gives an empty name, the same answer as for an unknown code.
QString Operators::GetUserName(DataModule& dm, const QString& code) {
    try {
        const auto rows =
            dm.ReadRows(QStringLiteral("select us_nome from fusers where us_codice = ?"), {code});
        return rows.empty() ? QString() : rows.front().text(QStringLiteral("US_NOME"));
    } catch (const std::exception&) {
        return QString();
    }
}

bool Operators::Read(DataModule& dm, const QString& code, OperatorData& op) {
    try {
        const auto rows = dm.ReadRows(
            QStringLiteral(
                "select us_codice, us_cognome, us_nome, us_supuser from fusers where us_codice = ?"),
            {code});
        if (rows.empty()) return false;
        const auto& r = rows.front();
        // The values follow the member order of OperatorData, so reordering that struct would
        // silently mix up the texts. The password slot is emptied. `op` is assigned only here, so
        // it keeps its old content whenever the result is false.
        op = {r.text(QStringLiteral("US_CODICE")), r.text(QStringLiteral("US_COGNOME")),
              r.text(QStringLiteral("US_NOME")), QString(),
              r.text(QStringLiteral("US_SUPUSER")).trimmed() == QLatin1String("S")};
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// count(*) without grouping gives one row even for an empty table, so front() has a row to read.
int Operators::Count(DataModule& dm) {
    return static_cast<int>(
        dm.ReadRows(QStringLiteral("select count(*) as n from fusers")).front().integer(QStringLiteral("N")));
}

// An unknown code is no supervisor. A failed read is not caught here but reaches the caller, as it
// does through CheckSupervisor and DeleteRuleFor.
bool Operators::IsSupervisor(DataModule& dm, const QString& code) {
    const auto rows =
        dm.ReadRows(QStringLiteral("select us_supuser from fusers where us_codice = ?"), {code});
    return !rows.empty() && rows.front().text(QStringLiteral("US_SUPUSER")).trimmed() == QLatin1String("S");
}

Operators::SupervisorCheck Operators::CheckSupervisor(DataModule& dm, const QString& code,
                                                      const QString& password) {
    // An unknown code and a wrong password both end as NotFound; the supervisor flag is read only
    // after the password has matched.
    if (!CheckUserPassword(dm, code, password)) return SupervisorCheck::NotFound;
    return IsSupervisor(dm, code) ? SupervisorCheck::Supervisor : SupervisorCheck::NotSupervisor;
}

// Expects the password already normalised, as both callers here pass it. Read failures are thrown,
// and those callers turn them into error texts, so nothing is written when the check could not be
// made.
bool Operators::PasswordInUse(DataModule& dm, const QString& password, const QString& exceptCode) {
    for (const auto& r :
         dm.ReadRows(QStringLiteral("select us_codice, us_pwd, us_pwdhash from fusers where us_codice <> ?"),
                     {exceptCode})) {
        if (StoredPasswordMatches(r, password)) return true;
    }
    return false;
}

QString Operators::AddOperator(DataModule& dm, const OperatorData& op) {
    const QString password = NormaliseLoginText(op.password);
    if (password.isEmpty()) return QStringLiteral("pwd Operatore Richiesto");
    QString hash;
    try {
        if (PasswordInUse(dm, password)) return kPasswordInUse;
        hash = HashPassword(password);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    // The hash goes into its own column and the clear-text one starts empty. The code is stored
    // normalised, which is the form EvaluateLogin looks up.
    const QString err = dm.ExecSql(
        QStringLiteral("Errore inserimento operatore"),
        QStringLiteral(
            "insert into fusers (us_codice, us_cognome, us_nome, us_pwd, us_pwdhash, us_supuser, "
            "us_data_ins, "
            "us_data_var, us_flgchr, us_flgint, us_flgdbl) values (?, ?, ?, '', ?, ?, ?, ?, '', 0, 0)"),
        {NormaliseLoginText(op.code), NormaliseLoginText(op.surname), NormaliseLoginText(op.name), hash,
         op.supervisor ? QStringLiteral("S") : QStringLiteral("N"), oldDate(), oldDate()});
    return err;
}

QString Operators::ChangePassword(DataModule& dm, const QString& code, const QString& password) {
    const QString pwd = NormaliseLoginText(password);
    if (pwd.isEmpty()) return QStringLiteral("pwd Operatore Richiesto");
    QString hash;
    try {
        // The operator's own row is left out of the search, so setting the current password again
        // is accepted.
        if (PasswordInUse(dm, pwd, code)) return kPasswordInUse;
        hash = HashPassword(pwd);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    // Unlike the password, `code` is used as given and has to be spelled as it is stored.
    return dm.ExecSql(
        QStringLiteral("Errore modifica password"),
        QStringLiteral("update fusers set us_pwdhash = ?, us_pwd = '', us_data_var = ? where us_codice = ?"),
        {hash, oldDate(), code});
}

// The count covers all operators, not just supervisors: with three rows a supervisor is refused
// even if another one is a supervisor, and with one row the caller has to ask first. This only
// gives the verdict; DeleteOperator does not consult it, so the caller must do so beforehand.
Operators::DeleteRule Operators::DeleteRuleFor(DataModule& dm, const QString& code) {
    if (!IsSupervisor(dm, code)) return DeleteRule::Delete;
    return Count(dm) > 1 ? DeleteRule::RefuseSupervisorWithOthers : DeleteRule::AskSupervisorAlone;
}

QString Operators::DeleteOperator(DataModule& dm, const QString& code) {
    const QString err =
        dm.ExecSql(QString(), QStringLiteral("delete from fusers where us_codice = ?"), {code});
    return err.isEmpty() ? QString() : QStringLiteral("Errore in cancellazione Operatore:") + err;
}

QString Operators::HashClearPasswords(DataModule& dm) {
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) return scope.error();
        // Picks only rows with a clear password and no hash; a row that already has a hash is left
        // as it is. Converted rows no longer meet the condition, so a second run finds nothing to
        // do.
        const auto rows = scope.db().query(
            scope.tx(),
            QStringLiteral("select us_codice, us_pwd from fusers where us_pwd is not null and us_pwd <> '' "
                           "and (us_pwdhash is null or us_pwdhash = '')"));
        for (const auto& r : rows) {
            scope.db().execute(
                scope.tx(),
                QStringLiteral("update fusers set us_pwdhash = ?, us_pwd = '' where us_codice = ?"),
                {HashPassword(r.text(QStringLiteral("US_PWD"))), r.text(QStringLiteral("US_CODICE"))});
        }
        // One commit after the loop covers all the converted rows, so an exception part way leaves
        // this function before anything is committed.
        return scope.commit();
    } catch (const db::DbError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// ---- input checks ----

LoginOutcome EvaluateLogin(DataModule& dm, const QString& code, const QString& password,
                           const QString& confirm) {
    // All three texts are folded before any test, so "abc " and "ABC" agree as password and
    // confirmation, and a box holding only blanks counts as empty.
    const QString c = NormaliseLoginText(code), p = NormaliseLoginText(password),
                  k = NormaliseLoginText(confirm);
    if (c.isEmpty()) return {LoginOutcome::StayOpen, QStringLiteral("Operatore richiesto"), FieldOperator};
    if (p.isEmpty()) return {LoginOutcome::StayOpen, QStringLiteral("Password richiesta"), FieldPassword};
    if (k.isEmpty()) return {LoginOutcome::StayOpen, QStringLiteral("Confermare Password "), FieldConfirm};
    // An empty box keeps the dialog open with the focus on it, whereas a mismatch or wrong
    // credentials reject the login and name no box. The two passwords are compared before the
    // database is asked.
    if (k != p) return {LoginOutcome::Reject, QStringLiteral("Password errata "), QString()};
    if (!Operators::CheckUserPassword(dm, c, p))
        return {LoginOutcome::Reject, QStringLiteral("Dati Login errati !!!!"), QString()};
    return {LoginOutcome::Accept, QString(), QString()};
}

// Stops at the first problem and names the box to correct. It works on the texts alone: whether
// another operator already has the password is found out later, by AddOperator or ChangePassword.
CardCheck CheckOperatorCard(const OperatorData& op, const QString& confirm, bool changingPassword) {
    if (!changingPassword) {
        if (NormaliseLoginText(op.code).isEmpty())
            return {QStringLiteral("Codice Operatore Richiesto"), FieldOperator};
        if (NormaliseLoginText(op.surname).isEmpty())
            return {QStringLiteral("Cognome Operatore Richiesto"), FieldSurname};
        if (NormaliseLoginText(op.name).isEmpty())
            return {QStringLiteral("Nome Operatore Richiesto"), FieldName};
    }
    const QString p = NormaliseLoginText(op.password), k = NormaliseLoginText(confirm);
    if (p.isEmpty()) return {QStringLiteral("pwd Operatore Richiesto"), FieldPassword};
    if (k.isEmpty()) return {QStringLiteral("Conferma Pwd"), FieldConfirm};
    // A mismatch sends the focus to the confirmation, not to the password.
    if (k != p) return {QStringLiteral("Password errata!!!"), FieldConfirm};
    return {};
}

} // namespace quarvo
